// The table object beside the same work done with prepared sqlite3 statements
// on the same connection, on a generated Action table of 10k, 100k and 1M rows.
// Data directories are generated once into bench-data/ under the working
// directory (or ZINTU_BENCH_DATA) and reused.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/action_data.h"
#include "bench/run_times.h"
#include "platform/table/table.h"

namespace {

using zintu::platform::Database;
using zintu::platform::Table;
using zintu::platform::Transaction;
using zintu::schema::ViewId;

using zintu::bench::actionColumns;
using zintu::bench::ActionKey;
using zintu::bench::columns;
using zintu::bench::dateOrder;
using zintu::bench::Row;
using zintu::bench::Statement;

// The key columns of Action in their sort order. They serve both as the row value compared against
// bound keys and as the ORDER BY, so a `>` seek with LIMIT 1 lands on the next row in key order.
// They are also row[0] to row[3] of a fetched row, which is why the direct steps and edits bind
// those four positions.
constexpr const char* primaryOrder = "ProjID, TaskID, ActionID, PersonID";

// Shared state for one table size: an open database and the action keys sampled from it. Every
// benchmark of that size reads or writes through this same connection.
struct Fixture {
    std::unique_ptr<Database> db;
    std::vector<ActionKey> keys;
};

// Builds each size's fixture on the first call and returns the same object afterwards. The data is
// opened and warmed once per size for the whole run, not once per benchmark.
Fixture& fixture(std::int64_t actions)
{
    static std::map<std::int64_t, std::unique_ptr<Fixture>> fixtures;
    // operator[] creates an empty slot on first use, so a non-null slot means this size is already
    // built.
    auto& slot = fixtures[actions];
    if (slot) return *slot;
    slot = std::make_unique<Fixture>();
    slot->db = std::make_unique<Database>(zintu::bench::actionOffice(actions), Database::OpenMode::Existing);
    // The warmed and sampled keys are what every benchmark of this size walks through via keyAt.
    slot->keys = zintu::bench::warmAndSampleActions(slot->db->connection(), actions);
    return *slot;
}

// Wraps the running index around the sampled keys, so a loop can run any number of iterations.
// With 1000 keys, for example, i = 2503 gives key 503.
const ActionKey& keyAt(Fixture& f, std::size_t i) { return f.keys[i % f.keys.size()]; }

// ---- nearest finds ----

void NearestViaDateTime_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // ActionViaDateTime orders rows by date and start time, matching dateOrder in the direct
    // statements.
    Table t(*f.db, ViewId::ActionViaDateTime);
    t.Open();
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        // The key fields are set between SetKey and GotoNearest. The direct counterpart does the
        // same work as a `>=` seek on (DateWorked, StartTime) with LIMIT 1.
        t.SetKey();
        t.setFieldText(zintu::schema::fields::Action::DateWorked, k.date);
        t.setFieldText(zintu::schema::fields::Action::StartTime, k.start);
        t.GotoNearest();
        benchmark::DoNotOptimize(t.fieldText(zintu::schema::fields::Action::ActionID));
    }
}

void NearestViaDateTime_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // The row-value `>=` with ORDER BY dateOrder and LIMIT 1 returns the first row at or after the
    // key in date order. If no row qualifies, fetch leaves `row` as it was.
    Statement seek(f.db->connection(), std::string("SELECT ") + columns +
                                           " FROM Action WHERE (DateWorked, StartTime) >= (?1, ?2) ORDER BY " + dateOrder +
                                           " LIMIT 1");
    Row row;
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        seek.bind(1, k.date);
        seek.bind(2, k.start);
        seek.fetch(row);
        // The statement is reset after each fetch so it can be bound again in the next iteration;
        // sqlite3 needs a reset before a stepped statement is rebound.
        seek.reset();
        // Index 2 is ActionID, the same field the table variant reads.
        benchmark::DoNotOptimize(row[2]);
    }
}

