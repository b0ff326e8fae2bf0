// The action picker over generated offices of 100k and 1M actions, opened on
// the busiest day (its ActionViaDateTime page) and on the task with the most
// actions (its ActionViaSort page), searching an action in the middle of the
// list at once and picking it with Enter: the whole opener call, the dialog
// shown offscreen. Beside it, direct SQLite statements doing the same reads:
// the list's count, its first window with the parents joined, the count up
// to the searched row and the window from it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include "bench/action_data.h"
#include "bench/run_times.h"
#include "common/core/configuration.h"
#include "platform/qt_text/qt_text.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/operations/operations.h"
#include "zintu/pickers/pick_states.h"
#include "zintu/pickers/record_pickers.h"
#include "zintu/storage/storage.h"

namespace {

using namespace zintu;
using bench::Row;
using bench::Statement;
using schema::TableId;

// Shows the picker, types the search key and presses Enter on its grid; the
// visible rows of its first window are noted for the direct side.
class PickingSeam : public platform::DialogSeam {
public:
    // Text typed into the page's search edit once the dialog is shown; openAndSearch sets it from
    // the case's ActionID before any opener runs.
    std::string search;
    // Stays 0 until runModal has shown a dialog, then holds the grid's visible row count from the
    // last call.
    int visibleRows = 0;

