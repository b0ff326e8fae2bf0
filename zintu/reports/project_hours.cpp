// The Project Hours report: a project's actions in date order with their
// hours, billed hours and descriptions, and the totals.
#include <algorithm>
#include <array>
#include <utility>
#include <string>
#include <vector>

#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/numbers.h"
#include "pelk/rings.h"
#include "pelk/strings.h"
#include "platform/report_painter.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/reports/report_run.h"
#include "zintu/reports/report_text.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/view_operations.h"

namespace zintu::reports {

namespace {

using operations::ViewId;
using operations::ViewUse;

// Blue marks an associate's date and times and the associate totals; Black puts the colour back
// after them.
constexpr std::uint32_t Blue = 0x0000ff;
constexpr std::uint32_t Black = 0x000000;

// An action not yet invoiced has its invoice text all dots or all blanks.
bool blankInvoice(std::string_view invoice) { return pelk::AllDotsOrSpaces(invoice); }

// Collects one project's admitted actions, prints each as a group of lines while summing hours,
// billed hours and dollars, and ends with the totals block. print is its one entry, and each
// instance serves one run.
class ProjectHours {
public:
    ProjectHours(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                 ReportProgress& progress)
        : run_(run), report_(run.Report), choice_(run.Choice), operations_(operations),
          storage_(operations.storage()), lookups_(lookups), progress_(progress)
    {
        // Rows of any other person are associate rows; without a system record this stays empty.
        if (lookups.SystemRecord) defaultPerson_ = lookups.SystemRecord->Rec.DefaultPersonID.str();
    }

    void print()
    {
        progress_.SetStatus("Generating Project Hours Report");
        // These ViewUse objects live until print returns, spanning every read and fetch below.
        ViewUse task(operations_, ViewId::Task);
        ViewUse person(operations_, ViewId::Person);
        ViewUse actDesc(operations_, ViewId::ActDesc);
        ViewUse action(operations_, ViewId::Action);
        ViewUse actionViaSort(operations_, ViewId::ActionViaSort);

        // Rows go in section 4; printTitle switches to section 2 for its hours line and comes back
        // to this one.
        run_.SetSection(4);
        const std::string project = pelk::Short(choice_.ReportProject.ProjID);
        std::string firstInvoice;
        // Only range 4 looks up an invoice, the one FirstInvoiceSince gives for the project and
        // start date. It is left empty when there is none, and then both the title and admitted
        // fall back to uninvoiced hours.
        if (choice_.RG == 4) {
            operations::FirstInvoiceSince(operations_, choice_.ReportProject.ProjID.view(), choice_.StartDate,
                                          firstInvoice);
        }
        printTitle(project, firstInvoice);
        run_.PrintColumnHeads();
        printRows(firstInvoice);
        printTotals();
    }

private:
    void printTitle(const std::string& project, const std::string& firstInvoice)
    {
        const std::string start = pelk::YMDToMDY(choice_.StartDate);
        const std::string end = pelk::YMDToMDY(choice_.EndDate);
        const std::array<std::string, 3> title = {
            "\t" + pelk::Short(choice_.ReportProject.Description),
            "\t" + pelk::Short(choice_.SysRecCbo),
            "\tProject Hours Report: Project " + project,
        };
        run_.PrintReportTitle(title);
        std::string hours;
        // Each case matches the same case of admitted, and default covers 4 and any other value,
        // so a new range needs both switches.
        switch (choice_.RG) {
        case 0: hours = "\t" + start + " - " + end; break;
        case 1: hours = "\tUninvoiced hours thru " + end; break;
        case 2: hours = "\tAll hours thru " + end; break;
        case 3: hours = "\tAll hours in Project"; break;
        default:
            hours = firstInvoice.empty() ? "\tUninvoiced Hours"
                                         : "\tHours in Invoice " + project + "-" + firstInvoice;
            break;
        }
        // The current section is kept and put back, so only these two lines go in section 2.
        const int kept = run_.CurrentSection;
        run_.SetSection(2);
        report_.PrintLn(hours);
        report_.PrintLn("\t");
        run_.SetSection(kept);
    }

