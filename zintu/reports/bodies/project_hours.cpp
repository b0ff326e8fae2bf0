// The Project Hours report: a project's actions in date order with their
// hours, billed hours and descriptions, and the totals.
#include <algorithm>
#include <array>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/numbers.h"
#include "pelk/rings.h"
#include "pelk/strings.h"
#include "platform/report_canvas/report_painter.h"
#include "platform/table/table.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/reports/bodies/report_text.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/view_operations.h"

namespace zintu::reports {

namespace {

using operations::ViewId;
using operations::ViewUse;

// Colors for SetFontColor: Blue marks an associate's times and the associate totals, and Black
// puts normal text back.
constexpr std::uint32_t Blue = 0x0000ff;
constexpr std::uint32_t Black = 0x000000;

// An invoice field holding only dots or spaces counts as no invoice, so hours choices 1 and 4 can
// keep only uninvoiced rows.
bool blankInvoice(std::string_view invoice) { return pelk::AllDotsOrSpaces(invoice); }

// One report run. readProject reads and sorts the rows and caches their descriptions, persons and
// tasks before any row is printed, and printRow adds each row into the running totals that
// printTotals prints. rows_ and the totals are never reset, so an instance serves a single call to
// print.
class ProjectHours {
public:
    ProjectHours(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                 ReportProgress& progress)
        : run_(run), report_(run.Report), choice_(run.Choice), operations_(operations),
          storage_(operations.storage()), lookups_(lookups), progress_(progress)
    {
        // Rows whose PersonID differs from this ID are printed and totalled as associate rows.
        if (lookups.SystemRecord) defaultPerson_ = lookups.SystemRecord->Rec.DefaultPersonID.str();
    }

    void print()
    {
        progress_.SetStatus("Generating Project Hours Report");
        // These views stay in use only while print runs.
        ViewUse task(operations_, ViewId::Task);
        ViewUse person(operations_, ViewId::Person);
        ViewUse actDesc(operations_, ViewId::ActDesc);
        ViewUse action(operations_, ViewId::Action);
        ViewUse actionViaSort(operations_, ViewId::ActionViaSort);

        // Section 4 holds the body's stops; printTitle and the column heads come back to it after
        // using their own sections.
        run_.SetSection(4);
        const std::string project = pelk::Short(choice_.ReportProject.ProjID);
        std::string firstInvoice;
        // Only choice 4 looks up an invoice. Any other RG above 3 also takes the default branches,
        // but with firstInvoice left empty, so it acts like a choice 4 that found no invoice:
        // uninvoiced rows only.
        if (choice_.RG == 4) {
            operations::FirstInvoiceSince(operations_, choice_.ReportProject.ProjID.view(), choice_.StartDate,
                                          firstInvoice);
        }
        // The order is fixed: printTotals reads the sums that printRows builds row by row.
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
        // PrintReportTitle prints these in section 1 with the first line bold, and starts a new
        // page unless this is the first.
        run_.PrintReportTitle(title);
        std::string hours;
        // Each case names the filter that admitted applies for the same RG.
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
        // The subtitle uses section 2's stops; the caller's section is restored so the heads and
        // rows keep their own.
        const int kept = run_.CurrentSection;
        run_.SetSection(2);
        report_.PrintLn(hours);
        report_.PrintLn("\t");
        run_.SetSection(kept);
    }

    // Dates are fixed-width "YYYYMMDD" strings, so comparing them as strings follows calendar
    // order, and each range includes both of its ends.
    bool admitted(const storage::TActionRec& row, const std::string& firstInvoice) const
    {
        // The keyed read can return rows past the project's own, so the project is checked again
        // here.
        if (!pelk::StrMatch(row.ProjID, choice_.ReportProject.ProjID)) return false;
        const std::string_view date = row.DateWorked.view();
        switch (choice_.RG) {
        case 0: return !pelk::StrGreater(choice_.StartDate, date) && !pelk::StrGreater(date, choice_.EndDate);
        case 1: return blankInvoice(row.Invoice) && !pelk::StrGreater(date, choice_.EndDate);
        case 2: return !pelk::StrGreater(date, choice_.EndDate);
        case 3: return true;
        default:
            return firstInvoice.empty() ? blankInvoice(row.Invoice) : pelk::StrMatch(row.Invoice, firstInvoice);
        }
    }

