// The virtual list grid (offscreen) over every action of a generated office
// of 100k and 1M actions in date order (view ActionViaDateTime at depth 0),
// beside direct SQLite statements reading the same rows with their parents
// and the same count: the first window, 100 pages down, and the jump to the
// last row that dragging the scroll bar to its end makes. The second
// argument 1 counts the list at every load, as the environment's count
// option asks; 0 shows the grid's own cost without that count.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QScrollBar>

#include "bench/action_data.h"
#include "bench/run_times.h"
#include "common/core/configuration.h"
#include "zintu/operations/operations.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/grids/list_grid.h"
#include "zintu/storage/storage.h"

namespace {

using namespace zintu;
using bench::Statement;
using schema::ViewId;
using Rows = shell::ViewGridRows<ViewId::ActionViaDateTime>;
using storage::TActionNode;

std::vector<Rows::Column> actionColumns()
{
    using shell::shortText;
    return {
        {{"Date", 10}, [](const TActionNode& n) { return shortText(n.Rec.DateWorked.view()); }},
        {{"Start", 6}, [](const TActionNode& n) { return shortText(n.Rec.StartTime.view()); }},
        {{"Stop", 6}, [](const TActionNode& n) { return shortText(n.Rec.StopTime.view()); }},
        {{"Proj ID", 10}, [](const TActionNode& n) { return shortText(n.Rec.ProjID.view()); }},
        {{"Task ID", 10}, [](const TActionNode& n) { return shortText(n.Rec.TaskID.view()); }},
        {{"Task", 41}, [](const TActionNode& n) { return shortText(n.TaskRec.Description.view()); }},
        {{"Description", 41}, [](const TActionNode& n) { return shortText(n.Rec.Description.view()); }},
        {{"Hours", 6, true}, [](const TActionNode& n) { return shortText(n.Rec.TotalHours.view()); }},
    };
}

// The environment's count option, switched per fixture.
class CountOption : public operations::OperationsEnvironment {
public:
    explicit CountOption(bool on) : on_(on) {}
    bool listCountOption() const override { return on_; }

private:
    bool on_;
};

struct Fixture {
    std::unique_ptr<CountOption> countOption;
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<operations::Operations> operations;
    std::unique_ptr<shell::TList_Env> state;
    std::unique_ptr<Rows> rows;
    std::unique_ptr<shell::ListGrid> grid;
    sqlite3* connection() { return storage->ShareDatabase->connection().connection(); }