void NearestPrimary_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // The primary view is searched by only its first two key columns, so the nearest find lands on
    // the first action at or after that project and task.
    Table t(*f.db, ViewId::Action);
    t.Open();
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        t.SetKey();
        t.setFieldText(zintu::schema::fields::Action::ProjID, k.proj);
        t.setFieldText(zintu::schema::fields::Action::TaskID, k.task);
        t.GotoNearest();
        benchmark::DoNotOptimize(t.fieldText(zintu::schema::fields::Action::ActionID));
    }
}

void NearestPrimary_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // Compares just (ProjID, TaskID), the same partial key the table variant sets, and orders by
    // the full primary key.
    Statement seek(f.db->connection(), std::string("SELECT ") + columns +
                                           " FROM Action WHERE (ProjID, TaskID) >= (?1, ?2) ORDER BY " + primaryOrder +
                                           " LIMIT 1");
    Row row;
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        seek.bind(1, k.proj);
        seek.bind(2, k.task);
        seek.fetch(row);
        seek.reset();
        benchmark::DoNotOptimize(row[2]);
    }
}

// ---- steps ----

template <bool Forward>
void StepViaDateTime_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Table t(*f.db, ViewId::ActionViaDateTime);
    t.Open();
    // The cursor starts at the first row on or after sample 7's date, with only DateWorked set.
    // The direct variant starts from the same place.
    t.SetKey();
    t.setFieldText("DateWorked", keyAt(f, 7).date);
    t.GotoNearest();
    for (auto _ : state) {
        // Forward is a template parameter, so each instance times one direction only. Running off
        // either end wraps to the other end, so the loop never stops on Eof or Bof.
        if (Forward) {
            t.Next();
            if (t.Eof()) t.First();
        } else {
            t.Prior();
            if (t.Bof()) t.Last();
        }
        benchmark::DoNotOptimize(t.fieldText(zintu::schema::fields::Action::ActionID));
    }
}

template <bool Forward>
void StepViaDateTime_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // Moving backward flips both the comparison and every ORDER BY column to DESC, so LIMIT 1
    // still returns the immediate neighbour in that direction.
    const std::string where = Forward ? " > " : " < ";
    const std::string direction = Forward ? "" : " DESC";
    std::string order = std::string("DateWorked") + direction + ", StartTime" + direction + ", ProjID" + direction +
                        ", TaskID" + direction + ", ActionID" + direction + ", PersonID" + direction;
    // The tuple lists the dateOrder columns in order. The binds below therefore take v[4] and v[5]
    // (date and start time) first, then the four key columns v[0] to v[3].
    Statement step(f.db->connection(), std::string("SELECT ") + columns + " FROM Action WHERE (" + dateOrder + ")" +
                                           where + "(?1, ?2, ?3, ?4, ?5, ?6) ORDER BY " + order + " LIMIT 1");
    // Fetches the first row in this direction and is used when step finds nothing, like First() or
    // Last() in the table variant.
    Statement restart(f.db->connection(), std::string("SELECT ") + columns + " FROM Action ORDER BY " + order + " LIMIT 1");
    Row row;
    {
        // Scoped so this one-off statement is finished before timing starts. It always seeks
        // ascending on DateWorked, as GotoNearest does for both directions.
        Statement start(f.db->connection(), std::string("SELECT ") + columns +
                                                " FROM Action WHERE DateWorked >= ?1 ORDER BY " + dateOrder + " LIMIT 1");
        start.bind(1, keyAt(f, 7).date);
        start.fetch(row);
        start.reset();
    }
    Row next;
    for (auto _ : state) {
        const auto& v = row;
        step.bind(1, v[4]);
        step.bind(2, v[5]);
        step.bind(3, v[0]);
        step.bind(4, v[1]);
        step.bind(5, v[2]);
        step.bind(6, v[3]);
        // Fetching into `next` and swapping on success keeps `row` intact on a miss and avoids
        // copying strings.
        if (step.fetch(next)) {
            std::swap(row, next);
        } else {
            restart.fetch(row);
            restart.reset();
        }
        // The reset covers both branches, so step can be rebound at the top of the next iteration.
        step.reset();
        benchmark::DoNotOptimize(row[2]);
    }
}

