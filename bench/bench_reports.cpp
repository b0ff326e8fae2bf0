// The Project Hours report of the largest project of the synthetic office,
// and of projects of 5,000 and 20,000 actions (the 100k office with actions
// of other projects copied into its largest one): generating its page store
// and rendering all its pages to PDF, beside reading the same rows in the
// same order by direct SQLite statements. And the time cards of the
// office's last full week, the Work Hours Log and the Hours Analysis of its
// last four weeks, for the system record's default person, each beside the
// same rows read by one SQLite statement with the same parent rows joined.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "bench/action_data.h"
#include "bench/run_times.h"
#include "common/core/configuration.h"
#include "pelk/calendar.h"
#include "platform/report_canvas/report_painter.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/lookups.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/storage/storage.h"

namespace {

using namespace zintu;
using zintu::bench::Row;
using zintu::bench::Statement;

// Constructing an Office opens the office in `dir` and preloads its lookups. It then picks the
// project with the most actions and reads its full record as the Project Hours choice, and works
// out the person and the four-week range used by the other reports.
struct Office {
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<operations::Operations> operations;
    operations::Lookups lookups;
    reports::ReportChoice choice;
    std::int64_t projectRows = 0;
    sqlite3* connection() { return storage->ShareDatabase->connection().connection(); }

    explicit Office(const std::string& dir)
    {
        common::Configuration configuration;
        configuration.LoadConfiguration({"SHARE=" + dir}, "/nonexistent/zintu");
        storage = std::make_unique<storage::Storage>(configuration);
        storage->InitDatabases();
        operations = std::make_unique<operations::Operations>(*storage);
        lookups.PreloadLookups(*operations);
        // ORDER BY 2 sorts by the count column, so the single row is the largest project and its
        // action count.
        Statement largest(connection(), "SELECT ProjID, COUNT(*) FROM Action GROUP BY ProjID ORDER BY 2 DESC LIMIT 1");
        Row row;
        largest.fetch(row, 2);
        storage::ProjRing project = storage::TheBaseProjRing();
        project->Rec.ProjID = row[0];
        {
            // The ViewUse lives only in this block, which spans the fetch of the project record.
            operations::ViewUse use(*operations, operations::ViewId::Proj);
            operations::FetchProj(*operations, project.get());
        }
        choice.ReportProject = project->Rec;
        choice.RG = 3;
        choice.ShowBillingRates = true;
        choice.PrintedAt = "09:15 AM 04/01/2025";
        // The count arrives as text in row[1] and is reported as the rows counter.
        projectRows = std::stoll(row[1]);

        // The person's last four weeks, ending on the last Saturday before
        // the last day worked.
        if (lookups.SystemRecord) person = lookups.SystemRecord->Rec.DefaultPersonID;
        // Reuses `row` for the latest DateWorked of any action.
        Statement last(connection(), "SELECT max(DateWorked) FROM Action");
        last.fetch(row, 1);
        weekEnd = row[0];
        while (pelk::DayOfWeekNumber(weekEnd) != 7) weekEnd = pelk::DateXDaysFromDate(weekEnd, -1);
        // After the loop stops on day number 7, a further week back puts weekEnd 7 to 13 days
        // before the last day worked.
        weekEnd = pelk::DateXDaysFromDate(weekEnd, -7);
        // 27 days back gives an inclusive range of 28 days, four weeks ending on weekEnd.
        monthStart = pelk::DateXDaysFromDate(weekEnd, -27);
        {
            // `person` is empty when there is no system record; the fetch still runs with that
            // empty key.
            operations::ViewUse use(*operations, operations::ViewId::Person);
            storage::PersonRing node = storage::TheBasePersonRing();
            node->Rec.PersonID = person;
            operations::FetchPerson(*operations, node.get());
            personRec = node->Rec;
        }
    }

    // The choices of one of the other reports.
    reports::ReportChoice choiceOf(int report) const
    {
        // Starts from the Project Hours choice and changes only the report selector, the person
        // and the date range.
        reports::ReportChoice other = choice;
        other.SelectReportRG = report;
        other.ReportPerson = personRec;
        other.StartDate = monthStart;
        other.EndDate = weekEnd;
        return other;
    }