    // Any message box during a timed open stops the process, so an open that would have asked the
    // user something never passes for a measured pick.
    bool showBox(platform::BoxKind, int, int, std::string_view text) override
    {
        std::fprintf(stderr, "unexpected box: %.*s\n", static_cast<int>(text.size()), text.data());
        std::abort();
    }
    // The remaining hooks answer No or do nothing, so a timed open spends no time on prompts,
    // progress or cursors.
    platform::YesNoAll askYesNoAll(int, int, std::string_view) override { return platform::YesNoAll::No; }
    void progressShow(int, std::string_view, int, int) override {}
    bool progressPoll(int, int) override { return false; }
    void progressHide(int) override {}
    platform::ScreenPoint progressTopLeft(int) override { return {}; }
    void setBusyCursor(bool) override {}
    // Takes the place of a modal loop. The dialog is shown and its pending events are handled
    // first, so the grid has its size before its visible rows are read. Then the search is set and
    // Enter is delivered synchronously to the grid's view. The dialog's own result, as the Enter
    // handling left it, is returned. The dynamic_cast throws std::bad_cast for any dialog other
    // than the action picker form.
    int runModal(QDialog& dialog) override
    {
        auto& page = dynamic_cast<pickers::PickForm<TableId::Action>&>(dialog).currentPage();
        dialog.show();
        // Without this the show's layout events are still queued and VisibleRowCount would read a
        // grid that has no size yet.
        QApplication::processEvents();
        visibleRows = page.grid().VisibleRowCount();
        page.SearchEdit->setText(platform::toQt(search));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key at once, so the pick is made before the dialog is hidden and
        // its result is read.
        QApplication::sendEvent(page.grid().View, &enter);
        dialog.hide();
        return dialog.result();
    }
};

// What an opener is given: the context record and the key searched.
struct Case {
    // Only the fields the opener reads are set: DateWorked for the day case, ProjID and TaskID for
    // the task case.
    storage::TActionRec context;
    std::string search;       // an ActionID in the middle of the list
    // Six columns in the page's ORDER BY order; the direct side binds the grouping columns from
    // its front and the four key columns from the rest.
    std::vector<std::string> searchedRow;  // the searched row's order key
};

// One per office size, built on first use by fixture() and shared by the _Ours, _Direct and _Floor
// runs of that size.
struct Fixture {
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<operations::Operations> operations;
    pickers::PickStates states;
    // Built from operations and states, and declared after them, so it is destroyed before either
    // of them.
    std::unique_ptr<pickers::PickServices> services;
    Case day;   // the busiest day
    Case task;  // the task with the most actions
    // Written by openAndSearch; the _Direct and _Floor runs read one row more than this, and fall
    // back to their own default while it is 0.
    int visibleRows = 0;
    // The raw SQLite handle of the share database, used by every direct statement of this size.
    sqlite3* connection() { return storage->ShareDatabase->connection().connection(); }
};

// Keyed by action count, so each office opens once per process; main clears it while the
// QApplication is still alive.
std::map<std::int64_t, std::unique_ptr<Fixture>> fixtures;

// Only the first result row is fetched, and its first `columns` fields are copied out, so every
// query passed here ends in LIMIT 1.
std::vector<std::string> fetchRow(sqlite3* db, const std::string& sql, int columns)
{
    Statement statement(db, sql);
    Row row;
    statement.fetch(row, columns);
    return std::vector<std::string>(row.begin(), row.begin() + columns);
}

// Builds the storage, operations and services on the first call for a size, then chooses both
// search cases from the database; later calls return the cached fixture.
Fixture& fixture(std::int64_t actions)
{
    // operator[] inserts an empty slot on first use, and that empty slot is what marks a size not
    // yet built.
    auto& slot = fixtures[actions];
    if (slot) return *slot;
    slot = std::make_unique<Fixture>();
    const std::string dir = bench::actionOffice(actions);
    common::Configuration configuration;
    configuration.LoadConfiguration({"SHARE=" + dir}, "/nonexistent/zintu");
    slot->storage = std::make_unique<storage::Storage>(configuration);
    slot->storage->InitDatabases();
    slot->operations = std::make_unique<operations::Operations>(*slot->storage);
    slot->services = std::make_unique<pickers::PickServices>(pickers::PickServices{*slot->operations, slot->states});
    sqlite3* db = slot->connection();
    bench::warmAndSampleActions(db, actions);

    // The date with the most actions; on a tie, whichever row SQLite returns first wins.
    const std::string day =
        fetchRow(db, "SELECT DateWorked FROM Action GROUP BY DateWorked ORDER BY COUNT(*) DESC LIMIT 1", 1)[0];
    slot->day.context.DateWorked = day;
    // The day's middle row in the page's order: time, project, task, action.
    slot->day.searchedRow = fetchRow(
        db,
        "SELECT DateWorked, StartTime, ProjID, TaskID, ActionID, PersonID FROM Action WHERE DateWorked = '" + day +
            "' ORDER BY StartTime, ProjID, TaskID, ActionID, PersonID LIMIT 1 OFFSET "
            "(SELECT COUNT(*) / 2 FROM Action WHERE DateWorked = '" + day + "')",
        6);
    // Column 4 of that select is ActionID. With 1000 actions on the day, OFFSET 500 picks the
    // 501st row in the page's order.
    slot->day.search = slot->day.searchedRow[4];

    // The (ProjID, TaskID) pair with the most actions, the context the ViaSort page is opened on.
    const auto busiest =
        fetchRow(db, "SELECT ProjID, TaskID FROM Action GROUP BY ProjID, TaskID ORDER BY COUNT(*) DESC LIMIT 1", 2);
    slot->task.context.ProjID = busiest[0];
    slot->task.context.TaskID = busiest[1];
    slot->task.searchedRow = fetchRow(
        db,
        "SELECT ProjID, TaskID, DateWorked, StartTime, ActionID, PersonID FROM Action WHERE ProjID = '" + busiest[0] +
            "' AND TaskID = '" + busiest[1] +
            "' ORDER BY DateWorked, StartTime, ActionID, PersonID LIMIT 1 OFFSET "
            "(SELECT COUNT(*) / 2 FROM Action WHERE ProjID = '" + busiest[0] + "' AND TaskID = '" + busiest[1] + "')",
        6);
    // ActionID again, at index 4, because ActionID is the fifth selected column here too.
    slot->task.search = slot->task.searchedRow[4];
    return *slot;
}

using Opener = void (*)(const pickers::PickServices&, const storage::TActionNode*, bool, storage::TActionNode*, bool&,
                        bool&);

// Every iteration runs the whole opener through the seam. `nothing` starts true and is read after
// each call: an open that leaves it true ends the run with an error, and main turns that into a
// failing exit.
void openAndSearch(benchmark::State& state, Fixture& f, const Case& c, Opener open)
{
    PickingSeam seam;
    seam.search = c.search;
    // While `scoped` lives, the opener's dialogs go through `seam`, which is how runModal receives
    // the picker.
    platform::ScopedDialogs scoped(seam);
    // The context node carries only the case's record; `result` is a separate node for the opener
    // to fill with the pick.
    storage::ActionRing context = storage::TheBaseActionRing();
    context->Rec = c.context;
    storage::ActionRing result = storage::TheBaseActionRing();
    bool added = false;
    bool nothing = true;
    for (auto _ : state) {
        open(*f.services, context.get(), false, result.get(), added, nothing);
        if (nothing) {
            state.SkipWithError("nothing picked");
            break;
        }
    }
    // The count from the last iteration is kept for the _Direct and _Floor runs of this size and
    // reported as the rows counter.
    f.visibleRows = seam.visibleRows;
    state.counters["rows"] = seam.visibleRows;
}

// The day page is opened with a context whose DateWorked is the busiest day.
void ActionPickerDay_Ours(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    openAndSearch(state, f, f.day, pickers::PickActionViaDateTime);
}

// The task page is opened with the busiest task's ProjID and TaskID as context.
void ActionPickerTask_Ours(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    openAndSearch(state, f, f.task, pickers::PickActionViaSort);
}

// ---- direct SQLite: the same reads by statements

const std::string joined =
    "SELECT a.*, p.*, t.*, pe.*, pr.*, at.* FROM Action AS a INDEXED BY \"Action.%s\" "
    "LEFT JOIN Period AS pr ON pr.PeriodID = a.DateWorked "
    "LEFT JOIN Proj AS p ON p.ProjID = a.ProjID "
    "LEFT JOIN Task AS t ON t.ProjID = a.ProjID AND t.TaskID = a.TaskID "
    "LEFT JOIN Person AS pe ON pe.PersonID = a.PersonID "
    "LEFT JOIN ActType AS at ON at.ActTypeID = a.ActTypeID ";

// Replaces the one %s of `joined` with the index name. "IdxViaSort" gives INDEXED BY
// "Action.IdxViaSort", which SQLite refuses to prepare if that index is missing.
std::string withIndex(const char* index)
{
    std::string sql = joined;
    sql.replace(sql.find("%s"), 2, index);
    return sql;
}

// Steps through every row and converts each column to text into one reused string, so the cost of
// reading text is counted. Resetting afterwards lets the same prepared statement be bound again in
// the next iteration.
void readAll(const Statement& statement)
{
    sqlite3_stmt* s = statement.get();
    std::string sink;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            // sqlite3_column_bytes is read after sqlite3_column_text, so the length is that of the
            // text form. A NULL column becomes an empty string.
            sink.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
        }
    statement.reset();
    benchmark::DoNotOptimize(sink);
}