void NextPrimary_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Table t(*f.db, ViewId::Action);
    t.Open();
    t.SetKey();
    // Only ProjID is set, so the cursor starts at that project's first action in primary order.
    t.setFieldText("ProjID", keyAt(f, 7).proj);
    t.GotoNearest();
    for (auto _ : state) {
        t.Next();
        if (t.Eof()) t.First();
        benchmark::DoNotOptimize(t.fieldText(zintu::schema::fields::Action::ActionID));
    }
}

void NextPrimary_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement step(f.db->connection(), std::string("SELECT ") + columns + " FROM Action WHERE (" + primaryOrder +
                                           ") > (?1, ?2, ?3, ?4) ORDER BY " + primaryOrder + " LIMIT 1");
    Statement restart(f.db->connection(), std::string("SELECT ") + columns + " FROM Action ORDER BY " + primaryOrder + " LIMIT 1");
    Row row;
    // Only the first key column is seeded, approximating the table variant's nearest find on
    // ProjID; the other three columns are whatever Row holds by default.
    row[0] = keyAt(f, 7).proj;
    Row next;
    for (auto _ : state) {
        // Binds the four leading columns of the current row, which make up the primary key in
        // primaryOrder.
        for (int c = 0; c < 4; ++c) step.bind(c + 1, row[static_cast<std::size_t>(c)]);
        if (step.fetch(next)) {
            std::swap(row, next);
        } else {
            restart.fetch(row);
            restart.reset();
        }
        step.reset();
        benchmark::DoNotOptimize(row[2]);
    }
}

// ---- a window of 25 rows ----

void Window25ViaDateTime_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Table t(*f.db, ViewId::ActionViaDateTime);
    t.Open();
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        t.SetKey();
        t.setFieldText(zintu::schema::fields::Action::DateWorked, k.date);
        t.setFieldText(zintu::schema::fields::Action::StartTime, k.start);
        t.GotoNearest();
        // Reads 25 rows but moves only 24 times, because GotoNearest has already placed the cursor
        // on the first row. There is no wrap here.
        for (int r = 0; r < 25; ++r) {
            benchmark::DoNotOptimize(t.fieldText(zintu::schema::fields::Action::ActionID));
            if (r < 24) t.Next();
        }
    }
}

// The same keyed steps a cursor makes: one nearest find, then 24 seeks.
void Window25ViaDateTime_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement seek(f.db->connection(), std::string("SELECT ") + columns +
                                           " FROM Action WHERE (DateWorked, StartTime) >= (?1, ?2) ORDER BY " + dateOrder +
                                           " LIMIT 1");
    Statement step(f.db->connection(), std::string("SELECT ") + columns + " FROM Action WHERE (" + dateOrder +
                                           ") > (?1, ?2, ?3, ?4, ?5, ?6) ORDER BY " + dateOrder + " LIMIT 1");
    Row row;
    Row next;
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        seek.bind(1, k.date);
        seek.bind(2, k.start);
        seek.fetch(row);
        seek.reset();
        // Starting at 1 matches the table variant's 24 Next calls after its nearest find.
        for (int r = 1; r < 25; ++r) {
            const auto& v = row;
            step.bind(1, v[4]);
            step.bind(2, v[5]);
            step.bind(3, v[0]);
            step.bind(4, v[1]);
            step.bind(5, v[2]);
            step.bind(6, v[3]);
            // On a miss, `row` stays put, so near the end of the table the remaining reads repeat
            // the last row.
            if (step.fetch(next)) std::swap(row, next);
            step.reset();
            benchmark::DoNotOptimize(row[2]);
        }
    }
}

// One statement stepped 25 times, holding its read lock meanwhile.
void Window25ViaDateTime_DirectOneQuery(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // One statement returns all 25 rows, rather than one seek per row as in
    // Window25ViaDateTime_Direct.
    Statement seek(f.db->connection(), std::string("SELECT ") + columns +
                                           " FROM Action WHERE (DateWorked, StartTime) >= (?1, ?2) ORDER BY " + dateOrder +
                                           " LIMIT 25");
    Row row;
    std::size_t i = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        seek.bind(1, k.date);
        seek.bind(2, k.start);
        while (seek.fetch(row)) benchmark::DoNotOptimize(row[2]);
        // The reset ends the statement after its rows are read, so the next bind starts a fresh
        // query.
        seek.reset();
    }
}

