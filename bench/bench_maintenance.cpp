// The maintenance program's whole-table work on the Action table of the
// generated offices (restructure, rebuild, export, import), each beside the
// same work done by direct SQLite statements in the same run: the same
// export file written, the same rows copied or read in, the same indexes
// built, in one transaction. Every run works on a fresh copy of the office's
// database, made outside the timing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "action_data.h"
#include "dravel/operations/operations.h"
#include "error_boxes.h"
#include "run_times.h"
#include "schema/tables.h"

namespace {

using namespace zintu;
using bench::Statement;
using platform::Database;
namespace fs = std::filesystem;

// The office's database copied to a directory of its own.
std::string freshCopy(std::int64_t actions, const char* name)
{
    const std::string office = bench::actionOffice(actions);
    const std::string dir = bench::dataRoot() + "/maintenance-" + name + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(office + "zintu.db", dir + "zintu.db");
    return dir;
}

dravel::TTableNode actionEntry(dravel::TableOperations& operations)
{
    dravel::TTableNode entry;
    entry.tableNumber = static_cast<int>(schema::TableId::Action);
    operations.CheckTableStatus(entry);
    return entry;
}

void run(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "");
        std::abort();
    }
}

// The SQL of the Action table and its indexes, from the description.
std::string createActionSql(const std::string& name)
{
    const schema::TableDef& table = schema::table(schema::TableId::Action);
    std::string sql = "CREATE TABLE \"" + name + "\" (";
    for (std::size_t f = 0; f < table.fields.size(); ++f)
        sql += (f ? ", \"" : "\"") + std::string(table.fields[f].name) + "\" TEXT COLLATE RTRIM";
    return sql + ")";
}

void createActionIndexes(sqlite3* db)
{
    const schema::TableDef& table = schema::table(schema::TableId::Action);
    for (const schema::IndexDef& index : table.indexes()) {
        std::string sql = std::string(index.primary ? "CREATE UNIQUE INDEX \"" : "CREATE INDEX \"") +
                          std::string(index.sqlName) + "\" ON Action (";
        for (int i = 0; i < index.orderCount; ++i)
            sql += (i ? ", \"" : "\"") + std::string(table.fields[static_cast<std::size_t>(index.order[i])].name) + "\"";
        run(db, sql + ")");
    }
}

void dropActionIndexes(sqlite3* db)
{
    for (const schema::IndexDef& index : schema::table(schema::TableId::Action).indexes())
        run(db, "DROP INDEX IF EXISTS \"" + std::string(index.sqlName) + "\"");
}

// The export file as a plain loop writes it, synced before it is renamed.
void directExport(sqlite3* db, const std::string& dir)
{
    const std::string temp = dir + "Action.exp.direct.tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    const std::string tag = "\"Action\",";
    std::string line = tag + "\"ProjID\",\"TaskID\",\"ActionID\",\"PersonID\",\"DateWorked\",\"StartTime\",\"StopTime\","
                             "\"Description\",\"TotalHours\",\"HoursBilled\",\"Invoice\",\"ActTypeID\"\r\n";
    std::fwrite(line.data(), 1, line.size(), file);
    Statement rows(db, "SELECT * FROM Action ORDER BY ProjID, TaskID, ActionID, PersonID");
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        line = tag;
        for (int c = 0; c < bench::actionColumns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), c));
            line += '"';
            if (text) line.append(text, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), c)));
            line += c + 1 < bench::actionColumns ? "\"," : "\"";
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), file);
    }
    std::fflush(file);
    ::fsync(fileno(file));
    std::fclose(file);
    fs::rename(temp, dir + "Action.exp");
}

constexpr std::int64_t million = 1000000;

// Times `work` on the Action table of a fresh copy (made by `prepare`),
// once per iteration.
template <class Work>
void oursOnEachCopy(benchmark::State& state, std::string (*prepare)(std::int64_t), Work work)
{
    for (auto _ : state) {
        state.PauseTiming();
        dravel::TableOperations operations(prepare(state.range(0)));
        dravel::TTableNode entry = actionEntry(operations);
        state.ResumeTiming();
        work(operations, entry);
    }
}

std::string restructureCopy(std::int64_t actions) { return freshCopy(actions, "restructure"); }
std::string rebuildCopy(std::int64_t actions) { return freshCopy(actions, "rebuild"); }

void Restructure_Ours(benchmark::State& state)
{
    oursOnEachCopy(state, restructureCopy, [](auto& operations, auto& entry) { operations.RestructureTable(entry); });
}

