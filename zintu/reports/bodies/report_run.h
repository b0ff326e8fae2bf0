#pragma once
// What every printed report shares: the form state a run reads, its progress
// and cancel, the layout sections and their tab stops, the title, the column
// heading and the page footer; and RSPrint, which runs the chosen report into
// a page store.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/report_canvas/report_canvas.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::reports {

// The print manager's choices, as the reports read them.
struct ReportChoice {
    // 0 Project Hours, 1 Time Card by Task, 2 Time Card by Type, 3 Work
    // Hours Log, 4 Hours Analysis.
    int SelectReportRG = 0;
    int RG = 0;              // the hours choice
    storage::TProjRec ReportProject{};
    std::string StartDate;  // "YYYYMMDD"
    std::string EndDate;    // "YYYYMMDD"
    std::string SysRecCbo;  // the title line chosen
    bool ShowBillingRates = false;
    bool WorkRelatedOnly = true;
    // The current user, whose hours the time cards, the log and the analysis
    // list and whose Name their titles print.
    storage::TPersonRec ReportPerson{};
    // "HH:MM AM MM/DD/YYYY" of the footer's "Printed " line; the caller
    // takes it from the clock once per run.
    std::string PrintedAt;
};

// The print manager's status label, gauge and Cancel, seen from a run.
class ReportProgress {
public:
    virtual ~ReportProgress();
    virtual void SetStatus(const std::string& text) = 0;
    // A maximum below 0 is shown as 0.
    virtual void StartGauge(std::int32_t maximum) = 0;
    virtual void AdvanceGauge() = 0;
    // Reports that count days set the gauge instead of advancing it.
    virtual void SetGaugePosition(std::int32_t position);
    // Polled before each row; may let pending window messages run.
    virtual bool CancelRequested() = 0;
};

// The state of one run: the canvas and the layout section in force.
class ReportRun {
public:
    ReportRun(platform::ReportCanvas& canvas, const ReportChoice& choice);

    platform::ReportCanvas& Report;
    const ReportChoice& Choice;
    int CurrentSection = 4;
    bool FirstPage = true;
    bool HeadsJustPrinted = false;
    bool Cancelled = false;

    // Clears the stops, sets the base font and the stops of CurrentSection.
    void SetReportTabs();
    void SetSection(int section);
    // Title lines in section 1, the first bold; a new page unless it is the first.
    template <class Lines>
    void PrintReportTitle(const Lines& lines);
    void PrintColumnHeads();
    void NewPageWithHeads();
    // Ends the page when fewer than `lines` lines are left; the heading is
    // printed again on the new page when asked.
    void NeedLines(int lines, bool heads = true);
    // The footer prints on the page's last line, so that line is never free:
    // a group of n lines needs n + FooterLines left.
    static constexpr int FooterLines = 1;
    // A stopped run must not pass for a whole one: this line takes the place
    // of its totals, its text in the cell after `tabs`.
    void PrintCancelledMark(std::string_view tabs);
};

// The page head of every report: nothing is printed there.
void RSPrintHeader(platform::ReportCanvas& report);

// The page foot of every report: "Printed <time> <date>" from 1.0 in and
// "Page n of m" ending at 8.0 in, in Arial 9.
void RSPrintFooter(platform::ReportCanvas& report, const std::string& printedAt);

// The page orientation of a report: the Work Hours Log is landscape.
platform::PageOrientation ReportOrientation(int report);

// Runs the report chosen in SelectReportRG, on pages of the orientation
// given or else the report's own. Views are used for the run only; a failure
// leaves none in use and passes on.
platform::PageStore RSPrint(operations::Operations& operations, const operations::Lookups& lookups,
                            const ReportChoice& choice, ReportProgress& progress,
                            std::optional<platform::PageOrientation> orientation = std::nullopt,
                            const platform::PageMargins& unprintable = {0, 0, 0, 0});

// The report bodies, one entry of the same shape each; ReportBodies holds
// them by their index in SelectReportRG.
using ReportBody = void (*)(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                            ReportProgress& progress);
void PrintProjectHours(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                       ReportProgress& progress);
void PrintTimeCardByTask(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                         ReportProgress& progress);
void PrintTimeCardByType(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                         ReportProgress& progress);
void PrintWorkHoursLog(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                       ReportProgress& progress);
void PrintHoursAnalysis(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                        ReportProgress& progress);
inline constexpr ReportBody ReportBodies[] = {PrintProjectHours, PrintTimeCardByTask, PrintTimeCardByType,
                                              PrintWorkHoursLog, PrintHoursAnalysis};
inline constexpr int ReportCount = static_cast<int>(std::size(ReportBodies));

template <class Lines>
void ReportRun::PrintReportTitle(const Lines& lines)
{
    const int kept = CurrentSection;
    SetSection(1);
    if (!FirstPage) Report.NewPage();
    FirstPage = false;
    bool first = true;
    for (const std::string& line : lines) {
        Report.SetBold(first);
        Report.PrintLn(line);
        first = false;
    }
    Report.SetBold(false);
    SetSection(kept);
}

}  // namespace zintu::reports