// ---- count of a group (one day) ----

void CountDayGroup_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Table t(*f.db, ViewId::ActionViaDateTime);
    t.Open();
    std::size_t i = 0;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        // Setting both ends of the range to the same date makes the group exactly one day's rows.
        // CancelRange then restores the full view before the next iteration narrows it again.
        t.SetRangeStart();
        t.setFieldText(zintu::schema::fields::Action::DateWorked, k.date);
        t.SetRangeEnd();
        t.setFieldText(zintu::schema::fields::Action::DateWorked, k.date);
        t.ApplyRange();
        rows += t.RecordCount();
        t.CancelRange();
    }
    // kAvgIterations divides the total by the iteration count, so the counter reports the average
    // number of rows in one day.
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void CountDayGroup_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // Both bounds are bound to the same date, mirroring the inclusive range the table variant
    // applies.
    Statement count(f.db->connection(), "SELECT count(*) FROM Action WHERE (DateWorked) >= (?1) AND (DateWorked) <= (?2)");
    std::size_t i = 0;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const ActionKey& k = keyAt(f, i++);
        count.bind(1, k.date);
        count.bind(2, k.date);
        // count(*) yields one row, read straight from the raw statement.
        if (sqlite3_step(count.get()) == SQLITE_ROW) rows += sqlite3_column_int64(count.get(), 0);
        count.reset();
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

// ---- writes, in transactions of a batch of rows that are rolled back ----

constexpr std::int64_t batch = 100;

// Rolls the batch back (outside the timing) so that every batch writes into
// the same table, with the same rows present.
class RolledBackBatches {
public:
    // The first transaction opens here, so any writes before the first next() call are already
    // inside a batch.
    RolledBackBatches(benchmark::State& state, Database& db) : state_(state), db_(db) { scope_.emplace(db_); }
    void next(std::int64_t done)
    {
        // Acts only every `batch` (100) calls. At done = 100, the rows written while done ran from
        // 0 to 99 are rolled back and a fresh transaction starts. At done = 0, the constructor's
        // empty transaction is simply replaced.
        if (done % batch != 0) return;
        state_.PauseTiming();
        // The old transaction is ended before the new one is created on the same database. Both
        // steps run with timing paused.
        scope_.reset();
        scope_.emplace(db_);
        state_.ResumeTiming();
    }

private:
    benchmark::State& state_;
    Database& db_;
    // Held in an optional so that a Transaction can be ended and built again in place.
    std::optional<Transaction> scope_;
};

void Insert_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Table t(*f.db, ViewId::Action);
    t.Open();
    RolledBackBatches batches(state, *f.db);
    std::int64_t n = 0;
    for (auto _ : state) {
        batches.next(n);
        // For example, n = 0 gives Z1000000000 and n = 42 gives Z1000000042. The ids are unique
        // within a batch, and because each batch is rolled back they can recur in later batches
        // without clashing.
        const std::string id = "Z" + std::to_string(1000000000 + n++);
        t.Insert();
        // Field indexes 0 to 11 follow the same column order as the direct insert's `fixed` array.
        t.setFieldText(0, "ZZPROJ");
        t.setFieldText(1, "T001");
        t.setFieldText(2, id);
        t.setFieldText(3, "E0001");
        t.setFieldText(4, "20991231");
        t.setFieldText(5, "0800");
        t.setFieldText(6, "0900");
        t.setFieldText(7, "Benchmark row");
        t.setFieldText(8, "0100");
        t.setFieldText(9, "0100");
        t.setFieldText(10, "");
        t.setFieldText(11, "REGULAR");
        t.Post();
    }
}