    bool admitted(const storage::TActionRec& row, const std::string& firstInvoice) const
    {
        if (!pelk::StrMatch(row.ProjID, choice_.ReportProject.ProjID)) return false;
        const std::string_view date = row.DateWorked.view();
        switch (choice_.RG) {
        // Dates are compared as text in year-month-day form, so range 0 takes both its ends
        // inclusive.
        case 0: return !pelk::StrGreater(choice_.StartDate, date) && !pelk::StrGreater(date, choice_.EndDate);
        case 1: return blankInvoice(row.Invoice) && !pelk::StrGreater(date, choice_.EndDate);
        case 2: return !pelk::StrGreater(date, choice_.EndDate);
        case 3: return true;
        default:
            // With an invoice found, only rows of exactly that invoice are taken; otherwise only
            // rows with no invoice.
            return firstInvoice.empty() ? blankInvoice(row.Invoice) : pelk::StrMatch(row.Invoice, firstInvoice);
        }
    }

    // The project's rows are read by key through ActionViaSort and put in the
    // date order of ActionViaDateTime, so a run costs the project's rows, not
    // the whole table's.
    std::vector<storage::TActionRec> projectRows(const std::string& firstInvoice)
    {
        std::vector<storage::TActionRec> rows;
        auto action = newRing<storage::TActionNode>();
        action->Rec.ProjID = choice_.ReportProject.ProjID;
        bool found = false;
        // Positioned on the nearest key to the project, then read on in key order while the
        // project still matches; every row met is filtered by admitted.
        storage::ActionViaSortFindNearest(storage_, action.get(), 1, found);
        while (found && pelk::StrMatch(action->Rec.ProjID, choice_.ReportProject.ProjID)) {
            if (admitted(action->Rec, firstInvoice)) rows.push_back(action->Rec);
            storage::ActionViaSortNext(storage_, action.get(), found);
        }
        // Orders by date worked, start time, TaskID and ActionID compared as key text. The first
        // pair that differs decides, and rows equal in all four compare false, as std::sort needs.
        const auto order = [](const storage::TActionRec& a, const storage::TActionRec& b) {
            for (const auto& [x, y] : {std::pair{a.DateWorked.view(), b.DateWorked.view()},
                                       std::pair{a.StartTime.view(), b.StartTime.view()},
                                       std::pair{a.TaskID.view(), b.TaskID.view()},
                                       std::pair{a.ActionID.view(), b.ActionID.view()}}) {
                const int c = storage::compareKeyText(x, y);
                if (c != 0) return c < 0;
            }
            return false;
        };
        std::sort(rows.begin(), rows.end(), order);
        return rows;
    }

    void printRows(const std::string& firstInvoice)
    {
        const std::vector<storage::TActionRec> rows = projectRows(firstInvoice);
        // The gauge counts admitted rows and is advanced once per row before it prints.
        progress_.StartGauge(static_cast<std::int32_t>(rows.size()));
        auto personNode = newRing<storage::TPersonNode>();
        auto taskNode = newRing<storage::TTaskNode>();
        // Both flags start false, so the first row always fetches. Later rows fetch only when the
        // person or task differs from the row before, since rows come in date order and not
        // grouped by person.
        bool havePerson = false;
        bool haveTask = false;
        std::string lastDate;
        for (const storage::TActionRec& row : rows) {
            if (progress_.CancelRequested()) {
                run_.Cancelled = true;
                break;
            }
            progress_.AdvanceGauge();
            if (!havePerson || !pelk::StrMatch(personNode->Rec.PersonID, row.PersonID)) {
                // Cleared before the key is set, so no field of the previous person stays beside
                // the new key.
                personNode->Rec = storage::TPersonRec{};
                personNode->Rec.PersonID = row.PersonID;
                operations::FetchPerson(operations_, personNode.get());
                havePerson = true;
            }
            if (!haveTask || !pelk::StrMatch(taskNode->Rec.ProjID, row.ProjID) ||
                !pelk::StrMatch(taskNode->Rec.TaskID, row.TaskID)) {
                taskNode->Rec = storage::TTaskRec{};
                taskNode->Rec.ProjID = row.ProjID;
                taskNode->Rec.TaskID = row.TaskID;
                operations::FetchTask(operations_, taskNode.get());
                haveTask = true;
            }
            printRow(row, personNode->Rec, taskNode->Rec, lastDate);
            // Remembered after printing, so the next row of the same date leaves its date column
            // blank.
            lastDate = row.DateWorked.str();
        }
    }

