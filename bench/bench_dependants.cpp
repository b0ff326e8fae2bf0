// Erase and copy with dependants and the week's hours, each beside the same
// deletes, copies or reads done by direct SQLite statements: the week totals
// of one person over offices of 10k, 100k and 1M actions; the erase of a
// project with 1,000 tasks and 20,000 actions; the copy of a project with 100
// tasks. Data directories are generated once into bench-data/ under the
// working directory (or ZINTU_BENCH_DATA).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/action_data.h"
#include "bench/run_times.h"
#include "common/core/configuration.h"
#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/numbers.h"
#include "platform/table/table.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/identifiers.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"

namespace {

using zintu::bench::Statement;
using namespace zintu;

// An office opened through the product's own storage and operations layers, from a configuration
// whose only setting points SHARE at the directory. operations is declared after storage, so it is
// destroyed first and never outlives the storage it refers to.
struct Office {
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<operations::Operations> operations;
    sqlite3* connection() { return storage->ShareDatabase->connection().connection(); }
    // InitDatabases must run before Operations is built over the storage.
    explicit Office(const std::string& dir)
    {
        common::Configuration configuration;
        configuration.LoadConfiguration({"SHARE=" + dir}, "/nonexistent/zintu");
        storage = std::make_unique<storage::Storage>(configuration);
        storage->InitDatabases();
        operations = std::make_unique<operations::Operations>(*storage);
    }
    // Closes every table while storage and operations still exist, before the members are
    // destroyed.
    ~Office() { storage->CloseAllTables(); }
};

// Runs one SQL text and aborts the process on any failure, so a setup that failed can never be
// timed as if it had worked.
void run(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), message);
        std::abort();
    }
}

// ---- Week totals: the person and week of an action in the middle of the office.

struct Week {
    // The picked action's person and date, and the first and last day of its week.
    std::string person, date, first, last;
};

// Picks the action at half the largest rowid, near the middle of the office, and works out its
// seven-day week.
Week middleWeek(sqlite3* db)
{
    Statement pick(db, "SELECT PersonID, DateWorked FROM Action WHERE rowid = (SELECT MAX(rowid) / 2 FROM Action)");
    zintu::bench::Row row;
    pick.fetch(row, 2);
    Week week{row[0], row[1], {}, {}};
    std::string weekID;
    // This fills week.last, which the next line treats as the end of a seven-day span: for a last
    // day of 20240107, first becomes 20240101.
    pelk::DLLWeekIDForDate(week.date, week.last, 7, weekID);
    week.first = pelk::TDateTimeToPeriod(pelk::PeriodToTDateTime(week.last) - 6);
    return week;
}

void BM_WeekHourTotals_Ours(benchmark::State& state)
{
    Office office(zintu::bench::actionOffice(state.range(0)));
    const Week week = middleWeek(office.connection());
    double total = 0, billed = 0, work = 0;
    for (auto _ : state) {
        operations::WeekHourTotals(*office.operations, week.date, week.person, 7, total, billed, work);
        benchmark::DoNotOptimize(total);
    }
    // Both sides report the total they reach, so their counters can be checked for the same
    // result.
    state.counters["hours"] = total;
}

void BM_WeekHourTotals_Direct(benchmark::State& state)
{
    Office office(zintu::bench::actionOffice(state.range(0)));
    const Week week = middleWeek(office.connection());
    // The LEFT JOIN keeps actions that have no matching task. Their IsWorkRelated reads back as
    // "", so those hours count in total but not in work.
    Statement sum(office.connection(),
                  "SELECT a.TotalHours, a.HoursBilled, t.IsWorkRelated FROM Action a LEFT JOIN Task t "
                  "ON t.ProjID = a.ProjID AND t.TaskID = a.TaskID WHERE a.DateWorked BETWEEN ? AND ? "
                  "AND a.PersonID = ?");
    double total = 0;
    for (auto _ : state) {
        total = 0;
        double billed = 0, work = 0;
        sum.bind(1, week.first);
        sum.bind(2, week.last);
        sum.bind(3, week.person);
        zintu::bench::Row row;
        while (sum.fetch(row, 3)) {
            const double hours = pelk::HHMMToReal(row[0]);
            total += hours;
            billed += pelk::HHMMToReal(row[1]);
            // Only a task marked "Y" adds the action's hours to the work figure.
            if (row[2] == "Y") work += hours;
        }
        sum.reset();
        benchmark::DoNotOptimize(total);
    }
    state.counters["hours"] = total;
}

// ---- A project office: one project with its tasks, actions and lines.

