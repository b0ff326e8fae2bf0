// Time Card by Task and Time Card by Type: the current user's work-related
// hours of one week, per project, split by task or by action type.
#include <algorithm>
#include <string>
#include <vector>

#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/strings.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/reports/bodies/report_text.h"
#include "zintu/shell/env/configuration.h"

namespace zintu::reports {

namespace {

// One of the person's work-related actions of the week, its TotalHours converted to decimal hours
// once so each later sum reads the number.
struct CollectedAction {
    storage::TActionRec row;
    double hours = 0;
};

// Builds one week's time card in two phases: collect walks the week's actions and keeps the
// person's work rows plus the distinct projects, tasks and action types they name, each sorted;
// printProjects then prints a block per project, split by task or by type as byType_ says. The
// sums read actions_, so collect must run before printing, and print does both in that order.
class TimeCard {
public:
    TimeCard(ReportRun& run, operations::Operations& operations, ReportProgress& progress, bool byType)
        : run_(run), report_(run.Report), choice_(run.Choice), operations_(operations), progress_(progress),
          byType_(byType)
    {
    }

    void print()
    {
        progress_.SetStatus("Generating Time Card Summary Report");
        ActionReportViews views(operations_);

        std::string weekID;
        // WeekIdFor sets weekEnd_ to the last day of the end date's week; going six days back
        // gives the seven days of that week, inclusive.
        shell::WeekIdFor(choice_.EndDate, weekEnd_, weekID);
        firstDay_ = pelk::DateXDaysFromDate(weekEnd_, -6);

        run_.SetSection(4);
        std::vector<std::string> title = PersonReportTitle(
            choice_, byType_ ? "Time Card Summary by Type for " : "Time Card Summary by Task for ", false);
        // title[1] is the heading-and-name line that PersonReportTitle builds; the week's end is
        // appended to it.
        title[1] += ", Week Ending " + pelk::YMDToMDY(weekEnd_);
        run_.PrintReportTitle(title);
        run_.PrintColumnHeads();
        collect(views);
        printProjects();
    }

private:
    void collect(ActionReportViews& views)
    {
        const std::string person = choice_.ReportPerson.PersonID.str();
        // The gauge maximum of 7 gives one step per day. The read callback joins parents inside
        // the batch's transaction, so the visit callback already sees ProjRec, TaskRec and
        // ActTypeRec.
        const bool whole = WalkActionsByDate(
            operations_, progress_, firstDay_, weekEnd_, 7, person,
            [&](storage::TActionNode& node) { views.JoinParents(node); },
            [&](storage::TActionNode& node) {
                if (!IsPersonsWorkRow(node, person)) return;
                actions_.push_back({node.Rec, pelk::HHMMToReal(node.Rec.TotalHours.view())});
                addDistinct(node);
            });
        // A cancelled walk still prints what it collected; printProjects then ends with the
        // cancelled mark in place of the week total.
        run_.Cancelled = !whole;
        std::sort(projects_.begin(), projects_.end(), [](const auto& a, const auto& b) {
            return keyLess({{a.SortValue, b.SortValue}, {a.ProjID, b.ProjID}});
        });
        // Tasks are ordered by project first, so each project's tasks are contiguous and keep this
        // order when printByTask filters them.
        std::sort(tasks_.begin(), tasks_.end(), [](const auto& a, const auto& b) {
            return keyLess({{a.ProjID, b.ProjID},
                            {a.SortValue, b.SortValue},
                            {a.DueDate, b.DueDate},
                            {a.TaskStatID, b.TaskStatID},
                            {a.TaskTypeID, b.TaskTypeID},
                            {a.TaskID, b.TaskID}});
        });
        std::sort(types_.begin(), types_.end(),
                  [](const auto& a, const auto& b) { return keyLess({{a.ActTypeID, b.ActTypeID}}); });
    }

    // One project, task and action type each, as the actions name them; a
    // parent row that is missing keeps the action's key and a blank text.
    void addDistinct(const storage::TActionNode& node)
    {
        const storage::TActionRec& row = node.Rec;
        if (std::none_of(projects_.begin(), projects_.end(),
                         [&](const auto& p) { return pelk::StrMatch(p.ProjID, row.ProjID); })) {
            projects_.push_back(node.ProjRec);
            projects_.back().ProjID = row.ProjID;
        }
        if (std::none_of(tasks_.begin(), tasks_.end(), [&](const auto& t) { return sameTask(t, row); })) {
            tasks_.push_back(node.TaskRec);
            tasks_.back().ProjID = row.ProjID;
            tasks_.back().TaskID = row.TaskID;
        }
        // Types are gathered only for the by-type card; the by-task card leaves types_ empty.
        if (byType_ && std::none_of(types_.begin(), types_.end(), [&](const auto& t) {
                return pelk::StrMatch(t.ActTypeID, row.ActTypeID);
            })) {
            types_.push_back(node.ActTypeRec);
            types_.back().ActTypeID = row.ActTypeID;
        }
    }

    static bool sameTask(const storage::TTaskRec& task, const storage::TActionRec& row)
    {
        return pelk::StrMatch(task.ProjID, row.ProjID) && pelk::StrMatch(task.TaskID, row.TaskID);
    }