    // Filled in the constructor body; members are initialised before that body runs, whatever
    // their place in the class.
    std::string person;
    storage::TPersonRec personRec{};
    std::string weekEnd;
    std::string monthStart;
    // Pairs with PreloadLookups in the constructor.
    ~Office() { lookups.UnloadLookups(); }
};

// Aborts with the statement and SQLite's message on any failure, so a broken generation step never
// leaves a half-made office in use.
void run(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "");
        std::abort();
    }
}

// A copy of the office of `actions` actions whose largest project has
// `projectRows` actions: actions of other projects (with their description
// lines) are copied into it, spread over its tasks, keeping their own dates,
// persons and identifiers. Made once, as the offices are.
std::string projectOffice(std::int64_t actions, std::int64_t projectRows)
{
    const std::string source = zintu::bench::actionOffice(actions);
    const std::string dir = zintu::bench::dataRoot() + "/project-" + std::to_string(projectRows) + "-of-" +
                            std::to_string(actions) + "/";
    std::filesystem::create_directories(dir);
    sqlite3* db = nullptr;
    const auto largest = [&] {
        Statement count(db, "SELECT ProjID, COUNT(*) FROM Action GROUP BY ProjID ORDER BY 2 DESC LIMIT 1");
        Row row;
        count.fetch(row, 2);
        return row;
    };
    // An existing copy is reused only if its largest project already has exactly projectRows
    // actions; otherwise it is rebuilt from the source office.
    if (std::filesystem::exists(dir + "zintu.db")) {
        sqlite3_open(( dir + "zintu.db").c_str(), &db);
        // largest() prepares on `db`, which the lambda captures by reference and so sees as
        // reopened here.
        const bool ready = std::stoll(largest()[1]) == projectRows;
        sqlite3_close(db);
        if (ready) return dir;
    }
    std::fprintf(stderr, "generating %s ...\n", dir.c_str());
    // Starts each rebuild from a fresh copy of the source database.
    std::filesystem::copy_file(source + "zintu.db", dir + "zintu.db", std::filesystem::copy_options::overwrite_existing);
    sqlite3_open((dir + "zintu.db").c_str(), &db);
    const Row project = largest();
    // How many actions are added: a largest project of 1,800 actions with a target of 5,000 gives
    // 3200.
    const std::string add = std::to_string(projectRows - std::stoll(project[1]));
    const std::string p = "'" + project[0] + "'";
    // All the generation steps run in one transaction, so a copy is either complete or not
    // committed.
    run(db, "BEGIN");
    // Numbers the project's tasks 0 to k-1 in TaskID order.
    run(db, "CREATE TEMP TABLE tasks AS SELECT TaskID, ROW_NUMBER() OVER (ORDER BY TaskID) - 1 AS n FROM Task "
            "WHERE ProjID = " + p);
    // Each action of another project goes to the task numbered rowid % k. With 3 tasks, rowid 7
    // goes to task 1, the second. The lowest `add` rowids are taken.
    run(db, "CREATE TEMP TABLE moved AS SELECT a.rowid AS source, t.TaskID AS task FROM Action a JOIN tasks t "
            "ON t.n = a.rowid % (SELECT COUNT(*) FROM tasks) WHERE a.ProjID <> " + p + " ORDER BY a.rowid LIMIT " + add);
    // Copies each moved action's description lines under the project and new task, keeping
    // ActionID, PersonID, LineNumber and Text.
    run(db, "INSERT INTO ActDesc SELECT " + p + ", m.task, d.ActionID, d.PersonID, d.LineNumber, d.Text "
            "FROM moved m JOIN Action a ON a.rowid = m.source JOIN ActDesc d ON d.ProjID = a.ProjID "
            "AND d.TaskID = a.TaskID AND d.ActionID = a.ActionID AND d.PersonID = a.PersonID");
    // Inserts copies while the source rows stay, so the office ends up with `add` more actions
    // than the one it was copied from.
    run(db, "INSERT INTO Action SELECT " + p + ", m.task, a.ActionID, a.PersonID, a.DateWorked, a.StartTime, "
            "a.StopTime, a.Description, a.TotalHours, a.HoursBilled, a.Invoice, a.ActTypeID "
            "FROM moved m JOIN Action a ON a.rowid = m.source");
    run(db, "COMMIT");
    sqlite3_close(db);
    return dir;
}

