// The hours export and import beside the same work done by direct SQLite
// statements and a plain loop over the lines, over a one-person office of
// 100k and 1M actions (every action is the current person's, so every row is
// written and read): the export, its import into an empty data directory,
// and the import again with every row present. Data directories are generated
// once into bench-data/ under the working directory (or ZINTU_BENCH_DATA).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/action_data.h"
#include "bench/run_times.h"
#include "common/core/configuration.h"
#include "platform/table/table.h"
#include "tools/office_generator/office_generator.h"
#include "zintu/operations/interchange.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"

namespace {

using zintu::bench::Statement;
using namespace zintu;

// Root for every file this benchmark writes. The trailing slash lets callers append a file or
// directory name directly.
std::string work() { return zintu::bench::dataRoot() + "/interchange/"; }

// An office whose actions all belong to one person.
std::string hoursOffice(std::int64_t actions)
{
    tools::OfficeSize size;
    size.seed = 1;
    size.persons = 1;
    // A million actions are spread over 10 years, and any smaller count over 3. The name carries
    // the action count, so each size gets its own directory.
    size.years = actions >= 1000000 ? 10 : 3;
    size.actions = actions;
    return zintu::bench::generatedOffice("hours-" + std::to_string(actions), size);
}

// An empty data directory: every table, no rows.
std::string emptyOffice(const std::string& name)
{
    // Built once per process, on the first call: work()/empty/ is cleared and given every table of
    // schema::tables. Each later call only copies its zintu.db.
    static const std::string templateDir = [] {
        const std::string dir = work() + "empty/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::Database create(dir, platform::Database::OpenMode::Create);
        for (const schema::TableDef& table : schema::tables) create.createTable(table.id);
        return dir;
    }();
    const std::string dir = work() + name + "/";
    // The directory is removed first because std::filesystem::copy_file with default options
    // throws when the target already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(templateDir + "zintu.db", dir + "zintu.db");
    return dir;
}

// Members are destroyed in reverse order: env first, then operations, then storage. Each goes
// before the object it was built on.
struct Office {
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<operations::Operations> operations;
    std::unique_ptr<operations::InterchangeEnv> env;
    sqlite3* connection() { return storage->ShareDatabase->connection().connection(); }