    void printRow(const storage::TActionRec& row, const storage::TPersonRec& person, const storage::TTaskRec& task,
                  std::string& lastDate)
    {
        // With fewer than 3 lines left a page with column heads starts, and the cleared date makes
        // the page's first row show its date.
        if (report_.LinesLeft() < 3) {
            run_.NewPageWithHeads();
            lastDate.clear();
        }
        const std::string date = pelk::StrMatch(row.DateWorked, lastDate) && !lastDate.empty()
                                     ? std::string()
                                     : pelk::YMDToMDY(row.DateWorked.view());
        // Any person other than the default person is an associate, and only then is the person
        // passed to the description.
        const bool associate = !pelk::StrMatch(row.PersonID, defaultPerson_);
        if (associate) anyAssociate_ = true;
        const std::vector<std::string> lines = description(row, associate ? &person : nullptr);
        // The description's first line ends the row's line; the others follow under it, seven tabs
        // in.
        const std::string first = lines.empty() ? std::string() : lines.front();
        const std::string times = "\t" + date + "\t" + clockTime(row.StartTime.view()) + "\t" +
                                  clockTime(row.StopTime.view());
        const double total = pelk::HHMMToReal(row.TotalHours.view());
        const double billed = pelk::HHMMToReal(row.HoursBilled.view());
        const std::string rest = "\t" + hoursText(total) + "\t" + hoursText(billed) + "\t\t" + first;
        // For an associate only the date and times are blue; the hours and description print
        // black.
        if (associate) {
            report_.SetFontColor(Blue);
            report_.Print(times);
            report_.SetFontColor(Black);
            report_.PrintLn(rest);
        } else {
            report_.PrintLn(times + rest);
        }
        for (std::size_t index = 1; index < lines.size(); ++index) {
            if (report_.LinesLeft() < 2) {
                run_.NewPageWithHeads();
                lastDate.clear();
            }
            report_.PrintLn("\t\t\t\t\t\t\t" + lines[index]);
        }

        // Each running total is rounded to 4 decimals after each add, and billed hours are rounded
        // before they are added or multiplied, so totals are sums of rounded per-row values.
        hours_ = pelk::RoundTo4Decimal(total + hours_);
        billed_ = pelk::RoundTo4Decimal(pelk::RoundTo4Decimal(billed) + billed_);
        // The task's rate is used unless it is 0, then the project's, and a positive person rate
        // caps it. For example task 0, project 100 and person 80 give 80, and 1.5 billed hours
        // then give 120.00 dollars.
        double rate = task.BillingRate != 0 ? task.BillingRate : choice_.ReportProject.BillingRate;
        if (person.DefaultRate > 0) rate = std::min(person.DefaultRate, rate);
        const double dollars = pelk::RoundTo2Decimal(pelk::RoundTo4Decimal(billed) * rate);
        // Dollars are rounded to cents per row before they are summed.
        dollars_ = pelk::RoundTo2Decimal(dollars + dollars_);
        if (associate) {
            assocHours_ = pelk::RoundTo4Decimal(total + assocHours_);
            assocBilled_ = pelk::RoundTo4Decimal(pelk::RoundTo4Decimal(billed) + assocBilled_);
            assocDollars_ = pelk::RoundTo2Decimal(dollars + assocDollars_);
        }
    }