std::string projectOffice(const std::string& name)
{
    // Removes and recreates the directory on every call, so each benchmark starts from an office
    // with every table created and no rows but the two parents below.
    const std::string dir = zintu::bench::dataRoot() + "/dependants/" + name + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::Database create(dir, platform::Database::OpenMode::Create);
    for (const schema::TableDef& table : schema::tables) create.createTable(table.id);
    // The parents the project names: a copy checks that they exist.
    create.execute("INSERT INTO Cust (CustID, Description) VALUES ('C1', 'Harbour Board')");
    create.execute("INSERT INTO Person (PersonID, Name) VALUES ('JONES', 'Jo Jones')");
    return dir;
}

// Project `id` with `tasks` tasks of `actionsPerTask` actions each, every task
// and action with a description line, and three invoices of ten lines.
void addProject(sqlite3* db, const std::string& id, int tasks, int actionsPerTask)
{
    // All the inserts share one transaction, so thousands of rows commit once instead of row by
    // row.
    run(db, "BEGIN");
    run(db, "INSERT INTO Proj (ProjID, Description, CustID) VALUES ('" + id + "', 'Bridge', 'C1')");
    for (int line = 1; line <= 5; ++line)
        run(db, "INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('" + id + "', '000" + std::to_string(line) +
                    "', 'text')");
    for (int invoice = 1; invoice <= 3; ++invoice) {
        const std::string inv = "000" + std::to_string(invoice);
        run(db, "INSERT INTO ProjInv (ProjID, InvoiceID) VALUES ('" + id + "', '" + inv + "')");
        for (int line = 1; line <= 10; ++line)
            run(db, "INSERT INTO PIText (ProjID, InvoiceID, LineNumber, Text) VALUES ('" + id + "', '" + inv + "', '" +
                        pelk::Strng0000(line) + "', 'line')");
    }
    run(db, "INSERT INTO ProjPers (ProjID, PersonID) VALUES ('" + id + "', 'JONES')");
    // Prepared once and reused for every row: bind, step, then reset before the next bind.
    Statement task(db, "INSERT INTO Task (ProjID, TaskID, Description, SortValue) VALUES (?, ?, 'task', 'A')");
    Statement taskDesc(db, "INSERT INTO TaskDesc (ProjID, TaskID, LineNumber, Text) VALUES (?, ?, '0001', 'x')");
    Statement action(db, "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime) "
                         "VALUES (?, ?, ?, 'JONES', '20240102', '0800')");
    Statement actDesc(db, "INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) "
                          "VALUES (?, ?, ?, 'JONES', '0001', 'y')");
    for (int t = 1; t <= tasks; ++t) {
        const std::string taskID = pelk::Strng00000000(t);
        for (const Statement* s : {&task, &taskDesc}) {
            s->bind(1, id);
            s->bind(2, taskID);
            sqlite3_step(s->get());
            s->reset();
        }
        for (int a = 1; a <= actionsPerTask; ++a) {
            // Every action has the same date and start time. The action IDs repeat from task to
            // task, and TaskID, part of each row's key, tells them apart.
            const std::string actionID = "2024010208" + pelk::Strng000000(a);
            for (const Statement* s : {&action, &actDesc}) {
                s->bind(1, id);
                s->bind(2, taskID);
                s->bind(3, actionID);
                sqlite3_step(s->get());
                s->reset();
            }
        }
    }
    run(db, "COMMIT");
}

// The tables cleared by ProjID, both by the direct erase and when copies are removed.
constexpr const char* projectTables[] = {"ActDesc", "Action", "PIText", "Proj", "ProjDesc",
                                         "ProjInv", "ProjPers", "Task", "TaskDesc", "TaskDoc"};

// Each iteration rebuilds P1 with timing paused, so only the erase is timed. In a full run that is
// 1,000 tasks of 20 actions, the 20,000 actions the header names.
void BM_EraseProject_Ours(benchmark::State& state)
{
    Office office(projectOffice("erase-ours"));
    for (auto _ : state) {
        state.PauseTiming();
        addProject(office.connection(), "P1", zintu::bench::sized(1000, 10), zintu::bench::sized(20));
        // A project node with only ProjID set, which is what EraseProj is given.
        storage::ProjRing project = storage::TheBaseProjRing();
        project->Rec.ProjID = "P1";
        state.ResumeTiming();
        if (!operations::EraseProj(*office.operations, project.get())) {
            state.SkipWithError("erase failed");
            break;
        }
    }
}

