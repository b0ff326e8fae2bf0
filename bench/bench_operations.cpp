// The data operations' windows of rows beside one direct SQLite statement
// reading the same rows with the same parents joined, over a generated office
// of 10k, 100k and 1M actions: a 25-row window of a day in the middle
// (ActionViaDateTime) and of one task (ActionViaSort), uncounted and counted,
// and steps of 1 and 1000 rows. As a shown list does, the benchmark holds a
// use of the view and of its table's parents for the whole run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/action_data.h"
#include "bench/office_storage.h"
#include "bench/run_times.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"

namespace {

using namespace zintu::storage;
using zintu::bench::ActionKey;
using zintu::bench::Row;
using zintu::bench::Statement;
using zintu::operations::Operations;
using zintu::operations::ViewId;

// Holds, for one action count, the generated storage, the operations over it and the sampled keys
// and middle day and task the benchmarks start from.
struct Fixture {
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Operations> operations;
    std::vector<ActionKey> keys;
    std::string middleDay;
    ActionKey middleTask;
    // Reaches the raw SQLite handle inside the storage's shared database, so direct statements
    // read the same data as the operations.
    sqlite3* connection() { return storage->ShareDatabase->connection().connection(); }
};

Fixture& fixture(std::int64_t actions)
{
    // Static, so each size's office is built only on first use and shared by every benchmark of
    // that size until the process ends.
    static std::map<std::int64_t, std::unique_ptr<Fixture>> fixtures;
    // operator[] inserts an empty slot the first time a size is asked for, which the null check
    // below then fills.
    auto& slot = fixtures[actions];
    if (slot) return *slot;
    slot = std::make_unique<Fixture>();
    slot->storage = zintu::bench::officeStorage(actions);
    slot->operations = std::make_unique<Operations>(*slot->storage);
    // Held for the run, as a shown list holds them.
    for (ViewId view : {ViewId::ActionViaDateTime, ViewId::ActionViaSort}) slot->operations->use(view);
    slot->operations->useParents(zintu::schema::TableId::Action);
    slot->keys = zintu::bench::warmAndSampleActions(slot->connection(), actions);
    // Reads the row at half the action count in date order; with 100000 actions the offset is
    // 50000, and that row's date and project and task become the middle day and middle task.
    Statement middle(slot->connection(), "SELECT DateWorked, ProjID, TaskID FROM Action INDEXED BY "
                                         "\"Action.IdxViaDateTime\" ORDER BY DateWorked LIMIT 1 OFFSET ?1");
    sqlite3_bind_int64(middle.get(), 1, actions / 2);
    Row row;
    // Only the three selected columns are read into row.
    middle.fetch(row, 3);
    slot->middleDay = row[0];
    slot->middleTask.proj = row[1];
    slot->middleTask.task = row[2];
    return *slot;
}

// The modulo wraps the counter around the sampled keys, so any number of iterations cycles through
// them in order.
const ActionKey& keyAt(Fixture& f, std::size_t i) { return f.keys[i % f.keys.size()]; }

constexpr const char* actionColumns =
    "a.ProjID, a.TaskID, a.ActionID, a.PersonID, a.DateWorked, a.StartTime, a.StopTime, a.Description, "
    "a.TotalHours, a.HoursBilled, a.Invoice, a.ActTypeID";
// Both orders continue past the filtered columns so rows equal in the leading columns still come
// out in a stated order.
constexpr const char* dayOrder = "a.DateWorked, a.StartTime, a.ProjID, a.TaskID, a.ActionID, a.PersonID";
constexpr const char* taskOrder = "a.ProjID, a.TaskID, a.DateWorked, a.StartTime, a.ActionID, a.PersonID";

// Every column of a statement's rows, read as texts, up to 25 rows.
std::size_t readRows(const Statement& statement, std::vector<std::vector<std::string>>& rows)
{
    sqlite3_stmt* s = statement.get();
    std::size_t n = 0;
    // rows.size() caps the read, 25 in every caller, so a larger result stops early.
    while (n < rows.size() && sqlite3_step(s) == SQLITE_ROW) {
        auto& row = rows[n++];
        row.resize(static_cast<std::size_t>(sqlite3_column_count(s)));
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            // The text is fetched before its byte count, as SQLite needs for the length to match
            // the converted text; NULL columns become empty strings.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            row[static_cast<std::size_t>(c)].assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
        }
    }
    // Reset is needed because the loop can stop at the cap before SQLITE_DONE, and the next
    // iteration rebinds and steps the same statement.
    statement.reset();
    return n;
}