    explicit Office(const std::string& dir, const std::string& person = "")
    {
        common::Configuration configuration;
        configuration.LoadConfiguration({"SHARE=" + dir}, "/nonexistent/zintu");
        storage = std::make_unique<storage::Storage>(configuration);
        storage->InitDatabases();
        operations = std::make_unique<operations::Operations>(*storage);
        // The person defaults to empty. The export paths set currentPerson afterwards, and the
        // import paths leave it as passed.
        env = std::make_unique<operations::InterchangeEnv>(operations::InterchangeEnv{*operations, work(), person});
    }
};

// The office has one person, so the first action's PersonID is every action's PersonID.
std::string personOf(sqlite3* db)
{
    Statement first(db, "SELECT PersonID FROM Action LIMIT 1");
    zintu::bench::Row row;
    first.fetch(row, 1);
    return row[0];
}

// Ordered by ProjID, so the pick list and the direct export's set hold the same IDs.
std::vector<std::string> projectsOf(sqlite3* db)
{
    std::vector<std::string> ids;
    Statement all(db, "SELECT ProjID FROM Proj ORDER BY ProjID");
    zintu::bench::Row row;
    while (all.fetch(row, 1)) ids.push_back(row[0]);
    return ids;
}

// Every project of the office, as a pick list.
storage::ProjRing allProjects(sqlite3* db)
{
    // The ring starts from a bare head. Each project becomes its own node that carries only the
    // ProjID and is added to the head.
    storage::ProjRing list = storage::TheBaseProjRing();
    for (const std::string& id : projectsOf(db)) {
        storage::ProjRing node = storage::TheBaseProjRing();
        node->Rec.ProjID = id;
        storage::AddProjRing(list.get(), node.get());
    }
    return list;
}

// For example, 100000 gives work() + "hours-100000.znt", which both the export and the import
// benchmarks use.
std::string fileOf(std::int64_t actions) { return work() + "hours-" + std::to_string(actions) + ".znt"; }

double maxRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // getrusage reports ru_maxrss in kilobytes on Linux, hence the division by 1024. The value is
    // the peak of the whole process so far, so a later benchmark's figure also includes any higher
    // peak from an earlier one.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// ---- Export

void BM_Export_Ours(benchmark::State& state)
{
    const std::int64_t actions = state.range(0);
    Office office(hoursOffice(actions));
    // Set before the loop, so every iteration exports the same person's rows to the same file.
    office.env->currentPerson = personOf(office.connection());
    storage::ProjRing list = allProjects(office.connection());
    std::filesystem::create_directories(work());
    for (auto _ : state) {
        bool cancelled = false;
        const auto outcome = operations::ExportHours(*office.env, "Exporting Hours to ", fileOf(actions), list.get(),
                                                     cancelled, true);
        // Any outcome but Done stops the benchmark and marks it failed, which makes main return 1.
        if (outcome != operations::RunOutcome::Done) {
            state.SkipWithError("export failed");
            break;
        }
    }
    // The office's action count, not a count taken from the export.
    state.counters["rows"] = static_cast<double>(actions);
    state.counters["maxrss_MB"] = maxRssMegabytes();
}

// The same lines from one statement per block and a plain loop.
void appendQuoted(std::string& out, const unsigned char* text)
{
    // Trailing spaces are trimmed and each double quote becomes '~'. A null value is written as an
    // empty quoted field. For example, `ab "c  ` becomes `,"ab ~c"`. importDirect turns '~' back
    // into '"'.
    std::string_view value = text ? reinterpret_cast<const char*>(text) : "";
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    out += ",\"";
    for (char c : value) out += c == '"' ? '~' : c;
    out += '"';
}

void BM_Export_Direct(benchmark::State& state)
{
    const std::int64_t actions = state.range(0);
    Office office(hoursOffice(actions));
    sqlite3* db = office.connection();
    const std::string person = personOf(db);
    const std::vector<std::string> ids = projectsOf(db);
    const std::set<std::string> listed(ids.begin(), ids.end());
    for (auto _ : state) {
        std::FILE* file = std::fopen((fileOf(actions) + ".direct").c_str(), "wb");
        std::string out;
        auto flushSome = [&] {
            // The buffer goes to the file once it passes 1 << 20 = 1048576 bytes. Memory stays
            // bounded while the number of writes stays small.
            if (out.size() > (1 << 20)) {
                std::fwrite(out.data(), 1, out.size(), file);
                out.clear();
            }
        };
        // Each block starts with a header line whose first value is the table name. importDirect
        // uses that line to prepare the block's insert.
        out += "\"Action\",\"ProjID\",\"TaskID\",\"ActionID\",\"PersonID\",\"DateWorked\",\"StartTime\",\"StopTime\","
               "\"Description\",\"TotalHours\",\"HoursBilled\",\"Invoice\",\"ActTypeID\"\r\n";
        {
            Statement rows(db, "SELECT ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, Description, "
                               "TotalHours, HoursBilled, Invoice, ActTypeID FROM Action WHERE PersonID = ?1 "
                               "ORDER BY ProjID, TaskID, ActionID, PersonID");
            rows.bind(1, person);
            while (sqlite3_step(rows.get()) == SQLITE_ROW) {
                // listed holds every ProjID of the Proj table, so this only drops rows whose
                // project is absent from Proj.
                if (!listed.count(reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0)))) continue;
                out += "\"Action\"";
                for (int c = 0; c < 12; ++c) appendQuoted(out, sqlite3_column_text(rows.get(), c));
                out += "\r\n";
                flushSome();
            }
        }
        out += "\"ActType\",\"ActTypeID\",\"Description\",\"ColorCode\",\"SortOrder\"\r\n";
        {
            Statement rows(db, "SELECT ActTypeID, Description, ColorCode, SortOrder FROM ActType ORDER BY ActTypeID");
            char number[32];
            while (sqlite3_step(rows.get()) == SQLITE_ROW) {
                out += "\"ActType\"";
                appendQuoted(out, sqlite3_column_text(rows.get(), 0));
                appendQuoted(out, sqlite3_column_text(rows.get(), 1));
                // ColorCode is written unquoted as a number with six decimals. importDirect's
                // splitter reads such a field up to the next comma.
                std::snprintf(number, sizeof number, ",%.6f", sqlite3_column_double(rows.get(), 2));
                out += number;
                appendQuoted(out, sqlite3_column_text(rows.get(), 3));
                out += "\r\n";
            }
        }
        out += "\"ActDesc\",\"ProjID\",\"TaskID\",\"ActionID\",\"PersonID\",\"LineNumber\",\"Text\"\r\n";
        {
            Statement rows(db, "SELECT ProjID, TaskID, ActionID, PersonID, LineNumber, Text FROM ActDesc "
                               "WHERE PersonID = ?1 ORDER BY ProjID, TaskID, ActionID, PersonID, LineNumber");
            rows.bind(1, person);
            while (sqlite3_step(rows.get()) == SQLITE_ROW) {
                if (!listed.count(reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0)))) continue;
                out += "\"ActDesc\"";
                for (int c = 0; c < 6; ++c) appendQuoted(out, sqlite3_column_text(rows.get(), c));
                out += "\r\n";
                flushSome();
            }
        }
        std::fwrite(out.data(), 1, out.size(), file);
        std::fflush(file);
        ::fsync(fileno(file));
        std::fclose(file);
    }
    state.counters["rows"] = static_cast<double>(actions);
}