void BM_EraseProject_Direct(benchmark::State& state)
{
    Office office(projectOffice("erase-direct"));
    sqlite3* db = office.connection();
    for (auto _ : state) {
        state.PauseTiming();
        addProject(db, "P1", zintu::bench::sized(1000, 10), zintu::bench::sized(20));
        state.ResumeTiming();
        // BEGIN IMMEDIATE takes the write lock at once, and all the deletes share one commit.
        run(db, "BEGIN IMMEDIATE");
        for (const char* table : projectTables) run(db, std::string("DELETE FROM ") + table + " WHERE ProjID = 'P1'");
        run(db, "COMMIT");
    }
}

// P1 is built once before the loop; from is then filled by GetProj, and to holds only ProjID P2.
// After each timed copy the P2 rows are deleted untimed, so every copy starts without them.
void BM_DuplicateProject_Ours(benchmark::State& state)
{
    Office office(projectOffice("copy-ours"));
    addProject(office.connection(), "P1", zintu::bench::sized(100, 10), zintu::bench::sized(20));
    storage::ProjRing from = storage::TheBaseProjRing();
    from->Rec.ProjID = "P1";
    storage::GetProj(*office.storage, from.get());
    storage::ProjRing to = storage::TheBaseProjRing();
    to->Rec.ProjID = "P2";
    for (auto _ : state) {
        // The loop ends at once: timing is never paused after an error.
        if (!operations::DuplicateProj(*office.operations, to.get(), from.get())) {
            state.SkipWithError("copy failed");
            break;
        }
        state.PauseTiming();
        for (const char* table : projectTables)
            run(office.connection(), std::string("DELETE FROM ") + table + " WHERE ProjID = 'P2'");
        state.ResumeTiming();
    }
}

// The same rows by one INSERT ... SELECT per table.
void BM_DuplicateProject_Direct(benchmark::State& state)
{
    Office office(projectOffice("copy-direct"));
    sqlite3* db = office.connection();
    addProject(db, "P1", zintu::bench::sized(100, 10), zintu::bench::sized(20));
    for (auto _ : state) {
        run(db, "BEGIN IMMEDIATE");
        // The tables copied by INSERT ... SELECT. Action and ActDesc are not in this list.
        for (const char* name : {"Proj", "ProjDesc", "ProjInv", "PIText", "ProjPers", "Task", "TaskDesc", "TaskDoc"}) {
            const schema::TableDef& table = *schema::findTable(name);
            std::string columns, values;
            // Builds the column list, plus a select list in which ProjID becomes the literal 'P2'.
            // Fields ProjID, LineNumber and Text give SELECT 'P2', LineNumber, Text.
            for (const schema::FieldDef& field : table.fields) {
                columns += (columns.empty() ? "" : ", ") + std::string(field.name);
                values += (values.empty() ? "" : ", ") + (field.name == "ProjID" ? std::string("'P2'") : std::string(field.name));
            }
            // OR REPLACE makes a row whose key already exists replace that row instead of failing
            // the statement.
            run(db, "INSERT OR REPLACE INTO " + std::string(name) + " (" + columns + ") SELECT " + values + " FROM " +
                        name + " WHERE ProjID = 'P1'");
        }
        run(db, "COMMIT");
        // Deletes the copy untimed, so the next iteration inserts into the same empty state.
        state.PauseTiming();
        for (const char* table : projectTables) run(db, std::string("DELETE FROM ") + table + " WHERE ProjID = 'P2'");
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WeekHourTotals_Ours)->Apply(zintu::bench::actionSizes);
BENCHMARK(BM_WeekHourTotals_Direct)->Apply(zintu::bench::actionSizes);
// A smoke run goes through each once.
const std::int64_t eraseRuns = zintu::bench::sized(3, 1);
const std::int64_t copyRuns = zintu::bench::sized(5, 1);
// A fixed number of iterations is timed by wall clock, so waits on disk writes count as well as
// CPU time.
BENCHMARK(BM_EraseProject_Ours)->Unit(benchmark::kMillisecond)->Iterations(eraseRuns)->UseRealTime();
BENCHMARK(BM_EraseProject_Direct)->Unit(benchmark::kMillisecond)->Iterations(eraseRuns)->UseRealTime();
BENCHMARK(BM_DuplicateProject_Ours)->Unit(benchmark::kMillisecond)->Iterations(copyRuns)->UseRealTime();
BENCHMARK(BM_DuplicateProject_Direct)->Unit(benchmark::kMillisecond)->Iterations(copyRuns)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Pairs each _Ours run with the _Direct run of the same name and arguments and prints their
    // ratio after the console table.
    zintu::bench::RatioReporter reporter("erase, copy and week totals / direct", "_Ours", {"_Direct"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