// The office of `actions` actions; with projectRows, the copy whose largest
// project has that many.
Office& officeOf(std::int64_t actions, std::int64_t projectRows)
{
    // Keyed by (actions, projectRows); a projectRows of 0 means the office as generated.
    static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<Office>> offices;
    auto& office = offices[{actions, projectRows}];
    if (!office)
        office = std::make_unique<Office>(projectRows ? projectOffice(actions, projectRows)
                                                      : zintu::bench::actionOffice(actions));
    return *office;
}

// range(0) is the office size and range(1) the largest project's target, 0 for the generated
// office.
Office& officeOf(const benchmark::State& state) { return officeOf(state.range(0), state.range(1)); }

// Reports nothing and never asks to cancel, so a report always runs to its end.
class NoProgress : public reports::ReportProgress {
public:
    void SetStatus(const std::string&) override {}
    void StartGauge(std::int32_t) override {}
    void AdvanceGauge() override {}
    bool CancelRequested() override { return false; }
};

// Runs the report of office.choice to a page store, with progress ignored.
platform::PageStore generate(Office& office)
{
    NoProgress progress;
    return reports::RSPrint(*office.operations, office.lookups, office.choice, progress);
}

// pages is taken from the last iteration's store.
void BM_ProjectHours_Ours(benchmark::State& state)
{
    Office& office = officeOf(state);
    std::size_t pages = 0;
    for (auto _ : state) pages = generate(office).pages.size();
    state.counters["rows"] = static_cast<double>(office.projectRows);
    state.counters["pages"] = static_cast<double>(pages);
}

// The same rows read directly: the project's actions in date order.
void BM_ProjectHours_Direct(benchmark::State& state)
{
    // The project's actions are read in the report's order, with the project bound as ?1.
    Office& office = officeOf(state);
    Statement walk(office.connection(),
                   "SELECT ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, Description, "
                   "TotalHours, HoursBilled FROM Action WHERE ProjID = ?1 "
                   "ORDER BY DateWorked, StartTime, ProjID, TaskID, ActionID");
    const std::string project = office.choice.ReportProject.ProjID.str();
    for (auto _ : state) {
        sqlite3_reset(walk.get());
        walk.bind(1, project);
        Row row;
        std::int64_t kept = 0;
        // Each row is compared with the project so the rows are used and not optimised away.
        while (walk.fetch(row, 10))
            if (row[0] == project) ++kept;
        benchmark::DoNotOptimize(kept);
    }
}

// The page store is made once, outside the timing, so only the PDF writing is measured. A failed
// write stops the run with an error.
void BM_ProjectHoursPdf_Ours(benchmark::State& state)
{
    Office& office = officeOf(state);
    const platform::PageStore store = generate(office);
    const QString path = QString::fromStdString(zintu::bench::dataRoot() + "/project-hours.pdf");
    for (auto _ : state) {
        if (!platform::WritePageStorePdf(store, path)) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
    }
    state.counters["pages"] = static_cast<double>(store.pages.size());
}

// Same walk as BM_ProjectHours_Direct, registered under a Pdf name so the reporter pairs it with
// the PDF run.
void BM_ProjectHoursPdf_Direct(benchmark::State& state) { BM_ProjectHours_Direct(state); }

// The floors: the part of a report's work that no report logic can avoid,
// done as plainly as it can be. The rows and their description lines are
// read by two statements; every operation of the report's pages (made once,
// before the timing) is recorded into a page store, and every line printed
// in the description column, which the report wraps to its width, is
// measured once with one font-metrics object from one reused string. For
// the PDF, the same page store is drawn by QPdfWriter with the font set
// only where it changes.
constexpr double descriptionColumn = 4.0;

