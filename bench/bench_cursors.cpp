// The cursor units beside the same work done with prepared sqlite3 statements
// on the same connection, over a generated office of 10k, 100k and 1M actions:
// a 25-row window of a day, counts of a day, of a project and of one row, and
// scrolls of 20 and 1000 rows. Data directories are generated once into bench-data/
// under the working directory (or ZINTU_BENCH_DATA) and reused.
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
#include "platform/table/table.h"
#include "zintu/storage/cursor_units.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"

namespace {

using namespace zintu::storage;

using zintu::bench::actionColumns;
using zintu::bench::ActionKey;
using zintu::bench::columns;
using zintu::bench::dateOrder;
using zintu::bench::Row;
using zintu::bench::Statement;

// Row-value tuple in the ActionViaDateTime order but without PersonID. It is compared with (?1,
// ?2, ?3, ?4, ?5), bound by bindDateKey, so rows equal on these five fields count as equal
// whatever their person.
constexpr const char* dateKey = "(DateWorked, StartTime, ProjID, TaskID, ActionID)";
// Row-value tuple of Action's key fields, compared with the proj, task, action and person that
// CountUpToProject_Direct binds in that order.
constexpr const char* primaryKey = "(ProjID, TaskID, ActionID, PersonID)";

// State shared by the cursor and direct side of every pair at one office size: the storage, with
// Action and ActionViaDateTime open, and the sampled keys. Both sides therefore walk the same key
// sequence on the same connection.
struct Fixture {
    std::unique_ptr<Storage> storage;
    std::vector<ActionKey> keys;
    // The raw handle of the share database that the storage works through, so the direct
    // statements run on the very connection the cursor units use.
    sqlite3* connection() { return storage->ShareDatabase->connection().connection(); }
};

// Builds the fixture for an action count on its first call and returns the cached one afterwards.
// The static map keeps it for the whole run, so each office is opened, warmed and sampled once per
// size rather than once per benchmark.
Fixture& fixture(std::int64_t actions)
{
    static std::map<std::int64_t, std::unique_ptr<Fixture>> fixtures;
    // operator[] inserts an empty pointer for a size not yet seen, so an empty slot marks the
    // first call for that size.
    auto& slot = fixtures[actions];
    if (slot) return *slot;
    slot = std::make_unique<Fixture>();
    slot->storage = zintu::bench::officeStorage(actions);
    // Both views are opened here, before any timed loop, so no iteration pays for opening a table.
    slot->storage->OpenAction();
    slot->storage->OpenActionViaDateTime();
    // Warms the table and both indexes and samples up to 4,096 keys. A sample whose rowid has no
    // row is dropped, so the vector may hold fewer.
    slot->keys = zintu::bench::warmAndSampleActions(slot->connection(), actions);
    return *slot;
}

// Cycles through the samples: with 4,096 keys, iteration 5,000 uses key 904. The keys must not be
// empty, or the modulo divides by zero.
const ActionKey& keyAt(Fixture& f, std::size_t i) { return f.keys[i % f.keys.size()]; }

// A fresh ring node with only the six key fields set, used as the search key by the cursor units.
// Its other fields keep what TheBaseActionRing gives them.
ActionRing recordOf(const ActionKey& k)
{
    ActionRing node = TheBaseActionRing();
    node->Rec.ProjID = k.proj;
    node->Rec.TaskID = k.task;
    node->Rec.ActionID = k.action;
    node->Rec.PersonID = k.person;
    node->Rec.DateWorked = k.date;
    node->Rec.StartTime = k.start;
    return node;
}

// Binds date, start, proj, task and action at first to first + 4, in dateKey order. Binding uses
// SQLITE_STATIC, so the strings must outlive the step; they live in the fixture's keys.
void bindDateKey(const Statement& s, const ActionKey& k, int first)
{
    s.bind(first, k.date);
    s.bind(first + 1, k.start);
    s.bind(first + 2, k.proj);
    s.bind(first + 3, k.task);
    s.bind(first + 4, k.action);
}

// ---- a 25-row window of one day: from the day's first row, and from a row

void WindowOfDay_Cursor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        ActionRing key = recordOf(keyAt(f, i++));
        ActionRing ring = TheBaseActionRing();
        // The 1 limits the window to the first view field, the day, which matches the direct
        // side's DateWorked = ?1. At most 25 rows go into the ring.
        AccActionViaDateTimeFillList(*f.storage, ring.get(), key.get(), 1, 25);
        // Reads the node before the base node, the last one filled, so the fill cannot be
        // optimised away.
        benchmark::DoNotOptimize(ring->Prev()->Rec.ActionID);
    }
}