// group: the WHERE of the list; order: its ORDER BY; key: the order's
// columns after the group's, compared with the searched row's.
void directReads(benchmark::State& state, Fixture& f, const char* index, const std::string& group,
                 const std::string& order, const std::string& key, const std::vector<std::string>& binds,
                 const std::vector<std::string>& row)
{
    sqlite3* db = f.connection();
    // A grid that showed 25 rows gives 26, the same value used when no _Ours run has recorded a
    // count.
    const int rows = f.visibleRows > 0 ? f.visibleRows + 1 : 26;
    Statement count(db, "SELECT count(*) FROM Action AS a INDEXED BY \"Action." + std::string(index) + "\" WHERE " + group);
    // Counts the rows that sort at or before the searched row, using a row-value comparison of the
    // four key columns against ?11 to ?14.
    Statement countTo(db, "SELECT count(*) FROM Action AS a INDEXED BY \"Action." + std::string(index) + "\" WHERE " +
                              group + " AND " + key + " <= (?11, ?12, ?13, ?14)");
    // The first window of the list, with the parent rows joined as the picker shows them.
    Statement first(db, withIndex(index) + "WHERE " + group + " ORDER BY " + order + " LIMIT " + std::to_string(rows));
    // The window that starts at the searched row, in the same order and with the same size.
    Statement from(db, withIndex(index) + "WHERE " + group + " AND " + key + " >= (?11, ?12, ?13, ?14) ORDER BY " +
                           order + " LIMIT " + std::to_string(rows));
    // Group values take parameters 1 and up, and key values take 11 to 14, so the two numberings
    // never meet. Only statements whose SQL names ?11 to ?14 are bound with the key.
    const auto bindAll = [&](const Statement& s, bool withKey) {
        for (std::size_t i = 0; i < binds.size(); ++i) s.bind(static_cast<int>(i) + 1, binds[i]);
        if (withKey)
            for (int i = 0; i < 4; ++i) s.bind(11 + i, row[static_cast<std::size_t>(row.size() - 4 + i)]);
    };
    // Same order as the picker's reads: list count, first window, count up to the search, list
    // count again, then the window from the searched row.
    for (auto _ : state) {
        bindAll(count, false);
        benchmark::DoNotOptimize(count.count());
        bindAll(first, false);
        readAll(first);
        bindAll(countTo, true);
        benchmark::DoNotOptimize(countTo.count());
        bindAll(count, false);
        benchmark::DoNotOptimize(count.count());
        bindAll(from, true);
        readAll(from);
    }
}