// One page store per (size, target), made on first use and shared by both floors; try_emplace
// inserts an empty store, which `made` says to fill.
const platform::PageStore& storeOf(Office& office, const benchmark::State& state)
{
    static std::map<std::pair<std::int64_t, std::int64_t>, platform::PageStore> stores;
    auto [at, made] = stores.try_emplace({state.range(0), state.range(1)});
    if (made) at->second = generate(office);
    return at->second;
}

// Reads the project's rows, then its description lines. kept adds one per matching row plus the
// length of each line's text, so every read value is used.
void readRowsAndLines(Office& office, const Statement& walk, const Statement& lines)
{
    const std::string project = office.choice.ReportProject.ProjID.str();
    sqlite3_reset(walk.get());
    walk.bind(1, project);
    Row row;
    std::int64_t kept = 0;
    while (walk.fetch(row, 10)) kept += row[0] == project;
    sqlite3_reset(lines.get());
    lines.bind(1, project);
    while (lines.fetch(row, 2)) kept += static_cast<std::int64_t>(row[1].size());
    benchmark::DoNotOptimize(kept);
}

void BM_ProjectHours_Floor(benchmark::State& state)
{
    Office& office = officeOf(state);
    const platform::PageStore& store = storeOf(office, state);
    Statement walk(office.connection(),
                   "SELECT ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, Description, "
                   "TotalHours, HoursBilled FROM Action WHERE ProjID = ?1 "
                   "ORDER BY DateWorked, StartTime, ProjID, TaskID, ActionID");
    Statement lines(office.connection(), "SELECT ActionID, Text FROM ActDesc WHERE ProjID = ?1 "
                                         "ORDER BY ProjID, TaskID, ActionID, PersonID, LineNumber");
    // One metrics object built from the default report font, measuring every description line.
    const QFontMetricsF metrics(platform::ReportQFont(platform::ReportFont{}));
    QString text;
    // Every iteration copies every drawing op of every page into a fresh store as the recording.
    // It measures the width of each text op that sits at the description column.
    for (auto _ : state) {
        readRowsAndLines(office, walk, lines);
        platform::PageStore drawn;
        drawn.pages.reserve(store.pages.size());
        qreal widths = 0;
        for (const platform::ReportPage& page : store.pages) {
            auto& ops = drawn.pages.emplace_back().ops;
            ops.reserve(page.ops.size());
            for (const platform::DrawOp& op : page.ops) {
                // Only ops placed exactly at x = 4.0 are measured.
                if (op.kind == platform::DrawOp::Kind::Text && op.x == descriptionColumn) {
                    // The reused QString is resized and filled byte by byte as Latin-1, without a
                    // new conversion per line.
                    text.resize(static_cast<qsizetype>(op.text.size()));
                    for (std::size_t i = 0; i < op.text.size(); ++i)
                        text[static_cast<qsizetype>(i)] = QChar(static_cast<unsigned char>(op.text[i]));
                    widths += metrics.horizontalAdvance(text);
                }
                ops.push_back(op);
            }
        }
        benchmark::DoNotOptimize(widths);
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["pages"] = static_cast<double>(store.pages.size());
}

// Draws the cached page store straight into a PDF with QPainter, page by page.
void BM_ProjectHoursPdf_Floor(benchmark::State& state)
{
    Office& office = officeOf(state);
    const platform::PageStore& store = storeOf(office, state);
    const QString path = QString::fromStdString(zintu::bench::dataRoot() + "/project-hours-floor.pdf");
    QString text;
    for (auto _ : state) {
        QPdfWriter writer(path);
        // At 600 dpi on a Letter page with no margins, op coordinates are multiplied by dpi, so an
        // op at x = 1.5 lands 900 device units from the left.
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Inch));
        QPainter painter(&writer);
        const double dpi = writer.logicalDpiX();
        std::optional<platform::ReportFont> font;
        bool first = true;
        for (const platform::ReportPage& page : store.pages) {
            // A new page is started before every page except the first, which the writer already
            // has.
            if (!first) writer.newPage();
            first = false;
            for (const platform::DrawOp& op : page.ops) {
                switch (op.kind) {
                case platform::DrawOp::Kind::Text: {
                    // The font and pen change only when an op's font differs from the last one
                    // set.
                    if (!font || !(*font == op.font)) {
                        font = op.font;
                        painter.setFont(platform::ReportQFont(op.font));
                        painter.setPen(QColor(static_cast<QRgb>(op.font.colour)));
                    }
                    text.resize(static_cast<qsizetype>(op.text.size()));
                    for (std::size_t i = 0; i < op.text.size(); ++i)
                        text[static_cast<qsizetype>(i)] = QChar(static_cast<unsigned char>(op.text[i]));
                    // An op without a width gets a box of 20 placed by its justification:
                    // right-justified at x = 3 it spans -17 to 3, centred it spans -7 to 13.
                    const double width = op.width > 0 ? op.width : 20;
                    const double left = op.width > 0 || op.justify == platform::TabJustify::Left ? op.x
                                        : op.justify == platform::TabJustify::Right           ? op.x - width
                                                                                              : op.x - width / 2;
                    // TextDontClip lets text run past its box, and TextSingleLine keeps it on one
                    // line.
                    const int align = Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine |
                                      (op.justify == platform::TabJustify::Left    ? Qt::AlignLeft
                                       : op.justify == platform::TabJustify::Right ? Qt::AlignRight
                                                                                   : Qt::AlignHCenter);
                    painter.drawText(QRectF(left * dpi, op.y * dpi, width * dpi, op.height * dpi), align, text);
                    break;
                }
                case platform::DrawOp::Kind::Line:
                    painter.drawLine(QPointF(op.x * dpi, op.y * dpi), QPointF(op.x2 * dpi, op.y2 * dpi));
                    break;
                case platform::DrawOp::Kind::Shade:
                    painter.fillRect(QRectF(op.x * dpi, op.y * dpi, op.width * dpi, op.height * dpi), Qt::lightGray);
                    break;
                }
            }
        }
        // Ends the painting before the writer goes out of scope at the end of the iteration.
        painter.end();
    }
    state.counters["pages"] = static_cast<double>(store.pages.size());
}