void WindowOfDay_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // Prepared once, outside the timed loop. The ORDER BY is the view's full order, and LIMIT 25
    // matches the cursor's row count.
    Statement window(f.connection(), std::string("SELECT ") + columns + " FROM Action WHERE DateWorked = ?1 ORDER BY " +
                                         dateOrder + " LIMIT 25");
    std::array<Row, 25> rows;
    std::size_t i = 0;
    for (auto _ : state) {
        window.bind(1, keyAt(f, i++).date);
        std::size_t n = 0;
        while (n < rows.size() && window.fetch(rows[n])) ++n;
        // The reset must come before the next iteration rebinds and steps the statement.
        window.reset();
        benchmark::DoNotOptimize(rows[0][2]);
    }
}

void WindowFromRow_Cursor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        ActionRing key = recordOf(keyAt(f, i++));
        ActionRing ring = TheBaseActionRing();
        AccActionViaDateTimeFillListFrom(*f.storage, ring.get(), key.get(), 1, 25);
        benchmark::DoNotOptimize(ring->Prev()->Rec.ActionID);
    }
}

void WindowFromRow_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // ?1 appears twice: DateWorked = ?1 keeps the window inside the day, and the same value heads
    // the tuple. So the window never runs into the next day, like the cursor's one-field group.
    Statement window(f.connection(), std::string("SELECT ") + columns + " FROM Action WHERE DateWorked = ?1 AND " +
                                         dateKey + " >= (?1, ?2, ?3, ?4, ?5) ORDER BY " + dateOrder + " LIMIT 25");
    std::array<Row, 25> rows;
    std::size_t i = 0;
    for (auto _ : state) {
        bindDateKey(window, keyAt(f, i++), 1);
        std::size_t n = 0;
        while (n < rows.size() && window.fetch(rows[n])) ++n;
        window.reset();
        benchmark::DoNotOptimize(rows[0][2]);
    }
}

// ---- counts of a day (ActionViaDateTime) and of a project (Action)

void CountInGroupDay_Cursor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        ActionRing key = recordOf(keyAt(f, i++));
        benchmark::DoNotOptimize(AccActionViaDateTimeCountInGroup(*f.storage, key.get(), 1));
    }
}

void CountInGroupDay_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // INDEXED BY makes SQLite count through the same index the cursor unit walks. count() steps
    // once, reads column 0 and resets.
    Statement count(f.connection(), "SELECT count(*) FROM Action INDEXED BY \"Action.IdxViaDateTime\" WHERE DateWorked = ?1");
    std::size_t i = 0;
    for (auto _ : state) {
        count.bind(1, keyAt(f, i++).date);
        benchmark::DoNotOptimize(count.count());
    }
}

void CountUpToDay_Cursor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        ActionRing key = recordOf(keyAt(f, i++));
        benchmark::DoNotOptimize(AccActionViaDateTimeCountUpTo(*f.storage, key.get(), 1));
    }
}

void CountUpToDay_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement count(f.connection(), std::string("SELECT count(*) FROM Action INDEXED BY \"Action.IdxViaDateTime\" "
                                                "WHERE DateWorked = ?1 AND ") +
                                        dateKey + " <= (?1, ?2, ?3, ?4, ?5)");
    std::size_t i = 0;
    for (auto _ : state) {
        bindDateKey(count, keyAt(f, i++), 1);
        benchmark::DoNotOptimize(count.count());
    }
}

void CountInGroupProject_Cursor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        ActionRing key = recordOf(keyAt(f, i++));
        benchmark::DoNotOptimize(AccActionCountInGroup(*f.storage, key.get(), 1));
    }
}

void CountInGroupProject_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // Counts the project's rows through the primary index, the index AccActionCountInGroup is
    // given a one-field group of.
    Statement count(f.connection(), "SELECT count(*) FROM Action INDEXED BY \"Action.ID\" WHERE ProjID = ?1");
    std::size_t i = 0;
    for (auto _ : state) {
        count.bind(1, keyAt(f, i++).proj);
        benchmark::DoNotOptimize(count.count());
    }
}

void CountUpToProject_Cursor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        ActionRing key = recordOf(keyAt(f, i++));
        benchmark::DoNotOptimize(AccActionCountUpTo(*f.storage, key.get(), 1));
    }
}

void CountUpToProject_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement count(f.connection(), std::string("SELECT count(*) FROM Action INDEXED BY \"Action.ID\" WHERE ProjID = ?1 AND ") +
                                        primaryKey + " <= (?1, ?2, ?3, ?4)");
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        count.bind(1, k.proj);
        count.bind(2, k.task);
        count.bind(3, k.action);
        count.bind(4, k.person);
        benchmark::DoNotOptimize(count.count());
    }
}

