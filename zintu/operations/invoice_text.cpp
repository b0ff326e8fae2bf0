/*
 * Writes and stores an invoice's fixed-pitch text while billing the project's actions.
 * GenerateInvoiceText opens the views the run uses, then builds an InvoiceWriter inside runWrite.
 * Inside it, run calls heading, bill, body, totals, remitToBlock and store in that order; all of
 * them append to one shared ring of lines. bill must come before body because body only reads the
 * Billing sums that bill fills. Any failure is thrown, either as BillingFailure or as another
 * std::exception; GenerateInvoiceText catches it, reports it, and returns false without setting
 * the invoice's Amount.
 */
#include "zintu/operations/invoice_text.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/keyvalue_lines.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "platform/table/table.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/table_units.h"
#include "zintu/storage/view_operations.h"

namespace zintu::operations {

namespace {

using storage::compareKeyText;

// Stops the run; everything is rolled back and the text reported.
class BillingFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Blanks in front up to n characters; a longer text stays whole.
std::string right(std::string_view text, std::size_t n)
{
    // Example: right("Hours", 12) gives 7 blanks and then "Hours"; with a 14-character text and n
    // of 12 no blanks are added.
    std::string line(text.size() < n ? n - text.size() : 0, ' ');
    line += text;
    return line;
}

// Blanks behind up to n characters; a longer text stays whole.
std::string padded(std::string_view text, std::size_t n)
{
    std::string line(text);
    // Example: padded("Date", 6) gives "Date" followed by two blanks.
    if (line.size() < n) line.append(n - line.size(), ' ');
    return line;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::string hoursText(double hours) { return right(pelk::TotalRealToHHMMWithColon(hours), 12); }
std::string dollarsText(double dollars) { return pelk::StrngRealCommas(dollars, 12, 2); }

// Hours in columns 51 to 62, dollars in 64 to 75.
std::string figuresLine(std::string_view label, double hours, double dollars)
{
    // A label longer than 41 characters is never cut, so it pushes both figures to the right of
    // their columns.
    return blanks(8) + padded(label, 41) + " " + hoursText(hours) + " " + dollarsText(dollars);
}
// The rule characters fall exactly under the hours and dollars columns of figuresLine.
std::string ruleLine(char c) { return blanks(8) + blanks(41) + " " + std::string(12, c) + " " + std::string(12, c); }

// The sums' key: person and task, each as its field's width, and a closing
// mark. The sums drop a pair whose key and subkey are both blank; with the
// mark, an action whose person, task and action type are all blank is
// billed and counted under those blank IDs like any other.
std::string sumKey(std::string_view person, std::string_view task)
{
    // Example: person "AB" and task "T1" give "AB", 6 blanks, "T1", 6 blanks, then "|". Only the
    // first 8 characters of each ID take part, after pelk::Short.
    return padded(pelk::Short(person), 8).substr(0, 8) + padded(pelk::Short(task), 8).substr(0, 8) + "|";
}

// Key texts in key order (trailing blanks ignored), each once.
class KeySet {
public:
    void add(std::string_view key)
    {
        const std::string k = pelk::Short(key);
        // lower_bound with the same comparator keeps keys_ sorted. An equal key, under
        // compareKeyText, is not inserted again.
        const auto at = std::lower_bound(keys_.begin(), keys_.end(), k, less);
        if (at == keys_.end() || compareKeyText(*at, k) != 0) keys_.insert(at, k);
    }
    bool contains(std::string_view key) const
    {
        // This trims the key with pelk::Short just as add does, so a key with trailing blanks
        // still finds its stored form.
        return std::binary_search(keys_.begin(), keys_.end(), pelk::Short(key), less);
    }
    const std::vector<std::string>& keys() const { return keys_; }

private:
    // Both the sort and the search use compareKeyText, so the vector stays consistent with
    // binary_search.
    static bool less(const std::string& a, const std::string& b) { return compareKeyText(a, b) < 0; }
    std::vector<std::string> keys_;
};

template <class Node>
storage::RecordRing<Node> newRing()
{
    // A null ring becomes a BillingFailure, so the whole write transaction is rolled back instead
    // of going on with a missing node.
    storage::RecordRing<Node> ring = storage::Ring<Node>::theBase();
    // The ring operations have shown the out-of-memory box.
    if (!ring) throw BillingFailure("Not enough memory.");
    return ring;
}

// One billed action's hours in the sums; the people and tasks it names.
struct Billing {
    // Values are keyed by sumKey(person, task) and then by ActTypeID. AddToTRValue adds to an
    // entry that already exists.
    pelk::TextRing hours = pelk::TheBaseTextRing();
    pelk::TextRing dollars = pelk::TheBaseTextRing();
    // These hold the billed IDs, sorted and each kept once; body and taskBlocks walk them in that
    // order.
    KeySet tasks;
    KeySet persons;
    KeySet actTypes;
    std::map<std::string, std::string> names;  // by PersonID; missing persons by their ID
    // Set as soon as any billed action's PersonID differs from the default person. It switches
    // body from one unnamed block to per-person blocks with "Associate:" lines.
    bool associates = false;
};

class InvoiceWriter {
public:
    InvoiceWriter(Operations& operations, const Lookups& lookups, const RemitTo& remitTo,
                  const storage::TProjNode& project, const storage::TProjInvNode& invoice)
        : operations_(operations),
          storage_(operations.storage()),
          lookups_(lookups),
          remitTo_(remitTo),
          project_(project.Rec),
          invoice_(invoice.Rec)
    {
        // With no system record, defaultPerson_ stays empty.
        if (lookups.SystemRecord) defaultPerson_ = lookups.SystemRecord->Rec.DefaultPersonID.str();
    }

    // The text written, the actions marked and the lines stored; the dollar
    // total.
    double run()
    {
        // The order matters. bill fills the sums that body reads, body sets the totals that totals
        // prints, and store runs last because it needs every line.
        heading();
        bill();
        body();
        totals();
        remitToBlock();
        store();
        return totalDollars_;
    }

private:
    // lines_ collects every output line; store later joins them all into one text.
    void add(std::string_view line) { pelk::AddTextRing(lines_, line); }

    // The lines of one owner in a lines table (the key's group at the
    // depth), joined, wrapped at the columns and added behind the indent.
    template <class Node, class FillList>
    void addMemoLines(ViewId view, FillList fillList, const Node* key, std::uint8_t depth, int columns,
                      std::size_t indent)
    {
        // The view stays in use only while its rows are filled and copied.
        ViewUse use(operations_, view);
        auto rows = newRing<Node>();
        fillList(storage_, rows.get(), key, depth, -1);
        pelk::TextRing lines = pelk::TheBaseTextRing();
        for (const auto& row : storage::membersOf(rows.get())) pelk::AddTextRing(lines, row.Rec.Text.view());
        // The lines are joined and wrapped to the given column width before the indent is added,
        // so output lines reach indent plus columns characters.
        WrapTextRingFixed(lines, columns);
        for (const auto& line : pelk::members(lines.anchor())) add(blanks(indent) + line.payload.str());
    }

    void heading()
    {
        for (int i = 0; i < 3; ++i) add(" ");
        // Four blanks plus a 60-wide right-aligned label put the value at column 66. The same
        // layout serves Date, PO, Terms and Payment Due.
        add(blanks(4) + right("Invoice:", 60) + " " + pelk::Short(invoice_.ProjID) + "-" +
            pelk::Short(invoice_.InvoiceID));
        add(blanks(4) + right("Date:", 60) + " " + pelk::YMDToMDY(invoice_.DateIssued));
        add(" ");

        auto customer = newRing<storage::TCustNode>();
        customer->Rec.CustID = project_.CustID;
        // FetchCust looks the customer up by the CustID copied from the project.
        FetchCust(operations_, customer.get());
        add(blanks(4) + pelk::Short(customer->Rec.Description));
        auto address = newRing<storage::TCustAddNode>();
        address->Rec.CustID = project_.CustID;
        // Depth 1 selects the address lines of this CustID. They are wrapped at 100 columns and
        // indented 4.
        addMemoLines(ViewId::CustAdd, storage::CustAddFillList, address.get(), 1, 100, 4);
        add(" ");
        add(" ");

        add(blanks(4) + padded(project_.Description.view(), 60));
        add(blanks(4) + right("Ref. Purchase Order: ", 60) + " " + pelk::Short(project_.PO));
        add(blanks(4) + right("Terms: ", 60) + " " + pelk::Strng(project_.PaymentDays) + " days");
        add(blanks(4) + right("Payment Due: ", 60) + " " + pelk::YMDToMDY(invoice_.DateDue));
        auto description = newRing<storage::TProjDescNode>();
        description->Rec.ProjID = project_.ProjID;
        // Depth 1 selects this project's description lines, wrapped at 60 columns.
        addMemoLines(ViewId::ProjDesc, storage::ProjDescFillList, description.get(), 1, 60, 4);
        add(" ");
    }

    // Marks every unbilled action of the project dated up to the issue date
    // and adds its hours and dollars to the sums. The write transaction the
    // caller holds keeps any other user from billing the same actions
    // between this read and the write.
    void bill()
    {
        // The matching records are copied first and written only after the scan has ended, so no
        // row is updated while ActionNext walks the index.
        std::vector<storage::TActionRec> unbilled;
        auto action = newRing<storage::TActionNode>();
        action->Rec.ProjID = invoice_.ProjID;
        bool found = false;
        // The scan starts at the nearest action for this ProjID and stops at the first action of
        // another project. It depends on a project's actions being adjacent in this index.
        storage::ActionFindNearest(storage_, action.get(), 1, found);
        while (found && pelk::StrMatch(action->Rec.ProjID, invoice_.ProjID)) {
            // An action counts as unbilled when its Invoice holds only dots or spaces. DateWorked
            // and DateIssued are compared as text with StrGreater, so an action worked on the
            // issue date is included.
            if (pelk::AllDotsOrSpaces(action->Rec.Invoice) &&
                !pelk::StrGreater(action->Rec.DateWorked, invoice_.DateIssued))
                unbilled.push_back(action->Rec);
            storage::ActionNext(storage_, action.get(), found);
        }

        auto task = newRing<storage::TTaskNode>();
        auto person = newRing<storage::TPersonNode>();
        std::string keptTask;
        std::string keptPerson;
        bool anyTask = false;
        bool anyPerson = false;
        for (storage::TActionRec& row : unbilled) {
            // The hours are rounded to 4 decimals before they enter the sums, the same rounding
            // the subtotals use.
            const double hours = pelk::RoundTo4Decimal(pelk::HHMMToReal(row.HoursBilled));

            const std::string taskKey = sumKey(row.ProjID, row.TaskID);
            // The task is fetched again only when its key differs from the previous action's, so a
            // run of actions on one task costs one fetch.
            if (!anyTask || taskKey != keptTask) {
                task->Rec.ProjID = row.ProjID;
                task->Rec.TaskID = row.TaskID;
                FetchTask(operations_, task.get());
                keptTask = taskKey;
                anyTask = true;
            }
            // A task rate of zero falls back to the project's BillingRate.
            double rate = task->Rec.BillingRate != 0 ? task->Rec.BillingRate : project_.BillingRate;

            if (!pelk::StrMatch(row.PersonID, defaultPerson_)) billing_.associates = true;
            if (!anyPerson || !pelk::StrMatch(row.PersonID, keptPerson)) {
                person->Rec.PersonID = row.PersonID;
                FetchPerson(operations_, person.get());
                keptPerson = row.PersonID.str();
                anyPerson = true;
                // A fetch that does not land on this PersonID counts as a missing person, and the
                // person's ID is used as the name.
                const bool known = pelk::StrMatch(person->Rec.PersonID, row.PersonID);
                billing_.names[pelk::Short(row.PersonID)] =
                    known ? pelk::Short(person->Rec.Name) : pelk::Short(row.PersonID);
            }
            // A positive person rate caps the rate. Example: with a task rate of 100, a person
            // rate of 80 gives 80, while a person rate of 120 keeps 100.
            if (person->Rec.DefaultRate > 0) rate = std::min(person->Rec.DefaultRate, rate);

            const std::string key = sumKey(row.PersonID, row.TaskID);
            pelk::AddToTRValue(billing_.hours, key, row.ActTypeID, 4, hours);
            // Example: 1.5 hours at a rate of 80 adds 120.00 dollars under this person, task and
            // action type. Each action's dollars are rounded before they are added.
            pelk::AddToTRValue(billing_.dollars, key, row.ActTypeID, 2, pelk::RoundTo2Decimal(rate * hours));
            billing_.tasks.add(row.TaskID);
            billing_.persons.add(row.PersonID);
            billing_.actTypes.add(row.ActTypeID);

            // Each action is marked with the InvoiceID and written back through the ring node. A
            // refused update throws with the storage's reason, and the marks already made are
            // rolled back.
            row.Invoice = invoice_.InvoiceID;
            action->Rec = row;
            std::string reason;
            if (!storage::TableUnitOf<schema::TableId::Action>::Update(storage_, action.get(), &reason))
                throw BillingFailure(storage::withReason(postErrorHeading<schema::TableId::Action>(row), reason));
        }
    }

    struct TaskBlock {
        std::string taskID;
        std::string heading;
        // This is false for a task named by billed actions but not found among the project's
        // tasks. Such a block has no description memo and uses its padded ID as its heading.
        bool stored;
    };

    // The project's tasks in sort order, then those its billed actions name
    // that are not stored, headed by their TaskID.
    std::vector<TaskBlock> taskBlocks()
    {
        std::vector<TaskBlock> blocks;
        KeySet listed;
        auto key = newRing<storage::TTaskNode>();
        key->Rec.ProjID = project_.ProjID;
        auto tasks = newRing<storage::TTaskNode>();
        // Depth 1 selects all tasks of this ProjID in the TaskViaSort view's order.
        storage::TaskViaSortFillList(storage_, tasks.get(), key.get(), 1, -1);
        for (const auto& task : storage::membersOf(tasks.get())) {
            blocks.push_back({task.Rec.TaskID.str(), task.Rec.Description.str(), true});
            listed.add(task.Rec.TaskID);
        }
        for (const std::string& taskID : billing_.tasks.keys())
            if (!listed.contains(taskID)) blocks.push_back({taskID, padded(taskID, 40), false});
        return blocks;
    }

    // Action types in ActTypeID order, described from the lookup; one the
    // lookup lacks is described by its ID.
    std::vector<std::pair<std::string, std::string>> actTypes()
    {
        std::vector<std::pair<std::string, std::string>> types;
        auto key = newRing<storage::TActTypeNode>();
        for (const std::string& id : billing_.actTypes.keys()) {
            std::string description = id;
            // With no lookup, or when the lookup returns its base node (no match), the description
            // stays as the ID itself.
            if (lookups_.ActTypeLookup) {
                key->Rec.ActTypeID = id;
                const storage::TActTypeNode* found = storage::FindInActTypeRing(lookups_.ActTypeLookup.get(), key.get());
                if (!found->IsBase()) description = found->Rec.Description.str();
            }
            types.emplace_back(id, description);
        }
        return types;
    }

    void taskHeading(const TaskBlock& block)
    {
        add(blanks(6) + block.heading);
        // Only stored tasks get the description memo: depth 2 selects by ProjID and TaskID,
        // wrapped at 55 columns and indented 6.
        if (!block.stored) return;
        auto description = newRing<storage::TTaskDescNode>();
        description->Rec.ProjID = project_.ProjID;
        description->Rec.TaskID = block.taskID;
        addMemoLines(ViewId::TaskDesc, storage::TaskDescFillList, description.get(), 2, 55, 6);
    }

    void body()
    {
        // 6 blanks plus 43 characters end at column 49, so "Hours" and "Dollars" sit right-aligned
        // over columns 51 to 62 and 64 to 75, as in figuresLine.
        add(blanks(6) + padded("Description ", 43) + " " + right("Hours", 12) + " " + right("Dollars", 12));
        add(blanks(6) + std::string(43, '=') + " " + std::string(12, '=') + " " + std::string(12, '='));

        const auto types = actTypes();
        // Without associates every billed hour is the default person's.
        const std::vector<std::string> persons =
            billing_.associates ? billing_.persons.keys() : std::vector<std::string>{pelk::Short(defaultPerson_)};
        for (const TaskBlock& block : taskBlocks()) {
            bool taskShown = false;
            for (const std::string& personID : persons) {
                const bool isDefault = pelk::StrMatch(personID, defaultPerson_);
                const std::string key = sumKey(personID, block.taskID);
                bool personShown = false;
                double subHours = 0;
                double subDollars = 0;
                for (const auto& [typeID, description] : types) {
                    double hours = 0;
                    double dollars = 0;
                    pelk::GetTRValue(billing_.hours, key, typeID, hours);
                    pelk::GetTRValue(billing_.dollars, key, typeID, dollars);
                    // Types without positive dollars are skipped, including hours billed at a zero
                    // rate. Their hours appear in no line and no total.
                    if (!(dollars > 0)) continue;
                    // The task heading is written lazily, just before its first figure line, so a
                    // task with no positive dollars leaves no trace in the text.
                    if (!taskShown) taskHeading(block);
                    taskShown = true;
                    // The associate's name is shown once per person within each task block, and
                    // never for the default person.
                    if (!personShown && billing_.associates && !isDefault)
                        add(blanks(8) + "Associate: " + billing_.names[personID]);
                    personShown = true;
                    add(figuresLine(description, hours, dollars));
                    // Running sums are rounded at every step, so subtotals match the rounded
                    // figures printed above them.
                    subDollars = pelk::RoundTo2Decimal(subDollars + dollars);
                    subHours = pelk::RoundTo4Decimal(subHours + hours);
                }
                // A person with nothing shown in this task gets no rule and no subtotal.
                if (!personShown) continue;
                add(ruleLine('-'));
                if (billing_.associates && !isDefault)
                    add(figuresLine("  Totals for " + billing_.names[personID], subHours, subDollars));
                else
                    add(figuresLine("", subHours, subDollars));
                add(" ");
                // Grand totals are built from the rounded subtotals, not from the raw sums.
                totalDollars_ = pelk::RoundTo2Decimal(totalDollars_ + subDollars);
                totalHours_ = pelk::RoundTo4Decimal(totalHours_ + subHours);
            }
        }
    }

    void totals()
    {
        add(ruleLine('='));
        // "TOTALS" is right-aligned to end at column 49, so the figures land in the same columns
        // as every figure line.
        add(blanks(8) + right("TOTALS", 41) + " " + hoursText(totalHours_) + " " + dollarsText(totalDollars_));
        add(ruleLine('='));
    }

    void remitToBlock()
    {
        add(blanks(8));
        add(blanks(8) + "REMIT TO:  " + remitTo_.RemitToName);
        add(blanks(8) + blanks(11) + remitTo_.RemitToAddress1);
        add(blanks(8) + blanks(11) + remitTo_.RemitToAddress2);
    }

    std::string pieceKey(std::string_view lineNumber) const
    {
        // Example: ProjID "P1", InvoiceID "7" and line "0003" give "|ProjID P1|InvoiceID
        // 7|LineNumber 0003". It is used only in the delete failure text.
        return "|ProjID " + pelk::Short(invoice_.ProjID) + "|InvoiceID " + pelk::Short(invoice_.InvoiceID) +
               "|LineNumber " + std::string(lineNumber);
    }

    // The lines as one text, each followed by a line break, cut into pieces
    // of 240 characters with each break stored as ":;"; then the rows
    // numbered past the last piece erased.
    void store()
    {
        std::string text;
        for (const auto& line : pelk::members(lines_.anchor())) {
            text += line.payload.view();
            // The CRLF after each line is what memoToTextRingQuietly turns into the stored ":;"
            // marks.
            text += "\r\n";
        }
        pelk::TextRing pieces = pelk::TheBaseTextRing();
        memoToTextRingQuietly(text, pieces, 240);
        // Line numbers have four digits: a piece past the last number would
        // overwrite the text's own earlier pieces.
        const auto count = static_cast<std::size_t>(pelk::CountInTextRing(pieces));
        // The limit is checked before any row is written, so a text that is too long changes
        // nothing.
        if (count > memoLineLimit)
            throw BillingFailure("The invoice text needs " + std::to_string(count) +
                                 " lines of 240 characters; an invoice text holds at most " +
                                 std::to_string(memoLineLimit) + ".");

        auto row = newRing<storage::TPITextNode>();
        row->Rec.ProjID = invoice_.ProjID;
        row->Rec.InvoiceID = invoice_.InvoiceID;
        std::int32_t written = 0;
        for (const auto& piece : pelk::members(pieces.anchor())) {
            // Pieces are numbered from 1 as four-digit text, which makes text order match numeric
            // order.
            row->Rec.LineNumber = pelk::Strng0000(++written);
            row->Rec.Text = piece.payload.view();
            using PIText = storage::TableUnitOf<schema::TableId::PIText>;
            std::string reason;
            // Insert covers a new line, and Update overwrites a line kept from an earlier
            // generation of this invoice. If both fail, the reason is Update's.
            if (!PIText::Insert(storage_, row.get(), &reason) && !PIText::Update(storage_, row.get(), &reason))
                throw BillingFailure(storage::withReason(postErrorHeading<schema::TableId::PIText>(row->Rec), reason));
        }

        // Rows numbered above the last piece are leftovers from a longer earlier text. Example:
        // the earlier text had 12 pieces and the new one has 9, so rows 0010 to 0012 are erased.
        // With no pieces, every row goes.
        const std::string last = pelk::Strng0000(written);
        auto stored = newRing<storage::TPITextNode>();
        // row still carries this ProjID and InvoiceID, so depth 2 selects just this invoice's
        // lines.
        storage::PITextFillList(storage_, stored.get(), row.get(), 2, -1);
        for (auto& old : storage::membersOf(stored.get())) {
            if (compareKeyText(old.Rec.LineNumber.view(), last) <= 0) continue;
            if (!storage::DeletePIText(storage_, &old))
                throw BillingFailure("Cannot Delete this Record" + pieceKey(pelk::Short(old.Rec.LineNumber)));
        }
    }

    Operations& operations_;
    storage::Storage& storage_;
    const Lookups& lookups_;
    const RemitTo& remitTo_;
    const storage::TProjRec& project_;
    const storage::TProjInvRec& invoice_;
    std::string defaultPerson_;
    pelk::TextRing lines_ = pelk::TheBaseTextRing();
    Billing billing_;
    double totalHours_ = 0;
    double totalDollars_ = 0;
};

}  // namespace

bool GenerateInvoiceText(Operations& operations, const Lookups& lookups, const RemitTo& remitTo,
                         const storage::TProjNode& project, storage::TProjInvNode& invoice)
{
    storage::Storage& storage = operations.storage();
    try {
        // The views stay in use for the whole call, including the write transaction.
        ViewUse action(operations, ViewId::Action);
        ViewUse task(operations, ViewId::Task);
        ViewUse taskViaSort(operations, ViewId::TaskViaSort);
        ViewUse person(operations, ViewId::Person);
        ViewUse text(operations, ViewId::PIText);
        ViewUse taskDesc(operations, ViewId::TaskDesc);
        // This is checked before the transaction, so no write is attempted without a shared
        // database.
        if (!storage.ShareDatabase) throw BillingFailure("No data directory is open.");
        double amount = 0;
        // The lambda only returns true; every failure leaves it by throwing, which makes runWrite
        // roll back.
        runWrite(storage.ShareDatabase->connection(), [&] {
            InvoiceWriter writer(operations, lookups, remitTo, project, invoice);
            amount = writer.run();
            return true;
        });
        // Amount is set only after the transaction succeeded, so a failed run leaves the invoice
        // record untouched.
        invoice.Rec.Amount = amount;
        return true;
    } catch (const std::exception& error) {
        // Any std::exception, including ring or storage failures, ends here with the invoice's
        // ProjID and InvoiceID in the report.
        reportRefusedWrite(storage, "Invoice " + pelk::Short(invoice.Rec.ProjID) + "-" + pelk::Short(invoice.Rec.InvoiceID) +
                               " not generated; no action is billed.",
                           error);
    }
    return false;
}

}  // namespace zintu::operations