// Grouped by the day in searchedRow[0]; the key is StartTime, ProjID, TaskID and ActionID (entries
// 1 to 4). PersonID is ordered on but is not part of the key.
void ActionPickerDay_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    directReads(state, f, "IdxViaDateTime", "a.DateWorked = ?1",
                "a.DateWorked, a.StartTime, a.ProjID, a.TaskID, a.ActionID, a.PersonID",
                "(a.StartTime, a.ProjID, a.TaskID, a.ActionID)", {f.day.searchedRow[0]},
                {f.day.searchedRow.begin() + 1, f.day.searchedRow.begin() + 5});
}

// Grouped by searchedRow[0] and [1]; the key is DateWorked, StartTime, ActionID and PersonID,
// entries 2 to 5.
void ActionPickerTask_Direct(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    directReads(state, f, "IdxViaSort", "a.ProjID = ?1 AND a.TaskID = ?2",
                "a.ProjID, a.TaskID, a.DateWorked, a.StartTime, a.ActionID, a.PersonID",
                "(a.DateWorked, a.StartTime, a.ActionID, a.PersonID)", {f.task.searchedRow[0], f.task.searchedRow[1]},
                {f.task.searchedRow.begin() + 2, f.task.searchedRow.end()});
}

// ---- the floor: the same dialog shown with the rows of the direct side set
// straight into a model of its grid's view, without the picker's paging,
// search and selection.

// The window read from the searched row, as its grid shows it: the page's
// columns of every row, as texts.
void readShownRows(Fixture& f, const char* index, const std::string& group, const std::string& order,
                   const std::string& key, const std::vector<std::string>& binds, const std::vector<std::string>& row,
                   const std::vector<std::string>& columns, QStandardItemModel& model)
{
    // Builds the from-the-searched-row window, but with only the page's shown columns selected. It
    // runs the list count, then fills `model` with one trimmed Latin-1 text per cell.
    sqlite3* db = f.connection();
    const int rows = f.visibleRows > 0 ? f.visibleRows + 1 : 26;
    std::string shown;
    for (const std::string& column : columns) shown += (shown.empty() ? "" : ", ") + column;
    std::string sql = withIndex(index) + "WHERE " + group + " AND " + key + " >= (?11, ?12, ?13, ?14) ORDER BY " +
                      order + " LIMIT " + std::to_string(rows);
    // Swaps the joined select list for the shown columns, so column c of each result row is
    // columns[c].
    sql.replace(sql.find("a.*, p.*, t.*, pe.*, pr.*, at.*"), std::string_view("a.*, p.*, t.*, pe.*, pr.*, at.*").size(),
                shown);
    // The list count is timed here as well, although its value is discarded.
    Statement count(db, "SELECT count(*) FROM Action AS a INDEXED BY \"Action." + std::string(index) + "\" WHERE " + group);
    Statement from(db, sql);
    for (std::size_t i = 0; i < binds.size(); ++i) {
        count.bind(static_cast<int>(i) + 1, binds[i]);
        from.bind(static_cast<int>(i) + 1, binds[i]);
    }
    for (int i = 0; i < 4; ++i) from.bind(11 + i, row[static_cast<std::size_t>(row.size() - 4 + i)]);
    benchmark::DoNotOptimize(count.count());
    // clear() drops the previous items and headers, and setColumnCount restores the page's width
    // before any row is added.
    model.clear();
    model.setColumnCount(static_cast<int>(columns.size()));
    sqlite3_stmt* s = from.get();
    int r = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            // setItem grows the row count as needed, and the model takes ownership of each new
            // item.
            model.setItem(r, c, new QStandardItem(QString::fromLatin1(text ? text : "").trimmed()));
        }
        ++r;
    }
}