// A group of one row (the full key), whose cost must not grow with the table.
void CountInGroupOneRow_Cursor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        ActionRing key = recordOf(keyAt(f, i++));
        // A group of 5 fields is the whole dateKey, so the count comes to one row or a few rows
        // that differ only by person.
        benchmark::DoNotOptimize(AccActionViaDateTimeCountInGroup(*f.storage, key.get(), 5));
    }
}

void CountInGroupOneRow_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement count(f.connection(), std::string("SELECT count(*) FROM Action INDEXED BY \"Action.IdxViaDateTime\" WHERE ") +
                                        dateKey + " = (?1, ?2, ?3, ?4, ?5)");
    std::size_t i = 0;
    for (auto _ : state) {
        bindDateKey(count, keyAt(f, i++), 1);
        benchmark::DoNotOptimize(count.count());
    }
}

// ---- scrolling a record 20 and 1000 rows through the whole view

void Scroll_Cursor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // The second benchmark argument, 20 or 1000, set by scrollSizes.
    const auto rows = static_cast<std::int32_t>(state.range(1));
    std::size_t i = 0;
    for (auto _ : state) {
        ActionRing node = recordOf(keyAt(f, i++));
        std::uint8_t result = 0;
        AccActionViaDateTimeScrollRecords(*f.storage, node.get(), rows, 0, result);
        // Reads the node after the call so the scroll cannot be optimised away.
        benchmark::DoNotOptimize(node->Rec.ActionID);
    }
}

void Scroll_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    const auto rows = state.range(1);
    Statement walk(f.connection(), std::string("SELECT ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime "
                                               "FROM Action INDEXED BY \"Action.IdxViaDateTime\" WHERE ") +
                                       dateKey + " >= (?1, ?2, ?3, ?4, ?5) ORDER BY " + dateOrder + " LIMIT ?6");
    // A >= scan returns the start row itself first, so moving 20 rows needs 21 rows (LIMIT 21).
    // The limit is bound once, because sqlite3_reset keeps bindings.
    sqlite3_bind_int64(walk.get(), 6, rows + 1);
    Row row;
    std::size_t i = 0;
    for (auto _ : state) {
        bindDateKey(walk, keyAt(f, i++), 1);
        // Steps until the limit or the end of the view. Afterwards row holds the last row reached.
        while (walk.fetch(row, 6)) {
        }
        walk.reset();
        benchmark::DoNotOptimize(row[2]);
    }
}

using zintu::bench::actionSizes;
// Three sizes times two row counts make six runs: range(0) is the action count and range(1) the
// rows to scroll.
void scrollSizes(benchmark::internal::Benchmark* b) { zintu::bench::actionSizesByRows(b, {20, 1000}); }

// Each _Cursor benchmark is registered beside its _Direct twin under the same arguments, so the
// reporter can pair them by name.
BENCHMARK(WindowOfDay_Cursor)->Apply(actionSizes);
BENCHMARK(WindowOfDay_Direct)->Apply(actionSizes);
BENCHMARK(WindowFromRow_Cursor)->Apply(actionSizes);
BENCHMARK(WindowFromRow_Direct)->Apply(actionSizes);
BENCHMARK(CountInGroupDay_Cursor)->Apply(actionSizes);
BENCHMARK(CountInGroupDay_Direct)->Apply(actionSizes);
BENCHMARK(CountUpToDay_Cursor)->Apply(actionSizes);
BENCHMARK(CountUpToDay_Direct)->Apply(actionSizes);
BENCHMARK(CountInGroupProject_Cursor)->Apply(actionSizes);
BENCHMARK(CountInGroupProject_Direct)->Apply(actionSizes);
BENCHMARK(CountUpToProject_Cursor)->Apply(actionSizes);
BENCHMARK(CountUpToProject_Direct)->Apply(actionSizes);
BENCHMARK(CountInGroupOneRow_Cursor)->Apply(actionSizes);
BENCHMARK(CountInGroupOneRow_Direct)->Apply(actionSizes);
BENCHMARK(Scroll_Cursor)->Apply(scrollSizes);
BENCHMARK(Scroll_Direct)->Apply(scrollSizes);

// Prints every _Cursor figure beside its _Direct baseline as a ratio.
class RatioReporter : public zintu::bench::RunTimesReporter {
public:
    // The console table is finished first, then the ratios are printed. The trailing slash pairs
    // names such as WindowOfDay_Cursor/10000 with WindowOfDay_Direct/10000.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatios("cursor unit / direct (us per iteration)", "_Cursor/", {"_Direct/"});
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