void Insert_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement insert(f.db->connection(), std::string("INSERT INTO Action (") + columns +
                                             ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    RolledBackBatches batches(state, *f.db);
    std::int64_t n = 0;
    // Index 2 is left empty because the bind below replaces it with each row's id.
    const std::array<std::string, actionColumns> fixed = {"ZZPROJ", "T001", "", "E0001", "20991231", "0800",
                                                          "0900", "Benchmark row", "0100", "0100", "", "REGULAR"};
    for (auto _ : state) {
        batches.next(n);
        const std::string id = "Z" + std::to_string(1000000000 + n++);
        for (int c = 0; c < actionColumns; ++c) insert.bind(c + 1, c == 2 ? id : fixed[static_cast<std::size_t>(c)]);
        // SkipWithError marks the benchmark as failed. The reporter counts such failures, and main
        // then returns 1.
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            state.SkipWithError("insert failed");
            break;
        }
        insert.reset();
    }
}

void EditPost_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Table t(*f.db, ViewId::Action);
    t.Open();
    RolledBackBatches batches(state, *f.db);
    std::size_t i = 0;
    for (auto _ : state) {
        // next() is called before i is advanced, so batches roll over at i = 0, 100, 200 and so
        // on, as with n in the inserts.
        batches.next(static_cast<std::int64_t>(i));
        const ActionKey& k = keyAt(f, i++);
        t.SetKey();
        t.setFieldText(0, k.proj);
        t.setFieldText(1, k.task);
        t.setFieldText(2, k.action);
        t.setFieldText(3, k.person);
        // When the key is not found, the iteration still counts but writes nothing.
        if (!t.GotoKey()) continue;
        t.Edit();
        // i has already been advanced here, so its parity alternates the description on each
        // iteration.
        t.setFieldText(zintu::schema::fields::Action::Description, i % 2 ? "Edited once" : "Edited twice");
        t.Post();
    }
}

// Read the row by its key, then write it back whole by its key.
void EditPost_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    // Fetches the whole row by its full key, so every column can be written back unchanged except
    // the description.
    Statement read(f.db->connection(), std::string("SELECT ") + columns +
                                           " FROM Action WHERE ProjID = ?1 AND TaskID = ?2 AND ActionID = ?3 AND PersonID = ?4");
    Statement update(f.db->connection(),
                     "UPDATE Action SET ProjID = ?1, TaskID = ?2, ActionID = ?3, PersonID = ?4, DateWorked = ?5, "
                     "StartTime = ?6, StopTime = ?7, Description = ?8, TotalHours = ?9, HoursBilled = ?10, Invoice = ?11, "
                     "ActTypeID = ?12 WHERE ProjID = ?13 AND TaskID = ?14 AND ActionID = ?15 AND PersonID = ?16");
    RolledBackBatches batches(state, *f.db);
    Row row;
    std::size_t i = 0;
    for (auto _ : state) {
        batches.next(static_cast<std::int64_t>(i));
        const ActionKey& k = keyAt(f, i++);
        read.bind(1, k.proj);
        read.bind(2, k.task);
        read.bind(3, k.action);
        read.bind(4, k.person);
        const bool found = read.fetch(row);
        read.reset();
        if (!found) continue;
        // Index 7 is Description in the column order shared by the SELECT and the UPDATE.
        row[7] = i % 2 ? "Edited once" : "Edited twice";
        // Binds all twelve columns as the SET values, then the row's own four key values at 13 to
        // 16 for the WHERE clause. The key is unchanged, so the WHERE clause matches the row that
        // was read.
        for (int c = 0; c < actionColumns; ++c) update.bind(c + 1, row[static_cast<std::size_t>(c)]);
        for (int c = 0; c < 4; ++c) update.bind(13 + c, row[static_cast<std::size_t>(c)]);
        sqlite3_step(update.get());
        update.reset();
    }
}

void Delete_Table(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Table t(*f.db, ViewId::Action);
    t.Open();
    RolledBackBatches batches(state, *f.db);
    std::size_t i = 0;
    for (auto _ : state) {
        batches.next(static_cast<std::int64_t>(i));
        const ActionKey& k = keyAt(f, i++);
        t.SetKey();
        t.setFieldText(0, k.proj);
        t.setFieldText(1, k.task);
        t.setFieldText(2, k.action);
        t.setFieldText(3, k.person);
        // A key already deleted earlier in the same batch is not found, and nothing is deleted.
        // After the rollback it is present again.
        if (t.GotoKey()) t.Delete();
    }
}