// ---- a 25-row window of the middle day: at depth 1 the day fixes the
// period; project, task, person and action type are joined.

void DayWindow(benchmark::State& state, bool counted)
{
    Fixture& f = fixture(state.range(0));
    for (auto _ : state) {
        // A fresh base ring each iteration, so every load starts from the same empty state rather
        // than from the previous window.
        ActionRing ring = TheBaseActionRing();
        ring->Rec.DateWorked = f.middleDay;
        std::int32_t total = 0;
        std::uint8_t status = 0;
        // The fourth argument is the negation of counted, so the counted variant passes false
        // there; depth 1 and the 25-row window match the section's description.
        zintu::operations::LoadActionViaDateTimeWindow(*f.operations, ring.get(), 1, !counted, false, 1, 0, 25, total,
                                                       status);
        // Reading the task description from Prev() makes the loaded rows count as used.
        benchmark::DoNotOptimize(ring->Prev()->TaskRec.Description);
    }
}
void DayWindow_Ours(benchmark::State& state) { DayWindow(state, false); }
void DayWindowCounted_Ours(benchmark::State& state) { DayWindow(state, true); }

// Built once; LEFT JOIN keeps an action even when a parent row is missing, and the parents are
// read with * while the action's columns are named.
const std::string dayJoin = std::string("SELECT ") + actionColumns +
                            ", p.*, t.*, pe.*, at.* FROM Action AS a INDEXED BY \"Action.IdxViaDateTime\" "
                            "LEFT JOIN Proj AS p ON p.ProjID = a.ProjID "
                            "LEFT JOIN Task AS t ON t.ProjID = a.ProjID AND t.TaskID = a.TaskID "
                            "LEFT JOIN Person AS pe ON pe.PersonID = a.PersonID "
                            "LEFT JOIN ActType AS at ON at.ActTypeID = a.ActTypeID "
                            "WHERE a.DateWorked = ?1 ORDER BY " +
                            dayOrder + " LIMIT 25";

void DayWindow_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // Prepared once outside the timed loop, so each iteration measures binding, stepping and
    // resetting only.
    Statement window(f.connection(), dayJoin);
    std::vector<std::vector<std::string>> rows(25);
    for (auto _ : state) {
        window.bind(1, f.middleDay);
        benchmark::DoNotOptimize(readRows(window, rows));
    }
}
void DayWindowCounted_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement window(f.connection(), dayJoin);
    Statement count(f.connection(), "SELECT count(*) FROM Action INDEXED BY \"Action.IdxViaDateTime\" WHERE DateWorked = ?1");
    std::vector<std::vector<std::string>> rows(25);
    for (auto _ : state) {
        // The count runs before the window in each iteration, both on the same day.
        count.bind(1, f.middleDay);
        benchmark::DoNotOptimize(count.count());
        window.bind(1, f.middleDay);
        benchmark::DoNotOptimize(readRows(window, rows));
    }
}

// ---- a 25-row window of one task: at depth 2 the task fixes project and
// task; period, person and action type are joined.

void TaskWindow(benchmark::State& state, bool counted)
{
    Fixture& f = fixture(state.range(0));
    for (auto _ : state) {
        // Only project and task are set, the two columns the depth-2 window fixes.
        ActionRing ring = TheBaseActionRing();
        ring->Rec.ProjID = f.middleTask.proj;
        ring->Rec.TaskID = f.middleTask.task;
        std::int32_t total = 0;
        std::uint8_t status = 0;
        zintu::operations::LoadActionViaSortWindow(*f.operations, ring.get(), 2, !counted, false, 1, 0, 25, total,
                                                   status);
        // The period description is read from Prev(), since the task window joins the period.
        benchmark::DoNotOptimize(ring->Prev()->PeriodRec.Desc);
    }
}
void TaskWindow_Ours(benchmark::State& state) { TaskWindow(state, false); }
void TaskWindowCounted_Ours(benchmark::State& state) { TaskWindow(state, true); }

const std::string taskJoin = std::string("SELECT ") + actionColumns +
                             ", pd.*, pe.*, at.* FROM Action AS a INDEXED BY \"Action.IdxViaSort\" "
                             "LEFT JOIN Period AS pd ON pd.PeriodID = a.DateWorked "
                             "LEFT JOIN Person AS pe ON pe.PersonID = a.PersonID "
                             "LEFT JOIN ActType AS at ON at.ActTypeID = a.ActTypeID "
                             "WHERE a.ProjID = ?1 AND a.TaskID = ?2 ORDER BY " +
                             taskOrder + " LIMIT 25";