// The other reports: ours, and the same rows of their dates read directly
// with the parent rows they print (and, for the log, the description lines).
struct OtherReport {
    // Used in the registered benchmark names.
    const char* name;
    // Passed to SelectReportRG by choiceOf.
    int report;
    // Whether the direct side also reads each kept action's description lines.
    bool descriptions;
};

// Each entry gets an _Ours and a _Direct benchmark, registered in main.
constexpr OtherReport otherReports[] = {
    {"TimeCardByTask", 1, false},
    {"TimeCardByType", 2, false},
    {"WorkHoursLog", 3, true},
    {"HoursAnalysis", 4, false},
};

void otherReportOurs(benchmark::State& state, const OtherReport& which)
{
    // These reports use only the generated office of the given size.
    Office& office = officeOf(state.range(0), 0);
    const reports::ReportChoice choice = office.choiceOf(which.report);
    NoProgress progress;
    std::size_t pages = 0;
    for (auto _ : state)
        pages = reports::RSPrint(*office.operations, office.lookups, choice, progress).pages.size();
    state.counters["pages"] = static_cast<double>(pages);
}

void otherReportDirect(benchmark::State& state, const OtherReport& which)
{
    Office& office = officeOf(state.range(0), 0);
    const reports::ReportChoice choice = office.choiceOf(which.report);
    // The time cards read one week.
    const std::string first = which.report <= 2 ? pelk::DateXDaysFromDate(office.weekEnd, -6) : office.monthStart;
    // Every action in the date range is read through the date index, with its task, project and
    // action type joined. Three parent descriptions are joined into one column, so each row has
    // twelve columns.
    Statement walk(office.connection(),
                   "SELECT a.PersonID, a.ProjID, a.TaskID, a.ActionID, a.DateWorked, a.StartTime, a.StopTime, "
                   "a.Description, a.TotalHours, t.IsWorkRelated, t.Description, "
                   "p.Description || p.CustID || y.Description FROM Action a INDEXED BY \"Action.IdxViaDateTime\" "
                   "LEFT JOIN Task t ON t.ProjID = a.ProjID AND t.TaskID = a.TaskID "
                   "LEFT JOIN Proj p ON p.ProjID = a.ProjID LEFT JOIN ActType y ON y.ActTypeID = a.ActTypeID "
                   "WHERE a.DateWorked >= ?1 AND a.DateWorked <= ?2 "
                   "ORDER BY a.DateWorked, a.StartTime, a.ProjID, a.TaskID, a.ActionID");
    Statement lines(office.connection(),
                    "SELECT Text FROM ActDesc WHERE ProjID = ?1 AND TaskID = ?2 AND ActionID = ?3 AND PersonID = ?4 "
                    "ORDER BY LineNumber");
    for (auto _ : state) {
        sqlite3_reset(walk.get());
        walk.bind(1, first);
        walk.bind(2, choice.EndDate);
        Row row;
        std::int64_t kept = 0;
        while (walk.fetch(row, 12)) {
            // Keeps only the office person's actions whose task has IsWorkRelated, column 9, equal
            // to "Y".
            if (row[0] != office.person || row[9] != "Y") continue;
            ++kept;
            if (!which.descriptions) continue;
            // One lookup per kept action, keyed by its project, task, action and person.
            sqlite3_reset(lines.get());
            lines.bind(1, row[1]);
            lines.bind(2, row[2]);
            lines.bind(3, row[3]);
            lines.bind(4, row[0]);
            Row text;
            while (lines.fetch(text, 1)) ++kept;
        }
        benchmark::DoNotOptimize(kept);
    }
}