// ---- Import

// The file the export wrote, made once when a run starts with the import.
const std::string& exportedFile(std::int64_t actions)
{
    // Cached per action count: an empty path means not looked up yet in this run. A file left on
    // disk by an earlier run is reused without being written again.
    static std::map<std::int64_t, std::string> files;
    auto& file = files[actions];
    if (!file.empty()) return file;
    file = fileOf(actions);
    if (!std::filesystem::exists(file)) {
        Office office(hoursOffice(actions));
        office.env->currentPerson = personOf(office.connection());
        storage::ProjRing list = allProjects(office.connection());
        bool cancelled = false;
        std::filesystem::create_directories(work());
        // Written with every project of the office, like BM_Export_Ours, so both import kinds read
        // the same file.
        operations::ExportHours(*office.env, "x", file, list.get(), cancelled, true);
    }
    return file;
}

void importOurs(benchmark::State& state, bool again)
{
    const std::int64_t actions = state.range(0);
    const std::string& file = exportedFile(actions);
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration starts from a copy of the empty template under work()/ours/, and the
        // previous iteration's directory is removed.
        const std::string dir = emptyOffice("ours");
        // The office lives until the loop body ends, after ResumeTiming, so closing it is part of
        // the measured time.
        auto office = std::make_unique<Office>(dir);
        // For the reimport, a first import outside the timing fills the tables, so the timed
        // import finds every row already present.
        if (again) {
            bool cancelled = false;
            operations::ImportHours(*office->env, "x", file, cancelled);
        }
        state.ResumeTiming();
        bool cancelled = false;
        const operations::ImportReport report = operations::ImportHours(*office->env, "Importing Hours", file, cancelled);
        // A run with any row not imported counts as a failure, as well as any outcome but Done.
        if (report.outcome != operations::RunOutcome::Done || report.notImported != 0) {
            state.SkipWithError("import failed");
            break;
        }
        state.counters["inserted"] = static_cast<double>(report.inserted);
        state.counters["present"] = static_cast<double>(report.present);
    }
    state.counters["maxrss_MB"] = maxRssMegabytes();
}