void TaskWindow_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement window(f.connection(), taskJoin);
    std::vector<std::vector<std::string>> rows(25);
    for (auto _ : state) {
        // Rebound each iteration, although the values never change.
        window.bind(1, f.middleTask.proj);
        window.bind(2, f.middleTask.task);
        benchmark::DoNotOptimize(readRows(window, rows));
    }
}
void TaskWindowCounted_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement window(f.connection(), taskJoin);
    Statement count(f.connection(),
                    "SELECT count(*) FROM Action INDEXED BY \"Action.IdxViaSort\" WHERE ProjID = ?1 AND TaskID = ?2");
    std::vector<std::vector<std::string>> rows(25);
    for (auto _ : state) {
        count.bind(1, f.middleTask.proj);
        count.bind(2, f.middleTask.task);
        benchmark::DoNotOptimize(count.count());
        window.bind(1, f.middleTask.proj);
        window.bind(2, f.middleTask.task);
        benchmark::DoNotOptimize(readRows(window, rows));
    }
}

// ---- steps of n rows through the whole table by date, from keys spread
// over it.

void Step_Ours(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // range(1) is the number of rows to step, 1 or 1000 from stepSizes.
    const auto n = static_cast<std::int32_t>(state.range(1));
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        // Every key column used by the date order is set, so the step starts at the sampled
        // action.
        ActionRing node = TheBaseActionRing();
        node->Rec.DateWorked = k.date;
        node->Rec.StartTime = k.start;
        node->Rec.ProjID = k.proj;
        node->Rec.TaskID = k.task;
        node->Rec.ActionID = k.action;
        std::uint8_t status = 0;
        zintu::operations::StepActionViaDateTime(*f.operations, node.get(), n, 0, status);
        benchmark::DoNotOptimize(node->Rec.ActionID);
    }
}
void Step_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement walk(f.connection(), "SELECT DateWorked, StartTime, ProjID, TaskID, ActionID FROM Action INDEXED BY "
                                   "\"Action.IdxViaDateTime\" WHERE (DateWorked, StartTime, ProjID, TaskID, ActionID) "
                                   ">= (?1, ?2, ?3, ?4, ?5) ORDER BY DateWorked, StartTime, ProjID, TaskID, ActionID, "
                                   "PersonID LIMIT ?6");
    std::size_t i = 0;
    Row row;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        walk.bind(1, k.date);
        walk.bind(2, k.start);
        walk.bind(3, k.proj);
        walk.bind(4, k.task);
        walk.bind(5, k.action);
        // The comparison above is inclusive, so the start row is returned first; LIMIT n + 1 reads
        // it plus n more, two rows for a step of 1.
        sqlite3_bind_int64(walk.get(), 6, state.range(1) + 1);
        // Each fetch overwrites row, so after the loop it holds the last row reached.
        while (walk.fetch(row, 5)) {
        }
        // Reset before the next iteration rebinds all six parameters.
        walk.reset();
        // row[4] is the ActionID of the last row reached.
        benchmark::DoNotOptimize(row[4]);
    }
}

using zintu::bench::actionSizes;
// Combines the action counts with step sizes of 1 and 1000, read back as range(1) in the step
// benchmarks.
void stepSizes(benchmark::internal::Benchmark* b) { zintu::bench::actionSizesByRows(b, {1, 1000}); }

// The action count reaches each benchmark as range(0), which selects or builds its fixture.
BENCHMARK(DayWindow_Ours)->Apply(actionSizes);
BENCHMARK(DayWindow_Direct)->Apply(actionSizes);
BENCHMARK(DayWindowCounted_Ours)->Apply(actionSizes);
BENCHMARK(DayWindowCounted_Direct)->Apply(actionSizes);
BENCHMARK(TaskWindow_Ours)->Apply(actionSizes);
BENCHMARK(TaskWindow_Direct)->Apply(actionSizes);
BENCHMARK(TaskWindowCounted_Ours)->Apply(actionSizes);
BENCHMARK(TaskWindowCounted_Direct)->Apply(actionSizes);
BENCHMARK(Step_Ours)->Apply(stepSizes);
BENCHMARK(Step_Direct)->Apply(stepSizes);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The reporter is given a heading and the name parts that pair each "_Ours/" benchmark with
    // its "_Direct/" counterpart.
    zintu::bench::RatioReporter reporter("data operation / one statement (us per iteration)", "_Ours/", {"_Direct/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