void Restructure_Direct(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = freshCopy(state.range(0), "restructure");
        Database database(dir, Database::OpenMode::Existing);
        sqlite3* db = database.connection();
        run(db, "PRAGMA cache_size = -65536");
        state.ResumeTiming();
        run(db, "BEGIN IMMEDIATE");
        directExport(db, dir);
        run(db, createActionSql("Action.new"));
        run(db, "INSERT INTO \"Action.new\" SELECT * FROM Action");
        run(db, "DROP TABLE Action");
        run(db, "ALTER TABLE \"Action.new\" RENAME TO Action");
        createActionIndexes(db);
        run(db, "COMMIT");
    }
}

void Rebuild_Ours(benchmark::State& state)
{
    oursOnEachCopy(state, rebuildCopy, [](auto& operations, auto& entry) { operations.RebuildIndexes(entry); });
}

void Rebuild_Direct(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = freshCopy(state.range(0), "rebuild");
        Database database(dir, Database::OpenMode::Existing);
        sqlite3* db = database.connection();
        state.ResumeTiming();
        run(db, "BEGIN IMMEDIATE");
        dropActionIndexes(db);
        createActionIndexes(db);
        run(db, "COMMIT");
    }
}

void Export_Ours(benchmark::State& state)
{
    const std::string dir = freshCopy(state.range(0), "export");
    dravel::TableOperations operations(dir);
    dravel::TTableNode entry = actionEntry(operations);
    for (auto _ : state) operations.ExportTable(entry);
}

void Export_Direct(benchmark::State& state)
{
    const std::string dir = freshCopy(state.range(0), "export");
    Database database(dir, Database::OpenMode::Existing);
    for (auto _ : state) directExport(database.connection(), dir);
}

// An office whose Action table is empty, and the export file of its rows.
std::string emptiedWithExport(std::int64_t actions)
{
    const std::string dir = freshCopy(actions, "import");
    dravel::TableOperations operations(dir);
    dravel::TTableNode entry = actionEntry(operations);
    operations.ExportTable(entry);
    operations.CreateOrRecreateTable(entry, false);
    return dir;
}

void Import_Ours(benchmark::State& state)
{
    oursOnEachCopy(state, emptiedWithExport, [](auto& operations, auto& entry) { operations.ImportTable(entry, true); });
}

// Splits an export line of quoted values (no quote inside a value).
void splitLine(const std::string& line, std::vector<std::string_view>& values)
{
    values.clear();
    std::size_t at = 0;
    while ((at = line.find('"', at)) != std::string::npos) {
        const std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        values.emplace_back(line.data() + at + 1, end - at - 1);
        at = end + 1;
    }
}

void Import_Direct(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = emptiedWithExport(state.range(0));
        Database database(dir, Database::OpenMode::Existing);
        sqlite3* db = database.connection();
        run(db, "PRAGMA cache_size = -65536");
        // A plain table: no per-row stamp of the last write.
        run(db, "DROP TABLE Action");
        run(db, createActionSql("Action"));
        createActionIndexes(db);
        state.ResumeTiming();
        std::ifstream in(dir + "Action.exp", std::ios::binary);
        std::string line;
        std::vector<std::string_view> values;
        Statement insert(db, std::string("INSERT INTO Action (") + bench::columns +
                                 ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        run(db, "BEGIN IMMEDIATE");
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            splitLine(line, values);
            for (int c = 0; c < bench::actionColumns && c + 1 < static_cast<int>(values.size()); ++c) {
                const std::string_view value = values[static_cast<std::size_t>(c) + 1];
                sqlite3_bind_text(insert.get(), c + 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            }
            const int rc = sqlite3_step(insert.get());
            sqlite3_reset(insert.get());
            if (rc != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
        }
        run(db, "COMMIT");
    }
}

// A smoke run goes through each once.
const int repetitions = static_cast<int>(bench::sized(3, 1));
#define MAINTENANCE_BENCHMARK(name) \
    BENCHMARK(name)->Arg(million)->Iterations(1)->Repetitions(repetitions)->Unit(benchmark::kMillisecond)->UseRealTime()

MAINTENANCE_BENCHMARK(Restructure_Ours);
MAINTENANCE_BENCHMARK(Restructure_Direct);
MAINTENANCE_BENCHMARK(Rebuild_Ours);
MAINTENANCE_BENCHMARK(Rebuild_Direct);
MAINTENANCE_BENCHMARK(Export_Ours);
MAINTENANCE_BENCHMARK(Export_Direct);
MAINTENANCE_BENCHMARK(Import_Ours);
MAINTENANCE_BENCHMARK(Import_Direct);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The maintenance operations report a failure by an error box.
    bench::ErrorBoxesEndTheRun boxes;
    const platform::ScopedDialogs seam(boxes);
    bench::RatioReporter reporter("maintenance / direct SQLite (ms, median)", "_Ours/", {"_Direct/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
