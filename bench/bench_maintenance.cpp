// The maintenance program's whole-table work on the Action table of the
// generated offices (restructure, rebuild, export, import), each beside the
// same work done by direct SQLite statements in the same run: the same
// export file written, the same rows copied or read in, the same indexes
// built, in one transaction. Every run works on a fresh copy of the office's
// database, made outside the timing.
//
// Restructure and Rebuild also run through the window (`_Window`), with a
// probe that says how live it stays: `gap_ms`, the longest time the window
// went without repainting a button that a moving pointer asks to repaint
// every 10 ms, and `still_ms`, the longest time the gauge stood at one value.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "action_data.h"
#include "common/core/configuration.h"
#include "dravel/operations/operations.h"
#include "dravel/operations/password.h"
#include "dravel/window/main_form.h"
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
    bench::copyDatabaseToDisk(office + "zintu.db", dir);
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

// Answers Yes to the run's question, and stops the program at an error box.
class WindowDialogs final : public platform::SilentDialogs {
public:
    bool showBox(platform::BoxKind kind, int x, int y, std::string_view text) override
    {
        if (kind == platform::BoxKind::Error) {
            std::fprintf(stderr, "error box: %.*s\n", static_cast<int>(text.size()), text.data());
            std::abort();
        }
        if (kind == platform::BoxKind::Info) lastInfo.assign(text);
        return kind == platform::BoxKind::Confirm || SilentDialogs::showBox(kind, x, y, text);
    }
    std::string lastInfo;
};

// Watches a running window: a pointer moving over its Abort button asks for
// a repaint every 10 ms; the longest wait between two paints, and between
// two values of the gauge, while the run goes on.
class LiveProbe : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    explicit LiveProbe(dravel::TMainForm& window) : window_(window)
    {
        window_.AbortButton->installEventFilter(this);
        connect(window_.Gauge, &QProgressBar::valueChanged, this, [this](int) { gaugeMoved(); });
        connect(&hover_, &QTimer::timeout, this, [this] { window_.AbortButton->update(); });
        hover_.start(10);
    }
    ~LiveProbe() override { window_.AbortButton->removeEventFilter(this); }
    void start()
    {
        lastPaint_ = lastMove_ = Clock::now();
        watching_ = true;
    }
    void stop()
    {
        const Clock::time_point now = Clock::now();
        longest(stillMs, lastMove_, now);
        longest(gapMs, lastPaint_, now);
        watching_ = false;
    }
    double gapMs = 0;
    double stillMs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watching_ && event->type() == QEvent::Paint) {
            const Clock::time_point now = Clock::now();
            longest(gapMs, lastPaint_, now);
            lastPaint_ = now;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void longest(double& figure, Clock::time_point since, Clock::time_point now)
    {
        figure = std::max(figure, std::chrono::duration<double, std::milli>(now - since).count());
    }
    void gaugeMoved()
    {
        if (!watching_) return;
        const Clock::time_point now = Clock::now();
        longest(stillMs, lastMove_, now);
        lastMove_ = now;
    }
    dravel::TMainForm& window_;
    QTimer hover_;
    bool watching_ = false;
    Clock::time_point lastPaint_;
    Clock::time_point lastMove_;
};

// Runs a command of the window over the Action table of a fresh copy.
void runInWindow(benchmark::State& state, std::string (*prepare)(std::int64_t), dravel::Command command,
                 const char* complete)
{
    const std::string settings = QDir::tempPath().toStdString() + "/zintu-bench-maintenance-" + std::to_string(::getpid());
    fs::create_directories(settings);
    dravel::MaintenancePassword password(settings + "/Zintu.ini");
    password.set("ABCDEFGH");
    password.AcceptEntry("ABCDEFGH");
    WindowDialogs dialogs;
    const platform::ScopedDialogs seam(dialogs);
    double gapMs = 0;
    double stillMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        common::Configuration configuration;
        configuration.setShareDir(prepare(state.range(0)));
        dravel::TMainForm window(configuration, password, dravel::TMainForm::Options{0});
        window.show();
        QApplication::processEvents();
        for (dravel::TTableNode* node = window.TableRing()->next; node != window.TableRing(); node = node->next)
            node->selected = node->tableNumber == static_cast<int>(schema::TableId::Action);
        LiveProbe probe(window);
        state.ResumeTiming();
        probe.start();
        window.RunCommand(command);
        probe.stop();
        state.PauseTiming();
        if (dialogs.lastInfo != complete) {
            state.SkipWithError(("the run ended with: " + dialogs.lastInfo).c_str());
            break;
        }
        gapMs = std::max(gapMs, probe.gapMs);
        stillMs = std::max(stillMs, probe.stillMs);
        state.ResumeTiming();
    }
    fs::remove_all(settings);
    state.counters["gap_ms"] = gapMs;
    state.counters["still_ms"] = stillMs;
}

void Restructure_Window(benchmark::State& state)
{
    runInWindow(state, restructureCopy, dravel::Command::Restructure, "Table Restructure Process Complete.");
}

void Rebuild_Window(benchmark::State& state)
{
    runInWindow(state, rebuildCopy, dravel::Command::Rebuild, "Rebuild Process Complete.");
}

// A smoke run goes through each once.
const int repetitions = static_cast<int>(bench::sized(3, 1));
// The CPU column counts every thread of the process: a window's run does
// its long statements on a helper thread.
#define MAINTENANCE_BENCHMARK(name)                                                                   \
    BENCHMARK(name)->Arg(million)->Iterations(1)->Repetitions(repetitions)->Unit(benchmark::kMillisecond) \
        ->UseRealTime()                                                                               \
        ->MeasureProcessCPUTime()

MAINTENANCE_BENCHMARK(Restructure_Ours);
MAINTENANCE_BENCHMARK(Restructure_Direct);
MAINTENANCE_BENCHMARK(Restructure_Window);
MAINTENANCE_BENCHMARK(Rebuild_Ours);
MAINTENANCE_BENCHMARK(Rebuild_Direct);
MAINTENANCE_BENCHMARK(Rebuild_Window);
MAINTENANCE_BENCHMARK(Export_Ours);
MAINTENANCE_BENCHMARK(Export_Direct);
MAINTENANCE_BENCHMARK(Import_Ours);
MAINTENANCE_BENCHMARK(Import_Direct);

// The operations beside direct SQLite, and the window's runs beside both.
class MaintenanceReporter : public bench::RunTimesReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatios("maintenance / direct SQLite (ms, median)", "_Ours/", {"_Direct/"});
        printRatios("window's run / direct SQLite and operation (ms, median)", "_Window/", {"_Direct/", "_Ours/"});
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    // The maintenance operations report a failure by an error box.
    bench::ErrorBoxesEndTheRun boxes;
    const platform::ScopedDialogs seam(boxes);
    MaintenanceReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