    // The project's rows are read by key through ActionViaSort and put in the
    // date order of ActionViaDateTime, so a run costs the project's rows, not
    // the whole table's. The description lines, persons and tasks the rows
    // name are read in the same read transaction, each once, before the first
    // line is printed: no lock is held while the progress dialog runs.
    void readProject(const std::string& firstInvoice)
    {
        // One read transaction covers the batches, the description lines and the person and task
        // fetches.
        platform::ReadTransaction reading(storage_.ShareDatabase->connection());
        // A batch at a time, each from the full key of the last row read:
        // one query per batch, where a move per row would query each row.
        constexpr std::int32_t batchRows = 256;
        // Only ProjID is set here, so the first query starts at the project's first row in
        // ActionViaSort.
        auto from = newRing<storage::TActionNode>();
        from->Rec.ProjID = choice_.ReportProject.ProjID;
        auto batch = newRing<storage::TActionNode>();
        bool started = false;
        while (true) {
            // The batch is emptied before each fill so that its members are only this query's
            // rows.
            storage::Ring<storage::TActionNode>::empty(batch.get());
            storage::ActionViaSortFillListFrom(storage_, batch.get(), from.get(), 1, batchRows);
            std::int32_t read = 0;
            for (const storage::TActionNode& node : storage::membersOf(batch.get())) {
                // The last row of the batch before starts this one.
                if (++read == 1 && started) continue;
                if (admitted(node.Rec, firstInvoice)) rows_.push_back(node.Rec);
                // from follows every row read, admitted or not, so the next batch resumes after
                // the last row seen.
                from->Rec = node.Rec;
            }
            started = true;
            if (read < batchRows) break;
        }
        // The rows are ordered by date worked, then start time, task and action, passed as pairs
        // to keyLess.
        const auto order = [](const storage::TActionRec& a, const storage::TActionRec& b) {
            return keyLess({{a.DateWorked, b.DateWorked},
                            {a.StartTime, b.StartTime},
                            {a.TaskID, b.TaskID},
                            {a.ActionID, b.ActionID}});
        };
        // std::sort is not stable: rows equal on all four keys may print in any order.
        std::sort(rows_.begin(), rows_.end(), order);

        // Every description line of the project, in the view's order: by
        // action, then line number.
        auto key = newRing<storage::TActDescNode>();
        // All of the project's description lines come from one call and are grouped under
        // actionKey. The view's order keeps each action's lines in line order.
        key->Rec.ProjID = choice_.ReportProject.ProjID;
        auto lines = newRing<storage::TActDescNode>();
        storage::ActDescFillList(storage_, lines.get(), key.get(), 1, -1);
        for (const auto& line : storage::membersOf(lines.get()))
            descriptions_[actionKey(line.Rec)].emplace_back(line.Rec.Text.view());

        // Each distinct person and task is fetched once and cached under its trimmed ID.
        // printRows' at() calls need every row's person and task to be present. Tasks are keyed by
        // TaskID alone because all the rows share one project.
        for (const storage::TActionRec& row : rows_) {
            auto [person, newPerson] = persons_.try_emplace(pelk::Short(row.PersonID));
            if (newPerson) {
                auto node = newRing<storage::TPersonNode>();
                // The record starts blank with only its key set, and whatever FetchPerson leaves
                // in it becomes the cached record.
                node->Rec = storage::TPersonRec{};
                node->Rec.PersonID = row.PersonID;
                operations::FetchPerson(operations_, node.get());
                person->second = node->Rec;
            }
            auto [task, newTask] = tasks_.try_emplace(pelk::Short(row.TaskID));
            if (newTask) {
                auto node = newRing<storage::TTaskNode>();
                node->Rec = storage::TTaskRec{};
                node->Rec.ProjID = row.ProjID;
                node->Rec.TaskID = row.TaskID;
                operations::FetchTask(operations_, node.get());
                task->second = node->Rec;
            }
        }
    }

    // An action's key within the project, trailing blanks aside.
    template <class Rec>
    static std::string actionKey(const Rec& row)
    {
        // The NUL separators keep the parts apart: task "A1" with action "2" gives a different key
        // from task "A" with action "12". The same template keys both description lines and action
        // rows, so each row finds its own lines.
        std::string key = pelk::Short(row.TaskID);
        key += '\0';
        key += pelk::Short(row.ActionID);
        key += '\0';
        key += pelk::Short(row.PersonID);
        return key;
    }

