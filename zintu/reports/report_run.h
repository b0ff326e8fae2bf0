#pragma once
// What every printed report shares: the form state a run reads, its progress
// and cancel, the layout sections and their tab stops, the title, the column
// heading and the page footer; and RSPrint, which runs the chosen report into
// a page store.
#include <cstdint>
#include <string>

#include "platform/report_canvas.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::reports {

// The print manager's choices, as the reports read them.
struct ReportChoice {
    int SelectReportRG = 0;  // 0 Project Hours
    int RG = 0;              // the hours choice
    storage::TProjRec ReportProject{};
    std::string StartDate;  // "YYYYMMDD"
    std::string EndDate;    // "YYYYMMDD"
    std::string SysRecCbo;  // the title line chosen
    bool ShowBillingRates = false;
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
};

// The page foot of every report: "Printed <time> <date>" from 1.0 in and
// "Page n of m" ending at 8.0 in, in Arial 9.
void RSPrintFooter(platform::ReportCanvas& report, const std::string& printedAt);

// Runs the report chosen in SelectReportRG. Views are used for the run only;
// a failure leaves none in use and passes on.
platform::PageStore RSPrint(operations::Operations& operations, const operations::Lookups& lookups,
                            const ReportChoice& choice, ReportProgress& progress,
                            platform::PageOrientation orientation = platform::PageOrientation::Portrait,
                            const platform::PageMargins& unprintable = {0, 0, 0, 0});

// The Project Hours report body.
void PrintProjectHours(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                       ReportProgress& progress);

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