// Each iteration builds a fresh form, turns to the page given by pageIndex, reads rows into a
// local model and puts that model on the page's view. It then shows the form, lets it paint and
// hides it.
void showFloor(benchmark::State& state, Fixture& f, int pageIndex, const std::function<void(QStandardItemModel&)>& read)
{
    for (auto _ : state) {
        pickers::TPickActionForm form(*f.services);
        form.NB->setCurrentIndex(pageIndex);
        QStandardItemModel model;
        read(model);
        QTableView* view = form.currentPage().grid().View;
        view->setModel(&model);
        form.show();
        QApplication::processEvents();
        form.hide();
        // The model was declared after the form, so it is destroyed first at the end of the
        // iteration; detaching it here keeps the view from pointing at a destroyed model.
        view->setModel(nullptr);
    }
}

// The rows are those of the day case, cut down to the seven columns shown on this page.
void ActionPickerDay_Floor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    showFloor(state, f, 0, [&](QStandardItemModel& model) {
        readShownRows(f, "IdxViaDateTime", "a.DateWorked = ?1",
                      "a.DateWorked, a.StartTime, a.ProjID, a.TaskID, a.ActionID, a.PersonID",
                      "(a.StartTime, a.ProjID, a.TaskID, a.ActionID)", {f.day.searchedRow[0]},
                      {f.day.searchedRow.begin() + 1, f.day.searchedRow.begin() + 5},
                      {"a.ProjID", "p.Description", "a.TaskID", "t.Description", "a.ActionID", "a.StartTime",
                       "a.Description"},
                      model);
    });
}

// The rows are those of the task case, cut down to the five columns shown on this page.
void ActionPickerTask_Floor(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    showFloor(state, f, 2, [&](QStandardItemModel& model) {
        readShownRows(f, "IdxViaSort", "a.ProjID = ?1 AND a.TaskID = ?2",
                      "a.ProjID, a.TaskID, a.DateWorked, a.StartTime, a.ActionID, a.PersonID",
                      "(a.DateWorked, a.StartTime, a.ActionID, a.PersonID)",
                      {f.task.searchedRow[0], f.task.searchedRow[1]},
                      {f.task.searchedRow.begin() + 2, f.task.searchedRow.end()},
                      {"a.ActionID", "a.DateWorked", "pr.Desc", "a.StartTime", "a.Description"}, model);
    });
}

// Offices of 100,000 and 1,000,000 actions, reported in milliseconds.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// Each _Ours first: the direct side reads as many rows as its grid showed.
BENCHMARK(ActionPickerDay_Ours)->Apply(sizes);
// Each _Direct or _Floor run follows the _Ours of its size, so it reads the visibleRows that _Ours
// recorded.
BENCHMARK(ActionPickerDay_Direct)->Apply(sizes);
BENCHMARK(ActionPickerTask_Ours)->Apply(sizes);
BENCHMARK(ActionPickerTask_Direct)->Apply(sizes);
BENCHMARK(ActionPickerDay_Floor)->Apply(sizes);
BENCHMARK(ActionPickerTask_Floor)->Apply(sizes);

}  // namespace

int main(int argc, char** argv)
{
    // An offscreen platform is used only when none is already set, so dialogs show without a
    // display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The pickers keep their bounds in the settings: the benchmark's own.
    setenv("XDG_CONFIG_HOME", (bench::dataRoot() + "/config").c_str(), 1);
    // Qt sees only the program name, which leaves every benchmark flag in argc/argv for
    // benchmark::Initialize.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    // Compares each _Ours result with its _Direct and _Floor counterparts under one heading.
    bench::RatioReporter reporter("action picker / direct statements, and / the dialog's floor (ms per open and search)",
                                  "_Ours/", {"_Direct/", "_Floor/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Releases the offices' storage and services before the QApplication on the stack is
    // destroyed.
    fixtures.clear();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
