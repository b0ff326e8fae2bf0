/*
 * Runs the chosen report body onto a ReportCanvas and holds the layout that the report bodies
 * share. ReportRun keeps the section in force, and each SetSection looks that section up in a
 * table of fonts and tab stops for the report's layout, then resets the canvas's stops to match.
 * PrintColumnHeads prints the layout's underlined heading in section 3 and then restores the
 * caller's section. NewPageWithHeads and NeedLines pair that heading with page breaks. RSPrint
 * sets up the canvas's orientation, margins, header and footer, dispatches on SelectReportRG
 * through ReportBodies, and returns the finished pages.
 */
#include "zintu/reports/bodies/report_run.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zintu::reports {

using platform::BoxBottom;
using platform::BoxLeft;
using platform::BoxNone;
using platform::BoxRight;
using platform::BoxTop;
using platform::ReportCanvas;
using platform::TabJustify;

ReportProgress::~ReportProgress() = default;

// The default ignores the position; only progress classes that override it show it.
void ReportProgress::SetGaugePosition(std::int32_t) {}

ReportRun::ReportRun(ReportCanvas& canvas, const ReportChoice& choice) : Report(canvas), Choice(choice) {}

namespace {

// A stop at a position, or following the previous one (Follows).
constexpr double Follows = -1;
// The first and last cells of a boxed group close its sides, and the middle cell draws only top
// and bottom, so the cells read as one box.
constexpr unsigned LeftTopBottom = BoxLeft | BoxTop | BoxBottom;
constexpr unsigned RightTopBottom = BoxRight | BoxTop | BoxBottom;

// A stop's position, or Follows to place it after the previous one, its alignment, its width, the
// box edges drawn and a shade, which is 20 in the boxed total rows.
struct SectionStop {
    double position;
    TabJustify justify;
    double width;
    unsigned box = BoxNone;
    int shade = 0;
};

// The reports that share one layout: Project Hours, the two time cards, the
// log and the analysis.
enum class Layout { ProjectHours, TimeCard, WorkLog, Analysis };

Layout layoutOf(int report)
{
    // Reports 1 and 2 share the time card layout. Any other value, out of range included, falls to
    // ProjectHours, so SetReportTabs always has a layout.
    switch (report) {
    case 1:
    case 2: return Layout::TimeCard;
    case 3: return Layout::WorkLog;
    case 4: return Layout::Analysis;
    default: return Layout::ProjectHours;
    }
}

struct SectionLayout {
    Layout layout;
    std::vector<int> sections;
    double fontSize;
    std::vector<SectionStop> stops;
};

constexpr auto L = TabJustify::Left;
constexpr auto R = TabJustify::Right;
constexpr auto C = TabJustify::Center;

// Every report's sections and their stops; a section not listed has the
// report's base font and no stops.
const std::vector<SectionLayout>& sectionTable()
{
    // Sections 3 and 4 share one entry, so the heading's stops line up with the body's. Example,
    // Project Hours: date at 1.0 and 0.8 wide; start and stop 0.4 each; hours and billed 0.6 each;
    // a 0.2 gap; description 4.0. Section 8 keeps the same widths and boxes the hours, billed and
    // gap cells.
    static const std::vector<SectionLayout> table = {
        {Layout::ProjectHours, {1}, 12, {{4.5, C, 0}}},
        {Layout::ProjectHours, {2}, 10, {{1.0, L, 1.0}, {Follows, L, 5.0}}},
        {Layout::ProjectHours, {3, 4}, 10,
         {{1.0, L, 0.8}, {Follows, R, 0.4}, {Follows, R, 0.4}, {Follows, R, 0.6}, {Follows, R, 0.6},
          {Follows, R, 0.2}, {Follows, L, 4.0}}},
        {Layout::ProjectHours, {8}, 10,
         {{1.0, L, 0.8}, {Follows, R, 0.4}, {Follows, R, 0.4}, {Follows, R, 0.6, LeftTopBottom, 20},
          {Follows, R, 0.6, BoxTop | BoxBottom, 20}, {Follows, R, 0.2, RightTopBottom, 20}, {Follows, L, 4.0}}},

        {Layout::TimeCard, {1}, 14, {{4.5, C, 0}}},
        {Layout::TimeCard, {3}, 10, {{0.5, L, 1.0}, {Follows, L, 2.0}, {Follows, L, 3.0}, {Follows, R, 0.5}}},
        {Layout::TimeCard, {4}, 10, {{0.5, L, 1.0}, {Follows, L, 5.0}, {Follows, R, 0.5}}},
        {Layout::TimeCard, {8}, 10,
         {{0.5, L, 1.0}, {Follows, L, 5.0}, {Follows, R, 0.5, LeftTopBottom}, {Follows, L, 0.1, RightTopBottom}}},
        {Layout::TimeCard, {9}, 10,
         {{0.5, L, 1.0}, {Follows, R, 5.0}, {Follows, R, 0.5, LeftTopBottom, 20},
          {Follows, L, 0.1, RightTopBottom, 20}}},

        {Layout::WorkLog, {1}, 12, {{6.0, C, 0}}},
        {Layout::WorkLog, {3, 4}, 8,
         {{0.5, L, 0.5}, {Follows, R, 0.4}, {Follows, R, 0.4}, {Follows, R, 0.4}, {Follows, R, 0.1},
          {Follows, L, 0.6}, {Follows, L, 2.2}, {Follows, L, 0.6}, {Follows, L, 2.2}, {Follows, L, 2.5}}},
        {Layout::WorkLog, {8}, 8,
         {{0.5, L, 0.5}, {Follows, R, 0.4}, {Follows, R, 0.4}, {Follows, R, 0.4, LeftTopBottom, 20},
          {Follows, R, 0.1, RightTopBottom, 20}, {Follows, L, 0.6}, {Follows, L, 2.2}, {Follows, L, 0.6},
          {Follows, L, 2.2}, {Follows, L, 2.5}}},

        {Layout::Analysis, {1}, 12, {{4.5, C, 0}}},
        {Layout::Analysis, {3, 4}, 10, {{0.5, L, 3.0}, {Follows, R, 1.5}, {Follows, R, 1.5}, {Follows, R, 1.5}}},
    };
    return table;
}

// Sections with no entry in the table print at this size with no stops.
double baseFontSize(Layout layout) { return layout == Layout::WorkLog ? 8 : 10; }

const char* headingOf(Layout layout)
{
    switch (layout) {
    case Layout::TimeCard: return "\tProject\tCustomer\tDescription\tHours";
    case Layout::WorkLog: return "\tDate\tStart\tStop\tHours\t\tProject\t\tTask\t\tDescription";
    case Layout::Analysis: return "\tProject\tHours\tWork Hours\tAvg Weekly Hrs";
    case Layout::ProjectHours: break;
    }
    // The doubled tab before Description skips the 0.2 gap stop.
    return "\tDate\tStart\tStop\tHours\tBilled\t\tDescription";
}

}  // namespace

