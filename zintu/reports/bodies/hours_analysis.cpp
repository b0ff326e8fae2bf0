// The Hours Analysis: the current user's hours between two dates per project
// and task, the work-related hours and their weekly average.
#include <map>
#include <string>
#include <utility>

#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/strings.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/reports/bodies/report_text.h"
#include "zintu/shell/env/configuration.h"

namespace zintu::reports {

namespace {

using operations::ViewId;
using operations::ViewUse;

// Key texts in the tables' order (trailing blanks ignored).
struct KeyTextLess {
    bool operator()(const std::string& a, const std::string& b) const { return storage::compareKeyText(a, b) < 0; }
};

struct TaskHours {
    storage::TTaskRec task{};
    bool exists = false;
    double hours = 0;
};

struct ProjectHours {
    storage::TProjRec project{};
    bool exists = false;
    double hours = 0;
    double workHours = 0;
    std::map<std::string, TaskHours, KeyTextLess> tasks;  // by TaskID
};

class HoursAnalysis {
public:
    HoursAnalysis(ReportRun& run, operations::Operations& operations, ReportProgress& progress)
        : run_(run), report_(run.Report), choice_(run.Choice), operations_(operations), progress_(progress),
          person_(choice_.ReportPerson.PersonID.str())
    {
    }

    void print()
    {
        ViewUse proj(operations_, ViewId::Proj);
        ViewUse task(operations_, ViewId::Task);
        ViewUse action(operations_, ViewId::Action);
        ViewUse actionViaDateTime(operations_, ViewId::ActionViaDateTime);

        const std::int32_t days = pelk::DaysElapsed(choice_.StartDate, choice_.EndDate);
        const bool whole = WalkActionsByDate(
            operations_, progress_, choice_.StartDate, choice_.EndDate, days, person_,
            [&](storage::TActionNode& node) { readParents(node.Rec); },
            [&](storage::TActionNode& node) { count(node.Rec); });
        run_.Cancelled = !whole;
        if (weeks_ == 0) weeks_ = 1;

        run_.SetSection(4);
        printTitleAndHeads();
        for (const auto& [id, project] : projects_) printProject(project);
        // The grand total is a group like the others: it never overprints the
        // page's foot.
        needLines(3);
        if (run_.Cancelled) {
            run_.PrintCancelledMark("\t");
            return;
        }
        report_.PrintLn("\tGrand Total\t" + hoursText(total_) + "\t" + hoursOrBlank(workTotal_) + "\t" +
                        hoursOrBlank(workTotal_ / weeks_));
    }

private:
    // Weeks counts the weeks with any action of any person between the
    // dates; the hours are the current user's. A week is known by its last
    // day, so a week that crosses the year counts once.
    void count(const storage::TActionRec& row)
    {
        // Rows come day by day: each day's week is worked out once.
        if (row.DateWorked.view() != weekDate_) {
            weekDate_ = row.DateWorked.str();
            std::string week, weekID;
            shell::WeekIdFor(row.DateWorked.view(), week, weekID);
            if (week != prevWeek_) {
                ++weeks_;
                prevWeek_ = week;
            }
        }
        if (!pelk::StrMatch(row.PersonID, person_)) return;
        ProjectHours& project = projectOf(row.ProjID.view());
        TaskHours& task = taskOf(project, row);
        // Hours of a task that is not in the table count nowhere.
        if (!task.exists) return;
        const double hours = pelk::HHMMToReal(row.TotalHours.view());
        const bool work = task.task.IsWorkRelated.view() == "Y";
        addHours(task.hours, hours);
        addHours(total_, hours);
        if (work) addHours(workTotal_, hours);
        if (!project.exists) return;
        addHours(project.hours, hours);
        if (work) addHours(project.workHours, hours);
    }

    // Inside the batch's read: the project and task of the person's row.
    void readParents(const storage::TActionRec& row)
    {
        if (IsPersonsRow(row, person_)) taskOf(projectOf(row.ProjID.view()), row);
    }

    // Only the projects and tasks the actions name are read, each once.
    ProjectHours& projectOf(std::string_view id)
    {
        auto [at, added] = projects_.try_emplace(pelk::Short(id));
        if (added) {
            auto node = newRing<storage::TProjNode>();
            node->Rec.ProjID = id;
            at->second.exists = operations::fetchRecord<operations::TableId::Proj>(operations_, node.get());
            at->second.project = node->Rec;
            at->second.project.ProjID = id;
        }
        return at->second;
    }

    TaskHours& taskOf(ProjectHours& project, const storage::TActionRec& row)
    {
        auto [at, added] = project.tasks.try_emplace(pelk::Short(row.TaskID));
        if (added) {
            auto node = newRing<storage::TTaskNode>();
            node->Rec.ProjID = row.ProjID;
            node->Rec.TaskID = row.TaskID;
            at->second.exists = operations::fetchRecord<operations::TableId::Task>(operations_, node.get());
            at->second.task = node->Rec;
        }
        return at->second;
    }

    void printTitleAndHeads()
    {
        run_.PrintReportTitle(PersonReportTitle(choice_, "Hours Analysis for ", true));
        run_.PrintColumnHeads();
    }

    // A group that does not fit starts a page with the title and the heading.
    void needLines(int lines)
    {
        if (report_.LinesLeft() < lines) printTitleAndHeads();
    }

    void printProject(const ProjectHours& project)
    {
        if (!project.exists || project.hours <= 0) return;
        if (choice_.WorkRelatedOnly && project.workHours <= 0) return;
        needLines(6);
        report_.SetBold(true);
        report_.PrintLn("\t" + pelk::Short(project.project.ProjID) + " " + pelk::Short(project.project.Description));
        report_.SetBold(false);
        for (const auto& [id, task] : project.tasks) {
            if (!task.exists || task.hours <= 0) continue;
            const bool work = task.task.IsWorkRelated.view() == "Y";
            needLines(3);
            if (!work && choice_.WorkRelatedOnly) continue;
            const std::string line = "\t    " + pelk::Short(task.task.Description) + "\t" + hoursText(task.hours);
            if (work)
                report_.PrintLn(line + "\t" + hoursText(task.hours) + "\t" + hoursOrBlank(task.hours / weeks_));
            else
                report_.PrintLn(line);
        }
        needLines(3);
        report_.PrintLn("\t\t========\t========\t========");
        if (project.workHours > 0)
            report_.PrintLn("\t\t" + hoursText(project.hours) + "\t" + hoursOrBlank(project.workHours) + "\t" +
                            hoursOrBlank(project.workHours / weeks_));
        else
            report_.PrintLn("\t\t" + hoursText(project.hours));
        report_.PrintLn("\t");
    }

    ReportRun& run_;
    platform::ReportCanvas& report_;
    const ReportChoice& choice_;
    operations::Operations& operations_;
    ReportProgress& progress_;
    const std::string person_;
    std::map<std::string, ProjectHours, KeyTextLess> projects_;  // by ProjID
    std::string prevWeek_;
    std::string weekDate_;  // the day whose week is prevWeek_
    int weeks_ = 0;
    double total_ = 0;
    double workTotal_ = 0;
};

}  // namespace

void PrintHoursAnalysis(ReportRun& run, operations::Operations& operations, const operations::Lookups&,
                        ReportProgress& progress)
{
    HoursAnalysis(run, operations, progress).print();
}

}  // namespace zintu::reports