    // The action's description wrapped to 32 letters "M" of Arial 10.
    std::vector<std::string> description(const storage::TActionRec& row, const storage::TPersonRec* associate)
    {
        return ActionDescriptionLines(operations_, lookups_, row, associate, 32);
    }

    void totalLine(double hours, double billed, const std::string& text)
    {
        // The hours go under the rows' hours and billed columns, and the text goes in the
        // description column.
        report_.PrintLn("\t\t\t\t" + hoursText(hours) + "\t" + hoursText(billed) + "\t\t" + text);
    }

    void rateLine(double dollars, double hours, const char* tail)
    {
        run_.SetSection(4);
        // Printed only when hours are above 0, so there is no division by zero; section 4 is set
        // even when nothing prints.
        if (hours > 0) report_.PrintLn("\t\t\t\t\t\t\t  EFFECTIVE RATE:  $" + money(dollars / hours) + tail);
    }

    void printTotals()
    {
        run_.SetSection(4);
        // Fewer than 3 lines left starts a new page before the totals or the cancel mark.
        if (report_.LinesLeft() < 3) run_.NewPageWithHeads();
        // A cancelled run prints only the mark and no totals, since the loop over rows stopped
        // early.
        if (run_.Cancelled) {
            run_.PrintCancelledMark("\t\t\t\t\t\t\t");
            return;
        }
        run_.SetSection(8);
        if (choice_.ShowBillingRates && anyAssociate_) {
            // The three blocks of blank, total and rate lines take 9 lines together, so they start
            // a page of their own when fewer remain.
            if (report_.LinesLeft() < 9) {
                run_.SetSection(4);
                run_.NewPageWithHeads();
                run_.SetSection(8);
            }
            report_.SetFontColor(Blue);
            report_.PrintLn("\t");
            totalLine(assocHours_, assocBilled_, "  TOTAL DOLLARS:  $" + money(assocDollars_) + " (Associate)");
            rateLine(assocDollars_, assocHours_, "/Hour");
            report_.SetFontColor(Black);
            run_.SetSection(8);
            report_.PrintLn("\t");
            // Principal figures are the combined totals less the associate ones.
            totalLine(hours_ - assocHours_, billed_ - assocBilled_,
                      "  TOTAL DOLLARS:  $" + money(dollars_ - assocDollars_) + " (Principal)");
            rateLine(dollars_ - assocDollars_, hours_ - assocHours_, "/Hour  ");
            run_.SetSection(8);
            report_.PrintLn("\t");
            totalLine(hours_, billed_, "  TOTAL DOLLARS:  $" + money(dollars_) + " (Combined)");
            rateLine(dollars_, hours_, "/Hour");
        } else if (choice_.ShowBillingRates) {
            report_.PrintLn("\t");
            totalLine(hours_, billed_, "  TOTAL DOLLARS:  $" + money(dollars_));
            rateLine(dollars_, hours_, "/Hour");
        } else {
            // No percent line without hours, since it would divide by zero.
            if (hours_ > 0) {
                report_.PrintLn("\t");
                totalLine(hours_, billed_, "  PERCENT BILLABLE: " + percent(billed_ / hours_ * 100) + "%");
            }
            run_.SetSection(4);
        }
    }

    ReportRun& run_;
    platform::ReportCanvas& report_;
    const ReportChoice& choice_;
    operations::Operations& operations_;
    storage::Storage& storage_;
    const operations::Lookups& lookups_;
    ReportProgress& progress_;
    std::string defaultPerson_;
    bool anyAssociate_ = false;
    // Running totals over every printed row; the assoc fields hold the associate rows' share of
    // them.
    double hours_ = 0;
    double billed_ = 0;
    double dollars_ = 0;
    double assocHours_ = 0;
    double assocBilled_ = 0;
    double assocDollars_ = 0;
};

}  // namespace

void PrintProjectHours(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                       ReportProgress& progress)
{
    ProjectHours(run, operations, lookups, progress).print();
}

}  // namespace zintu::reports