void ReportRun::SetReportTabs()
{
    const Layout layout = layoutOf(Choice.SelectReportRG);
    // Clearing the stops and setting the base font first leaves an unlisted section with no stops.
    Report.ClearTabs();
    Report.SetFont("Arial", baseFontSize(layout));
    for (const SectionLayout& section : sectionTable()) {
        if (section.layout != layout ||
            std::find(section.sections.begin(), section.sections.end(), CurrentSection) == section.sections.end())
            continue;
        Report.SetFont("Arial", section.fontSize);
        for (const SectionStop& stop : section.stops) {
            const std::optional<double> position =
                stop.position == Follows ? std::nullopt : std::optional<double>(stop.position);
            Report.SetTab(position, stop.justify, stop.width, stop.box, stop.shade);
        }
        // Only the first entry matching the layout and section is applied.
        return;
    }
}

void ReportRun::SetSection(int section)
{
    // Setting CurrentSection without SetSection would leave the canvas's stops unchanged.
    CurrentSection = section;
    SetReportTabs();
}

void ReportRun::PrintColumnHeads()
{
    const Layout layout = layoutOf(Choice.SelectReportRG);
    const int kept = CurrentSection;
    SetSection(3);
    // Clearing FirstPage makes a later PrintReportTitle start a new page.
    FirstPage = false;
    Report.SetUnderline(true);
    Report.PrintLn(headingOf(layout));
    Report.SetUnderline(false);
    // Time cards add a blank line under the heading.
    if (layout == Layout::TimeCard) Report.PrintLn("\t");
    SetSection(kept);
    HeadsJustPrinted = true;
}

void ReportRun::NewPageWithHeads()
{
    Report.NewPage();
    PrintColumnHeads();
}

void ReportRun::NeedLines(int lines, bool heads)
{
    if (Report.LinesLeft() >= lines) return;
    if (heads) NewPageWithHeads();
    else Report.NewPage();
}

void ReportRun::PrintCancelledMark(std::string_view tabs)
{
    Report.PrintLn("\t");
    Report.PrintLn(std::string(tabs) + "Report cancelled - incomplete");
}

void RSPrintHeader(ReportCanvas&) {}

void RSPrintFooter(ReportCanvas& report, const std::string& printedAt)
{
    // Font, bold, underline and color are reset so the body's last settings don't reach the
    // footer.
    report.ClearTabs();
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

platform::PageOrientation ReportOrientation(int report)
{
    // Only report 3, the Work Hours Log, is landscape.
    return report == 3 ? platform::PageOrientation::Landscape : platform::PageOrientation::Portrait;
}

platform::PageStore RSPrint(operations::Operations& operations, const operations::Lookups& lookups,
                            const ReportChoice& choice, ReportProgress& progress,
                            std::optional<platform::PageOrientation> orientation,
                            const platform::PageMargins& unprintable)
{
    // An orientation passed by the caller overrides the report's own.
    ReportCanvas canvas(orientation.value_or(ReportOrientation(choice.SelectReportRG)));
    // An inch on every side, or the printer's own margin where it is wider.
    canvas.SetMargins({1.0, 1.0, 1.0, 1.0});
    canvas.SetUnprintableMargins(unprintable);
    canvas.RaiseMarginsToUnprintable();
    canvas.SetHeader(RSPrintHeader);
    // The lambda holds choice by reference, so every page prints the same PrintedAt.
    canvas.SetFooter([&choice](ReportCanvas& report) { RSPrintFooter(report, choice.PrintedAt); });
    ReportRun run(canvas, choice);
    run.FirstPage = true;
    run.HeadsJustPrinted = false;
    // An out-of-range SelectReportRG runs no body, and the canvas is finished anyway.
    if (choice.SelectReportRG >= 0 && choice.SelectReportRG < ReportCount)
        ReportBodies[choice.SelectReportRG](run, operations, lookups, progress);
    return std::move(canvas).Finish();
}

}  // namespace zintu::reports