// Office size, then the largest project's actions (0: as generated).
#define ZINTU_REPORT_SIZES                                                                                             \
    ->Args({100000, 0})->Args({1000000, 0})->Args({100000, 5000})->Args({100000, 20000})                              \
        ->Unit(benchmark::kMillisecond)->Iterations(zintu::bench::sized(3, 1))
// Registers the Project Hours benchmarks for the four (size, target) pairs defined just above.
BENCHMARK(BM_ProjectHours_Ours) ZINTU_REPORT_SIZES;
BENCHMARK(BM_ProjectHours_Direct) ZINTU_REPORT_SIZES;
BENCHMARK(BM_ProjectHoursPdf_Ours) ZINTU_REPORT_SIZES;
BENCHMARK(BM_ProjectHoursPdf_Direct) ZINTU_REPORT_SIZES;
BENCHMARK(BM_ProjectHours_Floor) ZINTU_REPORT_SIZES;
BENCHMARK(BM_ProjectHoursPdf_Floor) ZINTU_REPORT_SIZES;

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication gets argc by reference before benchmark::Initialize sees the arguments.
    QGuiApplication app(argc, argv);
    // Registers, at run time, a BM_<name>_Ours and a BM_<name>_Direct for each report. Each is
    // bound to its table entry and runs on both office sizes.
    for (const OtherReport& which : otherReports) {
        for (const auto& [side, body] : {std::pair{"_Ours", &otherReportOurs}, std::pair{"_Direct", &otherReportDirect}})
            benchmark::RegisterBenchmark((std::string("BM_") + which.name + side).c_str(), body, which)
                ->Arg(100000)
                ->Arg(1000000)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(zintu::bench::sized(3, 1));
    }
    benchmark::Initialize(&argc, argv);
    // Compares each _Ours result with its _Direct and _Floor counterparts; the other reports have
    // no _Floor.
    zintu::bench::RatioReporter reporter("Reports / direct SQLite walk, and / drawing floor (ms)", "_Ours/",
                                         {"_Direct/", "_Floor/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failures() == 0 ? 0 : 1;
}
