// The Work Hours Log: the current user's work-related actions between two
// dates, day by day with their descriptions, a page per week with the
// week's work-related hours, and the grand total and weekly averages.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "zintu/operations/identifiers.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/reports/bodies/report_text.h"
#include "zintu/shell/env/configuration.h"

namespace zintu::reports {

namespace {

class WorkHoursLog {
public:
    WorkHoursLog(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                 ReportProgress& progress)
        : run_(run), report_(run.Report), choice_(run.Choice), operations_(operations), lookups_(lookups),
          progress_(progress), person_(choice_.ReportPerson.PersonID.str())
    {
    }

    void print()
    {
        progress_.SetStatus("Generating Work Hours Log");
        ActionReportViews views(operations_);

        run_.SetSection(4);
        run_.PrintReportTitle(PersonReportTitle(choice_, "Work Time Log for ", true));
        run_.PrintColumnHeads();

        // A week line counts all of the person's actions of its week, its
        // days outside the dates too: the walk reads the whole weeks of the
        // first and the last date and sums them as it goes. Dates that make
        // no stretch print no row and need no more than themselves.
        std::string first = choice_.StartDate, last = choice_.EndDate;
        if (!last.empty() && !pelk::StrGreater(first, last)) {
            std::string weekID, weekEnd;
            shell::WeekIdFor(choice_.StartDate, weekEnd, weekID);
            if (const std::string weekStart = pelk::DateXDaysFromDate(weekEnd, -6); pelk::StrGreater(first, weekStart))
                first = weekStart;
            shell::WeekIdFor(choice_.EndDate, weekEnd, weekID);
            if (pelk::StrGreater(weekEnd, last)) last = weekEnd;
        }

        const std::int32_t days = pelk::DaysElapsed(choice_.StartDate, choice_.EndDate);
        const bool whole = WalkActionsByDate(
            operations_, progress_, first, last, days, person_,
            [&](storage::TActionNode& node) { readAction(views, node); },
            [&](storage::TActionNode& node) { printAction(node); }, choice_.EndDate);
        run_.Cancelled = !whole;
        if (run_.Cancelled) {
            run_.NeedLines(3);
            run_.PrintCancelledMark("\t\t\t\t\t\t");
            return;
        }
        // With no row printed there is no week to close.
        if (!prevWeek_.empty()) closeWeek(false);
        printTotals();
    }

private:
    bool inDates(const storage::TActionRec& row) const
    {
        return !pelk::StrGreater(choice_.StartDate, row.DateWorked.view()) &&
               !pelk::StrGreater(row.DateWorked.view(), choice_.EndDate);
    }

    // Inside the batch's read: the person's rows get their parents, and
    // those the log prints their description lines.
    void readAction(ActionReportViews& views, storage::TActionNode& node)
    {
        if (!IsPersonsRow(node.Rec, person_)) return;
        views.JoinParents(node);
        if (inDates(node.Rec) && IsPersonsWorkRow(node, person_))
            descriptions_[&node] = ActionDescriptionTexts(operations_, node.Rec);
    }

    // A week is known by its last day: the week IDs of the December and the
    // January days of a week that crosses the year differ, and the December
    // days' ID names the Saturday a week later. Rows come day by day, so
    // each day's week is worked out once.
    const std::string& weekOf(std::string_view date)
    {
        if (date != weekDate_) {
            weekDate_ = std::string(date);
            std::string weekID;
            shell::WeekIdFor(date, week_, weekID);
        }
        return week_;
    }