    void printRows(const std::string& firstInvoice)
    {
        readProject(firstInvoice);
        // The gauge's maximum is the row count, and it advances once per printed row.
        progress_.StartGauge(static_cast<std::int32_t>(rows_.size()));
        std::string lastDate;
        for (const storage::TActionRec& row : rows_) {
            // Cancel is polled before each row. Cancelled makes printTotals print the cancelled
            // mark in place of the totals.
            if (progress_.CancelRequested()) {
                run_.Cancelled = true;
                break;
            }
            progress_.AdvanceGauge();
            // lastDate passes the previous row's date on, so a repeated date prints blank.
            printRow(row, persons_.at(pelk::Short(row.PersonID)), tasks_.at(pelk::Short(row.TaskID)), lastDate);
            lastDate = row.DateWorked.str();
        }
    }

    void printRow(const storage::TActionRec& row, const storage::TPersonRec& person, const storage::TTaskRec& task,
                  std::string& lastDate)
    {
        // With fewer than 3 lines left, a new page starts. Clearing lastDate makes the first row
        // on that page show its date even when it repeats.
        if (report_.LinesLeft() < 3) {
            run_.NewPageWithHeads();
            lastDate.clear();
        }
        // The date is blank only when it matches the previous row's on the same page. An empty
        // lastDate, on the first row or after a break, always prints it.
        const std::string date = pelk::StrMatch(row.DateWorked, lastDate) && !lastDate.empty()
                                     ? std::string()
                                     : pelk::YMDToMDY(row.DateWorked.view());
        const bool associate = !pelk::StrMatch(row.PersonID, defaultPerson_);
        if (associate) anyAssociate_ = true;
        const std::vector<std::string> lines = description(row, associate ? &person : nullptr);
        // The first description line shares the row's line; any others follow below it in the
        // description column.
        const std::string first = lines.empty() ? std::string() : lines.front();
        const std::string times = "\t" + date + "\t" + clockTime(row.StartTime.view()) + "\t" +
                                  clockTime(row.StopTime.view());
        const double total = pelk::HHMMToReal(row.TotalHours.view());
        const double billed = pelk::HHMMToReal(row.HoursBilled.view());
        const std::string rest = "\t" + hoursText(total) + "\t" + hoursText(billed) + "\t\t" + first;
        // For an associate only the date and times print in blue; the hours, billed hours and
        // description print in black.
        if (associate) {
            report_.SetFontColor(Blue);
            report_.Print(times);
            report_.SetFontColor(Black);
            report_.PrintLn(rest);
        } else {
            report_.PrintLn(times + rest);
        }
        // Seven tabs put each continuation line in the description cell. A new page is taken when
        // fewer than 2 lines are left.
        for (std::size_t index = 1; index < lines.size(); ++index) {
            if (report_.LinesLeft() < 2) {
                run_.NewPageWithHeads();
                lastDate.clear();
            }
            report_.PrintLn("\t\t\t\t\t\t\t" + lines[index]);
        }

        // Each step rounds, hours to 4 decimals and dollars to 2, so each total is a sum of
        // rounded values rather than a rounded sum.
        hours_ = pelk::RoundTo4Decimal(total + hours_);
        billed_ = pelk::RoundTo4Decimal(pelk::RoundTo4Decimal(billed) + billed_);
        // Worked example: a task rate of 0 falls back to a project rate of 120, and a person
        // DefaultRate of 90 then caps it at 90. A DefaultRate of 150 leaves 120, and a DefaultRate
        // of 0 applies no cap.
        double rate = task.BillingRate != 0 ? task.BillingRate : choice_.ReportProject.BillingRate;
        if (person.DefaultRate > 0) rate = std::min(person.DefaultRate, rate);
        // Example: 1.5 billed hours at 90 gives 135.00.
        const double dollars = pelk::RoundTo2Decimal(pelk::RoundTo4Decimal(billed) * rate);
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
        // An action with no description lines gets noLines_, which is empty.
        const auto lines = descriptions_.find(actionKey(row));
        return ActionDescriptionLines(lookups_, row, associate,
                                      lines == descriptions_.end() ? noLines_ : lines->second, wrap_);
    }

    void totalLine(double hours, double billed, const std::string& text)
    {
        // Hours and billed hours go in their two columns, and the text follows the gap cell.
        report_.PrintLn("\t\t\t\t" + hoursText(hours) + "\t" + hoursText(billed) + "\t\t" + text);
    }