// The same lines split by a plain loop and inserted by one prepared statement
// per block in one transaction, rows whose key exists passed over.
void importDirect(sqlite3* db, const std::string& file)
{
    // The whole file goes in as one transaction.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::unique_ptr<Statement> insert;
    std::string tag;
    std::vector<std::string> values;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        values.clear();
        std::size_t at = 0;
        // A quoted field runs to the next `",`, and an unquoted one to the next comma. Trace of
        // `"ActType","A",1.000000,"5"`: ActType, A and 1.000000 are read. For the last field no
        // `",` follows, so close is the final quote and the value is 5.
        while (at < line.size()) {
            if (line[at] == '"') {
                std::size_t close = line.find("\",", at + 1);
                if (close == std::string::npos) close = line.size() - 1;
                values.push_back(line.substr(at + 1, close - at - 1));
                at = close + 2;
            } else {
                std::size_t comma = line.find(',', at);
                if (comma == std::string::npos) comma = line.size();
                values.push_back(line.substr(at, comma - at));
                at = comma + 1;
            }
        }
        if (values.empty()) continue;
        // A new tag (or the first line) is a header. It prepares `INSERT OR IGNORE INTO Action
        // (ProjID, TaskID, ...) VALUES (?1, ?2, ...)` and is not itself inserted.
        if (values[0] != tag || !insert) {
            tag = values[0];
            std::string sql = "INSERT OR IGNORE INTO " + tag + " (";
            std::string marks;
            for (std::size_t i = 1; i < values.size(); ++i) {
                sql += (i > 1 ? ", " : "") + values[i];
                marks += (i > 1 ? ", ?" : "?") + std::to_string(i);
            }
            insert = std::make_unique<Statement>(db, sql + ") VALUES (" + marks + ")");
            continue;
        }
        for (std::size_t i = 1; i < values.size(); ++i) {
            // Undoes the export's '"' to '~' swap before binding.
            for (char& c : values[i])
                if (c == '~') c = '"';
            // SQLITE_TRANSIENT makes SQLite take its own copy, because values is overwritten by
            // the next line.
            sqlite3_bind_text(insert->get(), static_cast<int>(i), values[i].data(), static_cast<int>(values[i].size()),
                              SQLITE_TRANSIENT);
        }
        // Resetting after each step lets the same prepared statement take the next line.
        sqlite3_step(insert->get());
        sqlite3_reset(insert->get());
    }
    insert.reset();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void directImport(benchmark::State& state, bool again)
{
    const std::int64_t actions = state.range(0);
    const std::string& file = exportedFile(actions);
    for (auto _ : state) {
        state.PauseTiming();
        // Uses its own directory under work()/direct/, so it never shares files with the library's
        // import runs.
        const std::string dir = emptyOffice("direct");
        auto office = std::make_unique<Office>(dir);
        // The untimed first pass makes the timed pass meet only existing keys.
        if (again) importDirect(office->connection(), file);
        state.ResumeTiming();
        importDirect(office->connection(), file);
    }
}

// The flag picks an import into the empty office or the reimport over full tables.
void BM_Import_Ours(benchmark::State& state) { importOurs(state, false); }
void BM_Import_Direct(benchmark::State& state) { directImport(state, false); }
void BM_Reimport_Ours(benchmark::State& state) { importOurs(state, true); }
void BM_Reimport_Direct(benchmark::State& state) { directImport(state, true); }

// Each size runs exactly once, and UseRealTime reports wall-clock seconds, so disk waits and fsync
// count.
#define ZINTU_INTERCHANGE_SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime()
BENCHMARK(BM_Export_Ours) ZINTU_INTERCHANGE_SIZES;
BENCHMARK(BM_Export_Direct) ZINTU_INTERCHANGE_SIZES;
BENCHMARK(BM_Import_Ours) ZINTU_INTERCHANGE_SIZES;
BENCHMARK(BM_Import_Direct) ZINTU_INTERCHANGE_SIZES;
BENCHMARK(BM_Reimport_Ours) ZINTU_INTERCHANGE_SIZES;
BENCHMARK(BM_Reimport_Direct) ZINTU_INTERCHANGE_SIZES;

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The reporter is given the title and the _Ours/ and _Direct/ name parts that pair each
    // benchmark with its direct counterpart.
    zintu::bench::RatioReporter reporter("interchange / direct (s)", "_Ours/", {"_Direct/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