// Find the row by its key, then delete it by its key.
void Delete_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    Statement read(f.db->connection(), std::string("SELECT ") + columns +
                                           " FROM Action WHERE ProjID = ?1 AND TaskID = ?2 AND ActionID = ?3 AND PersonID = ?4");
    Statement erase(f.db->connection(), "DELETE FROM Action WHERE ProjID = ?1 AND TaskID = ?2 AND ActionID = ?3 AND PersonID = ?4");
    RolledBackBatches batches(state, *f.db);
    Row row;
    std::size_t i = 0;
    for (auto _ : state) {
        batches.next(static_cast<std::int64_t>(i));
        const ActionKey& k = keyAt(f, i++);
        read.bind(1, k.proj);
        read.bind(2, k.task);
        read.bind(3, k.action);
        read.bind(4, k.person);
        const bool found = read.fetch(row);
        read.reset();
        // `found` is false for a key already deleted in this batch, as in the table variant.
        if (!found) continue;
        for (int c = 0; c < 4; ++c) erase.bind(c + 1, row[static_cast<std::size_t>(c)]);
        sqlite3_step(erase.get());
        erase.reset();
    }
}

using zintu::bench::actionSizes;

BENCHMARK(NearestViaDateTime_Table)->Apply(actionSizes);
BENCHMARK(NearestViaDateTime_Direct)->Apply(actionSizes);
BENCHMARK(NearestPrimary_Table)->Apply(actionSizes);
BENCHMARK(NearestPrimary_Direct)->Apply(actionSizes);
// Name gives each template instance a readable name. The reporter pairs figures by the "_Table/"
// and "_Direct/" endings, so these names must keep them.
BENCHMARK(StepViaDateTime_Table<true>)->Name("NextViaDateTime_Table")->Apply(actionSizes);
BENCHMARK(StepViaDateTime_Direct<true>)->Name("NextViaDateTime_Direct")->Apply(actionSizes);
BENCHMARK(StepViaDateTime_Table<false>)->Name("PriorViaDateTime_Table")->Apply(actionSizes);
BENCHMARK(StepViaDateTime_Direct<false>)->Name("PriorViaDateTime_Direct")->Apply(actionSizes);
BENCHMARK(NextPrimary_Table)->Apply(actionSizes);
BENCHMARK(NextPrimary_Direct)->Apply(actionSizes);
BENCHMARK(Window25ViaDateTime_Table)->Apply(actionSizes);
BENCHMARK(Window25ViaDateTime_Direct)->Apply(actionSizes);
BENCHMARK(Window25ViaDateTime_DirectOneQuery)->Apply(actionSizes);
BENCHMARK(CountDayGroup_Table)->Apply(actionSizes);
BENCHMARK(CountDayGroup_Direct)->Apply(actionSizes);
BENCHMARK(Insert_Table)->Apply(actionSizes);
BENCHMARK(Insert_Direct)->Apply(actionSizes);
BENCHMARK(EditPost_Table)->Apply(actionSizes);
BENCHMARK(EditPost_Direct)->Apply(actionSizes);
BENCHMARK(Delete_Table)->Apply(actionSizes);
BENCHMARK(Delete_Direct)->Apply(actionSizes);

// Prints every _Table figure beside its _Direct baseline as a ratio.
class RatioReporter : public zintu::bench::RunTimesReporter {
public:
    // Prints the console's own summary first, then the ratios. Each _Table/ name is paired with
    // its _Direct/ and _DirectOneQuery/ counterparts.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatios("table object / direct (us per iteration)", "_Table/", {"_Direct/", "_DirectOneQuery/"});
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB. It is the peak for
        // the whole run, covering every size.
        std::printf("\nmaximum resident set: %ld MiB\n", usage.ru_maxrss / 1024);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Initialize consumes the benchmark library's own flags before the runs start.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
