/*
 * Produces one printed report. RSPrint sets up a canvas with the unprintable margins and a footer
 * hook, wraps it in a ReportRun, passes that to the report body chosen by SelectReportRG, and
 * returns the finished page store. ReportRun holds the layout section in force. SetSection stores
 * the section and SetReportTabs rebuilds the font and tab stops for it. The column-heading printer
 * switches to its own section and then restores the kept one, so a body can call it partway
 * through without losing its stops.
 */
#include "zintu/reports/report_run.h"

#include <algorithm>

namespace zintu::reports {

using platform::BoxBottom;
using platform::BoxLeft;
using platform::BoxNone;
using platform::BoxRight;
using platform::BoxTop;
using platform::ReportCanvas;
using platform::TabJustify;

ReportProgress::~ReportProgress() = default;

ReportRun::ReportRun(ReportCanvas& canvas, const ReportChoice& choice) : Report(canvas), Choice(choice) {}

namespace {

// The body stops of Project Hours; the boxed total line differs only in the
// borders and shade of the hours, billed and spacer stops.
void projectHoursBodyTabs(ReportCanvas& report, bool boxed)
{
    // Only the boxed total line is shaded, at 20; the ordinary body lines use 0.
    const int shade = boxed ? 20 : 0;
    report.SetTab(1.0, TabJustify::Left, 0.8);
    report.SetTab(std::nullopt, TabJustify::Right, 0.4);
    report.SetTab(std::nullopt, TabJustify::Right, 0.4);
    report.SetTab(std::nullopt, TabJustify::Right, 0.6, boxed ? BoxLeft | BoxTop | BoxBottom : BoxNone, shade);
    report.SetTab(std::nullopt, TabJustify::Right, 0.6, boxed ? BoxTop | BoxBottom : BoxNone, shade);
    report.SetTab(std::nullopt, TabJustify::Right, 0.2, boxed ? BoxRight | BoxTop | BoxBottom : BoxNone, shade);
    report.SetTab(std::nullopt, TabJustify::Left, 4.0);
}

}  // namespace

void ReportRun::SetReportTabs()
{
    // The stops are rebuilt from nothing on every section change, and the base font is reset
    // before a section may raise it (section 1 sets 12).
    Report.ClearTabs();
    Report.SetFont("Arial", 10);
    // Sections 3 and 4 share the unboxed Project Hours stops and section 8 takes the boxed ones.
    // Any other section keeps the base font with no stops.
    switch (CurrentSection) {
    case 1:
        Report.SetFont("Arial", 12);
        Report.SetTab(4.5, TabJustify::Center, 0);
        break;
    case 2:
        Report.SetTab(1.0, TabJustify::Left, 1.0);
        Report.SetTab(std::nullopt, TabJustify::Left, 5.0);
        break;
    case 3:
    case 4: projectHoursBodyTabs(Report, false); break;
    case 8: projectHoursBodyTabs(Report, true); break;
    default: break;
    }
}

void ReportRun::SetSection(int section)
{
    CurrentSection = section;
    SetReportTabs();
}

void ReportRun::PrintColumnHeads()
{
    // The heading always uses section 3's stops, whatever section the caller is in, and the
    // caller's section is restored afterwards.
    const int kept = CurrentSection;
    SetSection(3);
    // Clearing FirstPage means that a later PrintReportTitle starts a new page instead of sharing
    // this one.
    FirstPage = false;
    Report.SetUnderline(true);
    Report.PrintLn("\tDate\tStart\tStop\tHours\tBilled\t\tDescription");
    Report.SetUnderline(false);
    SetSection(kept);
    HeadsJustPrinted = true;
}

void ReportRun::NewPageWithHeads()
{
    Report.NewPage();
    PrintColumnHeads();
}

void RSPrintFooter(ReportCanvas& report, const std::string& printedAt)
{
    report.ClearTabs();
    // The footer resets font, bold, underline and colour so that it does not inherit whatever
    // style the body left in force.
    report.GotoSectionBottom();
    report.SetFont("Arial", 9);
    report.SetBold(false);
    report.SetUnderline(false);
    report.SetFontColor(0x000000);
    report.PrintLeft("Printed " + printedAt, 1.0);
    report.PrintRight("Page " + std::string(ReportCanvas::PageNumberPlaceholder) + " of " +
                          std::string(ReportCanvas::PageCountPlaceholder),
                      8.0);
}

platform::PageStore RSPrint(operations::Operations& operations, const operations::Lookups& lookups,
                            const ReportChoice& choice, ReportProgress& progress,
                            platform::PageOrientation orientation, const platform::PageMargins& unprintable)
{
    ReportCanvas canvas(orientation);
    canvas.SetUnprintableMargins(unprintable);
    canvas.RaiseMarginsToUnprintable();
    // The lambda holds choice by reference; that reference stays valid for the whole of RSPrint,
    // where Finish runs.
    canvas.SetFooter([&choice](ReportCanvas& report) { RSPrintFooter(report, choice.PrintedAt); });
    ReportRun run(canvas, choice);
    // A fresh run starts on its first page, so the first title does not begin a new page.
    run.FirstPage = true;
    run.HeadsJustPrinted = false;
    // Only 0 prints a body; any other value returns what Finish makes of an empty canvas.
    switch (choice.SelectReportRG) {
    case 0: PrintProjectHours(run, operations, lookups, progress); break;
    default: break;
    }
    return canvas.Finish();
}

}  // namespace zintu::reports