    void printProjects()
    {
        double weekTotal = 0;
        for (const storage::TProjRec& project : projects_) {
            double projectTotal = 0;
            run_.NeedLines(3);
            run_.SetSection(3);
            report_.Print("\t" + pelk::Short(project.ProjID));
            report_.SetBold(true);
            report_.PrintLn("\t" + pelk::Short(project.CustID) + "\t" + pelk::Short(project.Description));
            report_.SetBold(false);
            if (byType_) printByType(project, projectTotal, weekTotal);
            else printByTask(project, projectTotal, weekTotal);
            report_.PrintLn("\t");
        }
        // The cancelled mark is two lines: an empty one and the mark.
        run_.NeedLines(run_.Cancelled ? 2 + ReportRun::FooterLines : 2, false);
        if (run_.Cancelled) {
            run_.SetSection(4);
            run_.PrintCancelledMark("\t \t");
            return;
        }
        run_.SetSection(9);
        // The week total is the sum of the rounded per-task or per-action sums added during the
        // project blocks.
        report_.PrintLn("\t \t Week Total  \t" + hoursText(weekTotal) + "\t");
    }

    void printByTask(const storage::TProjRec& project, double& projectTotal, double& weekTotal)
    {
        std::vector<std::pair<const storage::TTaskRec*, double>> lines;
        for (const storage::TTaskRec& task : tasks_) {
            if (!pelk::StrMatch(task.ProjID, project.ProjID)) continue;
            double hours = 0;
            for (const CollectedAction& action : actions_)
                if (sameTask(task, action.row)) addHours(hours, action.hours);
            addHours(projectTotal, hours);
            addHours(weekTotal, hours);
            lines.emplace_back(&task, hours);
        }
        // A project with one task prints just that task's line in section 8 and no separate total,
        // e.g. one task of 7:30 shows 7:30 once.
        if (lines.size() == 1) {
            run_.NeedLines(1 + ReportRun::FooterLines);
            run_.SetSection(8);
            report_.PrintLn("\t \t" + pelk::Short(lines.front().first->Description) + "\t" +
                            hoursText(lines.front().second) + "\t");
            return;
        }
        for (const auto& [task, hours] : lines) {
            run_.NeedLines(1 + ReportRun::FooterLines);
            run_.SetSection(4);
            report_.PrintLn("\t \t" + pelk::Short(task->Description) + "\t" + hoursText(hours) + "\t");
        }
        run_.NeedLines(1 + ReportRun::FooterLines);
        run_.SetSection(8);
        report_.PrintLn("\t \t \t" + hoursText(projectTotal) + "\t");
    }

    void printByType(const storage::TProjRec& project, double& projectTotal, double& weekTotal)
    {
        std::vector<std::pair<const storage::TActTypeRec*, double>> lines;
        for (const storage::TActTypeRec& type : types_) {
            double hours = 0;
            bool any = false;
            for (const CollectedAction& action : actions_) {
                // A type's line counts only this project's actions of that type; a type with none
                // here sets no line, as any stays false.
                if (!pelk::StrMatch(action.row.ProjID, project.ProjID) ||
                    !pelk::StrMatch(action.row.ActTypeID, type.ActTypeID))
                    continue;
                addHours(hours, action.hours);
                any = true;
            }
            if (any) lines.emplace_back(&type, hours);
        }
        // The project and week totals come straight from the actions, not from the type lines.
        for (const CollectedAction& action : actions_) {
            if (!pelk::StrMatch(action.row.ProjID, project.ProjID)) continue;
            addHours(projectTotal, action.hours);
            addHours(weekTotal, action.hours);
        }
        for (const auto& [type, hours] : lines) {
            run_.NeedLines(2, false);
            // A lone type line takes section 8 and stands as the project total; with several lines
            // they use section 4 and a total line follows.
            run_.SetSection(lines.size() == 1 ? 8 : 4);
            report_.PrintLn("\t \t" + pelk::Short(type->Description) + "\t" + hoursText(hours) + "\t");
        }
        if (lines.size() > 1) {
            run_.NeedLines(1 + ReportRun::FooterLines);
            run_.SetSection(8);
            report_.PrintLn("\t \t \t" + hoursText(projectTotal) + "\t");
        }
    }

    ReportRun& run_;
    platform::ReportCanvas& report_;
    const ReportChoice& choice_;
    operations::Operations& operations_;
    ReportProgress& progress_;
    const bool byType_;
    std::string weekEnd_;
    std::string firstDay_;
    std::vector<CollectedAction> actions_;
    std::vector<storage::TProjRec> projects_;
    std::vector<storage::TTaskRec> tasks_;
    std::vector<storage::TActTypeRec> types_;
};

}  // namespace

void PrintTimeCardByTask(ReportRun& run, operations::Operations& operations, const operations::Lookups&,
                         ReportProgress& progress)
{
    // The lookups are not used by the time cards; the by-task and by-type cards differ only in the
    // flag.
    TimeCard(run, operations, progress, false).print();
}

void PrintTimeCardByType(ReportRun& run, operations::Operations& operations, const operations::Lookups&,
                         ReportProgress& progress)
{
    TimeCard(run, operations, progress, true).print();
}

}  // namespace zintu::reports
