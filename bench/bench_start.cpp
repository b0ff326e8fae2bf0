// The main program's start and its day moves, offscreen, over offices of
// 100k and 1M actions whose last day is today:
// - Start: from nothing to the Actions page showing today's actions of the
//   current user with the day's and the week's totals (configuration,
//   storage, lookups, the main window shown and its first load), without the
//   splash's wait; beside direct SQLite statements that read the same
//   lookups, the day's rows with their project and task, and the week's hours.
// - StartWithSplash: the same with the splash shown, beside the bare splash
//   delay (the whole-second clock moving on two); the difference is the time
//   the person waits beyond the splash.
// - NextDay: F7, one day on, with the week's totals; beside the same rows and
//   sums read directly.
// Data directories are generated once into bench-data/ under the working
// directory (or ZINTU_BENCH_DATA) and kept while their last day is today.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>

#include "bench/action_data.h"
#include "bench/run_times.h"
#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "tests/support/window_run.h"
#include "zintu/shell/main_window/actions_page.h"

namespace {

using namespace zintu;
using bench::Statement;

struct Office {
    std::string dir;
    std::string user;  // the person with the most actions today
};

// An office of this many actions ending today, generated once a day.
const Office& office(std::int64_t actions)
{
    static std::map<std::int64_t, Office> offices;
    auto found = offices.find(actions);
    if (found != offices.end()) return found->second;
    const std::string today = pelk::DateStringYYYYMMDD();
    tools::OfficeSize size;
    size.seed = 1;
    size.persons = actions >= 1000000 ? 100 : 40;
    size.years = actions >= 1000000 ? 10 : 3;
    size.lastYear = std::stoi(today.substr(0, 4));
    size.lastDate = today;
    size.actions = actions;
    Office made;
    made.dir = bench::generatedOffice("start-" + std::to_string(actions) + "-" + today, size);
    sqlite3* db = nullptr;
    sqlite3_open_v2((made.dir + "zintu.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    {
        Statement busiest(db, "SELECT PersonID FROM Action WHERE DateWorked = '" + today +
                                  "' GROUP BY PersonID ORDER BY count(*) DESC, PersonID LIMIT 1");
        bench::Row row;
        if (busiest.fetch(row, 1)) made.user = row[0];
        bench::warmAndSampleActions(db, actions);
    }
    sqlite3_close_v2(db);
    return offices.emplace(actions, made).first->second;
}

// One run of the program up to its Actions page showing the day's rows and
// the week's totals.
struct Run {
    Run(const Office& office, bool splash) : run(office.dir, {"USER=" + office.user})
    {
        shell::TMainForm& window = run.open(splash);
        // The first load is queued once the window is up; a slow build
        // (the sanitizers' smoke run) may take a while.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!loaded(window) && std::chrono::steady_clock::now() < deadline) QApplication::processEvents();
        if (!loaded(window)) {
            std::fprintf(stderr, "the Actions page of %s never showed the day's rows\n", office.dir.c_str());
            std::abort();
        }
    }
    static bool loaded(const shell::TMainForm& window)
    {
        return window.Shown && window.Actions->ActivityDG->rowsOfDay().memberCount() > 0 &&
               !window.Actions->WeeklyHoursLabel->text().isEmpty();
    }
    testing::WindowRun run;
};

void Start_Ours(benchmark::State& state)
{
    const Office& o = office(state.range(0));
    int rows = 0;
    for (auto _ : state) {
        Run run(o, false);
        rows = run.run.window()->Actions->ActivityDG->rowsOfDay().memberCount();
    }
    state.counters["rows"] = rows;
}

void StartWithSplash_Ours(benchmark::State& state)
{
    const Office& o = office(state.range(0));
    for (auto _ : state) Run run(o, true);
}

// What the splash waits for by itself: the whole-second clock moving on two.
void StartWithSplash_Bare(benchmark::State& state)
{
    office(state.range(0));
    for (auto _ : state) {
        const std::int32_t start = pelk::RealTime();
        while (pelk::RealTime() < start + 2) QApplication::processEvents();
    }
}

// ---- direct statements: the lookups, the day's rows with their parents,
// and the week's sums

struct Direct {
    explicit Direct(const Office& office)
    {
        sqlite3_open_v2((office.dir + "zintu.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        user = office.user;
    }
    ~Direct() { sqlite3_close_v2(db); }

    // Every column of every row of a statement's result.
    static int readAll(const Statement& statement)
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
        }
        statement.reset();
        benchmark::DoNotOptimize(sink);
        return n;
    }

    // The day's rows of the user and the week's hours.
    int showDay(const std::string& day)
    {
        Statement rows(db, "SELECT a.*, p.*, t.* FROM Action AS a INDEXED BY \"Action.IdxViaDateTime\" "
                           "LEFT JOIN Proj AS p ON p.ProjID = a.ProjID "
                           "LEFT JOIN Task AS t ON t.ProjID = a.ProjID AND t.TaskID = a.TaskID "
                           "WHERE a.DateWorked = ?1 AND a.PersonID = ?2 "
                           "ORDER BY a.DateWorked, a.StartTime, a.ProjID, a.TaskID, a.ActionID, a.PersonID");
        rows.bind(1, day);
        rows.bind(2, user);
        const int n = readAll(rows);
        std::string last;
        std::string weekID;
        pelk::DLLWeekIDForDate(day, last, 7, weekID);
        const std::string first = pelk::TDateTimeToPeriod(pelk::PeriodToTDateTime(last) - 6);
        Statement sum(db, "SELECT a.TotalHours, a.HoursBilled, t.IsWorkRelated FROM Action a LEFT JOIN Task t "
                          "ON t.ProjID = a.ProjID AND t.TaskID = a.TaskID WHERE a.DateWorked BETWEEN ?1 AND ?2 "
                          "AND a.PersonID = ?3");
        sum.bind(1, first);
        sum.bind(2, last);
        sum.bind(3, user);
        double total = 0, billed = 0, work = 0;
        bench::Row row;
        while (sum.fetch(row, 3)) {
            const double hours = pelk::HHMMToReal(row[0]);
            total += hours;
            billed += pelk::HHMMToReal(row[1]);
            if (row[2] == "Y") work += hours;
        }
        benchmark::DoNotOptimize(total + billed + work);
        return n;
    }

    sqlite3* db = nullptr;
    std::string user;
};

void Start_Direct(benchmark::State& state)
{
    const Office& o = office(state.range(0));
    int rows = 0;
    for (auto _ : state) {
        Direct direct(o);
        for (const char* lookup : {"SELECT * FROM SysRec WHERE SysRecID = 'S'", "SELECT * FROM ActType",
                                   "SELECT * FROM Person", "SELECT * FROM PrjCls", "SELECT * FROM ProjStat",
                                   "SELECT * FROM TaskStat", "SELECT * FROM TaskType"})
            Direct::readAll(Statement(direct.db, lookup));
        rows = direct.showDay(pelk::DateStringYYYYMMDD());
    }
    state.counters["rows"] = rows;
}

// ---- F7: one day on, with the week's totals

void NextDay_Ours(benchmark::State& state)
{
    const Office& o = office(state.range(0));
    Run run(o, false);
    shell::ActionsPage& page = *run.run.window()->Actions;
    const std::string today = pelk::DateStringYYYYMMDD();
    for (auto _ : state) {
        // From the day before today to today, so each move shows a full day.
        state.PauseTiming();
        page.setDay(pelk::DateXDaysFromDate(today, -1));
        state.ResumeTiming();
        page.ActivityDGNextTitleDateWorkedSBClick();
    }
    if (page.DayShown() != today) std::abort();
}

void NextDay_Direct(benchmark::State& state)
{
    const Office& o = office(state.range(0));
    Direct direct(o);
    const std::string today = pelk::DateStringYYYYMMDD();
    for (auto _ : state) benchmark::DoNotOptimize(direct.showDay(today));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(Start_Ours)->Apply(sizes);
BENCHMARK(Start_Direct)->Apply(sizes);
BENCHMARK(StartWithSplash_Ours)->Apply(sizes)->Iterations(zintu::bench::sized(3, 1));
BENCHMARK(StartWithSplash_Bare)->Apply(sizes)->Iterations(zintu::bench::sized(3, 1));
BENCHMARK(NextDay_Ours)->Apply(sizes);
BENCHMARK(NextDay_Direct)->Apply(sizes);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    // Layouts of a person's own runs stay out of the figures.
    const QString settings = QDir::tempPath() + "/zintu-bench-start-settings";
    QDir(settings).removeRecursively();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("start / direct statements and bare splash (ms per iteration)", "_Ours/",
                                  {"_Direct/", "_Bare/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