    // Back to a list never loaded: the window key unset, the top row 1.
    void restart()
    {
        state->Loading = true;
        grid->setTopRow(1);
        state->Loading = false;
        state->AtStart = true;
        state->PageTopRow = 1;
        state->LastTopRow = 1;
        // Position 1 reads the list from its first row again.
        rows->emptyPage();
    }
};

// Emptied before the application goes, with the windows in them.
std::map<std::pair<std::int64_t, bool>, std::unique_ptr<Fixture>> fixtures;

// A benchmark's second argument 0 switches the count of the list off.
bool counted(const benchmark::State& state) { return state.range(1) != 0; }

Fixture& fixture(const benchmark::State& state)
{
    const std::int64_t actions = state.range(0);
    auto& slot = fixtures[{actions, counted(state)}];
    if (slot) return *slot;
    slot = std::make_unique<Fixture>();
    const std::string dir = bench::actionOffice(actions);
    common::Configuration configuration;
    configuration.LoadConfiguration({"SHARE=" + dir}, "/nonexistent/zintu");
    slot->storage = std::make_unique<storage::Storage>(configuration);
    slot->storage->InitDatabases();
    slot->countOption = std::make_unique<CountOption>(counted(state));
    slot->operations = std::make_unique<operations::Operations>(*slot->storage, slot->countOption.get());
    // Held while the list is shown, as the window holds them.
    slot->operations->use(ViewId::ActionViaDateTime);
    slot->operations->useParents(schema::TableId::Action);
    bench::warmAndSampleActions(slot->connection(), actions);
    slot->state = std::make_unique<shell::TList_Env>();
    slot->rows = std::make_unique<Rows>(*slot->operations, 0, actionColumns());
    slot->grid = std::make_unique<shell::ListGrid>(*slot->rows, *slot->state, "BenchForm", "ActionDG");
    slot->grid->resize(1000, 600);
    slot->grid->show();
    QApplication::processEvents();
    return *slot;
}

// ---- the grid

// The list shown from its top again, outside the time measured.
void loadTopUntimed(benchmark::State& state, Fixture& f)
{
    state.PauseTiming();
    f.restart();
    f.grid->LoadPage();
    state.ResumeTiming();
}

void FirstWindow_Ours(benchmark::State& state)
{
    Fixture& f = fixture(state);
    for (auto _ : state) {
        f.restart();
        f.grid->LoadPage();
    }
    state.counters["rows"] = f.grid->VisibleRowCount() + 1;
}

void PageDown100_Ours(benchmark::State& state)
{
    Fixture& f = fixture(state);
    for (auto _ : state) {
        loadTopUntimed(state, f);
        for (int page = 0; page < 100; ++page) f.grid->setTopRow(f.grid->TopRow() + f.grid->VisibleRowCount());
    }
}

void JumpToEnd_Ours(benchmark::State& state)
{
    Fixture& f = fixture(state);
    for (auto _ : state) {
        loadTopUntimed(state, f);
        f.grid->ScrollBar->setValue(f.grid->ScrollBar->maximum());
    }
}

// ---- direct SQLite: the same rows with the same parents, and the count

const std::string selectRows =
    "SELECT a.*, p.*, t.*, pe.*, pr.*, at.* FROM Action AS a INDEXED BY \"Action.IdxViaDateTime\" "
    "LEFT JOIN Period AS pr ON pr.PeriodID = a.DateWorked "
    "LEFT JOIN Proj AS p ON p.ProjID = a.ProjID "
    "LEFT JOIN Task AS t ON t.ProjID = a.ProjID AND t.TaskID = a.TaskID "
    "LEFT JOIN Person AS pe ON pe.PersonID = a.PersonID "
    "LEFT JOIN ActType AS at ON at.ActTypeID = a.ActTypeID ";
const std::string order = " ORDER BY a.DateWorked, a.StartTime, a.ProjID, a.TaskID, a.ActionID, a.PersonID";
const std::string keyAfter =
    "WHERE (a.DateWorked, a.StartTime, a.ProjID, a.TaskID, a.ActionID, a.PersonID) > (?1, ?2, ?3, ?4, ?5, ?6)";

struct Direct {
    explicit Direct(sqlite3* db)
        : count(db, "SELECT count(*) FROM Action"), first(db, selectRows + order + " LIMIT ?1"),
          after(db, selectRows + keyAfter + order + " LIMIT ?7"),
          last(db, selectRows + order.substr(0, order.size()) + " DESC LIMIT 1")
    {
    }
    Statement count;
    Statement first;
    Statement after;
    Statement last;
};

// Reads every column of up to n rows; keeps the last row's key.
int readRows(const Statement& statement, std::vector<std::string>& key)
{
    sqlite3_stmt* s = statement.get();
    int n = 0;
    std::string sink;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            sink.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
        }
        // DateWorked, StartTime, ProjID, TaskID, ActionID, PersonID by name.
        for (int i = 0; i < 6; ++i) {
            static const char* const names[6] = {"DateWorked", "StartTime", "ProjID", "TaskID", "ActionID", "PersonID"};
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                if (std::string(sqlite3_column_name(s, c)) == names[i]) {
                    key[static_cast<std::size_t>(i)] = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                    break;
                }
        }
    }
    statement.reset();
    benchmark::DoNotOptimize(sink);
    return n;
}

void FirstWindow_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state);
    Direct direct(f.connection());
    const int rows = f.grid->VisibleRowCount() + 1;
    std::vector<std::string> key(6);
    for (auto _ : state) {
        if (counted(state)) benchmark::DoNotOptimize(direct.count.count());
        sqlite3_bind_int(direct.first.get(), 1, rows);
        readRows(direct.first, key);
    }
}

void PageDown100_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state);
    Direct direct(f.connection());
    const int rows = f.grid->VisibleRowCount() + 1;
    std::vector<std::string> key(6);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_bind_int(direct.first.get(), 1, rows);
        readRows(direct.first, key);
        state.ResumeTiming();
        for (int page = 0; page < 100; ++page) {
            if (counted(state)) benchmark::DoNotOptimize(direct.count.count());
            for (int i = 0; i < 6; ++i) direct.after.bind(i + 1, key[static_cast<std::size_t>(i)]);
            sqlite3_bind_int(direct.after.get(), 7, rows);
            std::vector<std::string> next(6);
            readRows(direct.after, next);
            key = next;
        }
    }
}

void JumpToEnd_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state);
    Direct direct(f.connection());
    std::vector<std::string> key(6);
    for (auto _ : state) {
        if (counted(state)) benchmark::DoNotOptimize(direct.count.count());
        readRows(direct.last, key);
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (std::int64_t actions : {100000, 1000000})
        for (std::int64_t count : {1, 0}) b->Args({actions, count});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(FirstWindow_Ours)->Apply(sizes);
BENCHMARK(FirstWindow_Direct)->Apply(sizes);
BENCHMARK(PageDown100_Ours)->Apply(sizes);
BENCHMARK(PageDown100_Direct)->Apply(sizes);
BENCHMARK(JumpToEnd_Ours)->Apply(sizes);
BENCHMARK(JumpToEnd_Direct)->Apply(sizes);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("grid / direct statements (ms per iteration)", "_Ours/", {"_Direct/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fixtures.clear();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