    void printAction(storage::TActionNode& node)
    {
        const storage::TActionRec& row = node.Rec;
        if (!IsPersonsRow(row, person_)) return;
        const std::string week = weekOf(row.DateWorked.view());
        weekHours_[week].add(row, node.TaskRec.IsWorkRelated.view() == "Y");
        if (!inDates(row) || !IsPersonsWorkRow(node, person_)) return;
        if (prevWeek_.empty()) prevWeek_ = week;
        if (week != prevWeek_) closeWeek(true);

        if (report_.LinesLeft() < 3) {
            run_.NewPageWithHeads();
            lastDate_.clear();
        }
        std::string date;
        if (lastDate_.empty() || !pelk::StrMatch(row.DateWorked, lastDate_)) {
            // A blank line between days, except directly under a heading.
            if (!run_.HeadsJustPrinted) report_.PrintLn("\t");
            date = pelk::YMDToMDY(row.DateWorked.view());
        }
        const auto read = descriptions_.find(&node);
        const std::vector<std::string> lines = ActionDescriptionLines(
            lookups_, row, nullptr, read == descriptions_.end() ? noLines_ : read->second, wrap_);
        if (read != descriptions_.end()) descriptions_.erase(read);
        report_.PrintLn("\t" + date + "\t" + clockTime(row.StartTime.view()) + "\t" + clockTime(row.StopTime.view()) +
                        "\t" + hoursText(pelk::HHMMToReal(row.TotalHours.view())) + "\t" + "\t" +
                        pelk::Short(row.ProjID) + "\t" + pelk::Short(node.ProjRec.Description) + "\t" +
                        pelk::Short(row.TaskID) + "\t" + pelk::Short(node.TaskRec.Description) + "\t" +
                        (lines.empty() ? std::string() : lines.front()));
        run_.HeadsJustPrinted = false;
        for (std::size_t index = 1; index < lines.size(); ++index) {
            if (report_.LinesLeft() < 2) {
                run_.NewPageWithHeads();
                lastDate_.clear();
            }
            report_.PrintLn("\t\t\t\t\t\t\t\t\t\t" + lines[index]);
        }
        prevWeek_ = week;
        lastDate_ = row.DateWorked.str();
    }

    // The week line of the week last printed, from all of the user's actions
    // of that week; a new page follows unless it is the last week.
    void closeWeek(bool newPage)
    {
        const operations::WeekHours& hours = weekHours_[prevWeek_];
        const double workRelated = hours.workRelated;
        billedSum_ = pelk::RoundTo4Decimal(billedSum_ + hours.billed);
        workSum_ = pelk::RoundTo4Decimal(workSum_ + workRelated);
        run_.NeedLines(3);
        report_.PrintLn("\t");
        report_.SetBold(true);
        report_.PrintLn("\t\t\t\t" + hoursText(workRelated) + "\t" + "\t" + "  Week ending " + pelk::YMDToMDY(prevWeek_));
        report_.SetBold(false);
        report_.PrintLn("\t");
        ++weeks_;
        if (newPage) run_.NewPageWithHeads();
    }

    void printTotals()
    {
        run_.SetSection(4);
        run_.NeedLines(6);
        run_.SetSection(8);
        report_.PrintLn("\t");
        report_.PrintLn("\t\t\t\t" + hoursText(workSum_) + "\t" + "\t" + "  Grand Total");
        report_.PrintLn("\t");
        // No week printed: the averages are 0, not a division by zero.
        const double averageWorked = weeks_ > 0 ? pelk::RoundTo4Decimal(workSum_ / weeks_) : 0;
        const double averageBilled = weeks_ > 0 ? pelk::RoundTo4Decimal(billedSum_ / weeks_) : 0;
        report_.PrintLn("\t\t\t\t" + hoursText(averageWorked) + "\t" + "\t" + "  Weekly Average Worked");
        report_.PrintLn("\t\t\t\t" + hoursText(averageBilled) + "\t" + "\t" + "  Weekly Average Billable");
        run_.SetSection(4);
    }

    ReportRun& run_;
    platform::ReportCanvas& report_;
    const ReportChoice& choice_;
    operations::Operations& operations_;
    const operations::Lookups& lookups_;
    ReportProgress& progress_;
    const std::string person_;
    std::string prevWeek_;  // the last day of the week last printed
    std::string lastDate_;
    std::string weekDate_;  // the day whose week is week_
    std::string week_;
    // The person's hours of each week read, by the week's last day.
    std::map<std::string, operations::WeekHours> weekHours_;
    // The description lines read for the rows of the batch being printed.
    std::unordered_map<const storage::TActionNode*, std::vector<std::string>> descriptions_;
    const std::vector<std::string> noLines_;
    // Descriptions wrap to 27 letters "M" of the report's Arial 10.
    const shell::TextWrap wrap_ = DescriptionWrap(27);
    double billedSum_ = 0;
    double workSum_ = 0;
    int weeks_ = 0;
};

}  // namespace

void PrintWorkHoursLog(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                       ReportProgress& progress)
{
    WorkHoursLog(run, operations, lookups, progress).print();
}

}  // namespace zintu::reports