    void rateLine(double dollars, double hours, const char* tail)
    {
        // Rate lines print in section 4, so callers switch back to section 8 after each one.
        run_.SetSection(4);
        // The rate is printed only for positive hours, which also avoids dividing by zero.
        // Example: 135.00 over 1.5 hours gives 90.00.
        if (hours > 0) report_.PrintLn("\t\t\t\t\t\t\t  EFFECTIVE RATE:  $" + money(dollars / hours) + tail);
    }

    void printTotals()
    {
        run_.SetSection(4);
        if (report_.LinesLeft() < 3) run_.NewPageWithHeads();
        // A cancelled run prints the mark instead of partial sums that could pass for whole
        // totals.
        if (run_.Cancelled) {
            run_.PrintCancelledMark("\t\t\t\t\t\t\t");
            return;
        }
        // Section 8 boxes and shades the hours, billed and gap cells of each total line.
        run_.SetSection(8);
        // Each block of totals stays off the footer's line.
        const auto rateLines = [](double hours) { return hours > 0 ? 1 : 0; };
        if (choice_.ShowBillingRates && anyAssociate_) {
            // The 6 counts three blank lines and three total lines, plus one rate line for each
            // group with hours. Example: associate 3 hours, principal 5, combined 8 gives 6+1+1+1
            // = 9 lines, so the block needs 10 with the footer's line.
            const int lines = 6 + rateLines(assocHours_) + rateLines(hours_ - assocHours_) + rateLines(hours_);
            if (report_.LinesLeft() < std::max(9, lines + ReportRun::FooterLines)) {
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
            totalLine(hours_ - assocHours_, billed_ - assocBilled_,
                      "  TOTAL DOLLARS:  $" + money(dollars_ - assocDollars_) + " (Principal)");
            rateLine(dollars_ - assocDollars_, hours_ - assocHours_, "/Hour  ");
            run_.SetSection(8);
            report_.PrintLn("\t");
            totalLine(hours_, billed_, "  TOTAL DOLLARS:  $" + money(dollars_) + " (Combined)");
            rateLine(dollars_, hours_, "/Hour");
        } else if (choice_.ShowBillingRates) {
            // A blank line and a total line, plus a rate line when there are hours, plus the
            // footer's line.
            if (report_.LinesLeft() < 2 + rateLines(hours_) + ReportRun::FooterLines) {
                run_.SetSection(4);
                run_.NewPageWithHeads();
                run_.SetSection(8);
            }
            report_.PrintLn("\t");
            totalLine(hours_, billed_, "  TOTAL DOLLARS:  $" + money(dollars_));
            rateLine(dollars_, hours_, "/Hour");
        } else {
            // Percent billable prints only when there are hours. Example: 6 billed of 8 hours
            // gives 75.
            if (hours_ > 0) {
                report_.PrintLn("\t");
                totalLine(hours_, billed_, "  PERCENT BILLABLE: " + percent(billed_ / hours_ * 100) + "%");
            }
            // The body section is restored after the section 8 total line.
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
    // Set from the system record, if there is one, and compared with each row's PersonID.
    std::string defaultPerson_;
    // Descriptions wrap to 32 letters "M" of the report's Arial 10.
    const shell::TextWrap wrap_ = DescriptionWrap(32);
    // The admitted rows, sorted by readProject and printed in that order.
    std::vector<storage::TActionRec> rows_;
    // Description texts keyed by actionKey, in line order.
    std::unordered_map<std::string, std::vector<std::string>> descriptions_;
    // An empty list that description passes by reference when an action has no lines.
    const std::vector<std::string> noLines_;
    std::unordered_map<std::string, storage::TPersonRec> persons_;
    std::unordered_map<std::string, storage::TTaskRec> tasks_;
    // Set by any associate row; it selects the three blocks of totals.
    bool anyAssociate_ = false;
    // Running totals for all rows; the assoc fields below hold the associate part, and the
    // principal part is the difference.
    double hours_ = 0;
    double billed_ = 0;
    double dollars_ = 0;
    double assocHours_ = 0;
    double assocBilled_ = 0;
    double assocDollars_ = 0;
};

}  // namespace

// Entry 0 of ReportBodies.
void PrintProjectHours(ReportRun& run, operations::Operations& operations, const operations::Lookups& lookups,
                       ReportProgress& progress)
{
    ProjectHours(run, operations, lookups, progress).print();
}

}  // namespace zintu::reports
