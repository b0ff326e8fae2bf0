#include "zintu/reports/bodies/report_text.h"

#include <algorithm>
#include <optional>

#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/numbers.h"
#include "pelk/rings.h"
#include "pelk/strings.h"
#include "platform/report_canvas/report_painter.h"
#include "platform/table/table.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/shell/print_texts/text_wrap.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/view_operations.h"

namespace zintu::reports {

namespace {

// The fields of ActionViaDateTime's order: all a row read for its keys holds.
bool sameRow(const storage::TActionRec& a, const storage::TActionRec& b)
{
    return a.DateWorked == b.DateWorked && a.StartTime == b.StartTime && a.ProjID == b.ProjID &&
           a.TaskID == b.TaskID && a.ActionID == b.ActionID && a.PersonID == b.PersonID;
}

}  // namespace

std::string clockTime(std::string_view hhmm) { return pelk::RealToHHMMWithColon(pelk::HHMMToReal(hhmm)); }

std::string hoursText(double hours) { return pelk::TotalRealToHHMMWithColon(hours); }

std::string hoursOrBlank(double hours) { return pelk::TotalRealToHHMMWithColonOrBlank(hours); }

std::string money(double x) { return pelk::commasText(pelk::RoundTo2Decimal(x), 18, 2); }

std::string percent(double x) { return pelk::commasText(pelk::RoundTo1Decimal(x), 18, 1); }

bool keyLess(std::initializer_list<std::pair<std::string_view, std::string_view>> fields)
{
    for (const auto& [a, b] : fields) {
        const int c = storage::compareKeyText(a, b);
        if (c != 0) return c < 0;
    }
    return false;
}

void addHours(double& sum, double hours) { sum = pelk::RoundTo4Decimal(hours + sum); }

shell::TextWrap DescriptionWrap(int letters) { return shell::TextWrap(platform::ReportQFont(platform::ReportFont{}), letters); }

std::vector<std::string> ActionDescriptionLines(const operations::Lookups& lookups, const storage::TActionRec& row,
                                                const storage::TPersonRec* associate,
                                                const std::vector<std::string>& lines, const shell::TextWrap& wrap)
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    const auto start = [&] {
        pelk::EmptyTextRings(ring);
        if (associate) pelk::AddTextRing(ring, "(Associate: " + pelk::Short(associate->Name) + ")  ");
    };
    start();
    const std::string own = pelk::Short(row.Description);
    if (!own.empty()) {
        pelk::AddTextRing(ring, own + (own.back() == '.' ? "  " : " "));
    } else if (lookups.ActTypeLookup) {
        for (const auto& type : storage::membersOf(lookups.ActTypeLookup.get()))
            if (pelk::StrMatch(type.Rec.ActTypeID, row.ActTypeID))
                pelk::AddTextRing(ring, pelk::Short(type.Rec.Description) + ".  ");
    }
    bool firstLine = true;
    for (const std::string& line : lines) {
        // The description is the start of the same text: not said twice. The
        // line is compared as the description shows it, its stored line
        // breaks as blanks.
        if (firstLine && pelk::StrMatch(pelk::Short(operations::DescriptionFromMemo(operations::storedTextToMemo(
                                            std::string_view(line).substr(0, 41)))),
                                        own))
            start();
        firstLine = false;
        pelk::AddTextRing(ring, line);
    }
    wrap.wrap(ring);
    std::vector<std::string> wrapped;
    for (const auto& line : pelk::members(ring.anchor())) wrapped.push_back(line.payload.str());
    return wrapped;
}

std::vector<std::string> ActionDescriptionTexts(operations::Operations& operations, const storage::TActionRec& row)
{
    auto key = newRing<storage::TActDescNode>();
    key->Rec.ProjID = row.ProjID;
    key->Rec.TaskID = row.TaskID;
    key->Rec.ActionID = row.ActionID;
    key->Rec.PersonID = row.PersonID;
    auto lines = newRing<storage::TActDescNode>();
    storage::ActDescFillList(operations.storage(), lines.get(), key.get(), 4, -1);
    std::vector<std::string> texts;
    for (const auto& line : storage::membersOf(lines.get())) texts.emplace_back(line.Rec.Text.view());
    return texts;
}

bool WalkActionsByDate(operations::Operations& operations, ReportProgress& progress, std::string_view first,
                       std::string_view last, std::int32_t gaugeMaximum, std::string_view person,
                       const std::function<void(storage::TActionNode&)>& read,
                       const std::function<void(storage::TActionNode&)>& visit, std::string_view gaugeLast)
{
    // The rows are read by key a batch at a time, each batch from the full
    // key of the last row read, so the walk costs one query per batch and a
    // visit may use the view meanwhile.
    constexpr std::int32_t batchRows = 256;
    storage::Storage& storage = operations.storage();
    if (gaugeLast.empty()) gaugeLast = last;
    progress.StartGauge(gaugeMaximum);
    auto key = newRing<storage::TActionNode>();
    auto batch = newRing<storage::TActionNode>();
    std::vector<storage::TActionNode*> rows;
    key->Rec.DateWorked = first;
    bool started = false;
    std::string gaugeDate;
    std::int32_t gaugePosition = 0;
    while (true) {
        std::int32_t count = 0;
        bool ended = false;
        {
            platform::ReadTransaction reading(storage.ShareDatabase->connection());
            // Most rows are other persons': their keys are read from the
            // index alone, and the person's rows then whole by their key.
            // A row that its key does not find again (a key stored wider
            // than its field, or NULL) has the batch read whole instead.
            for (bool keysOnly : {true, false}) {
                storage::Ring<storage::TActionNode>::empty(batch.get());
                rows.clear();
                count = 0;
                ended = false;
                {
                    std::optional<platform::KeysOnlyReads> keys;
                    if (keysOnly) keys.emplace(storage.handle(operations::ViewId::ActionViaDateTime).table());
                    storage::ActionViaDateTimeFillListFrom(storage, batch.get(), key.get(), 0, batchRows);
                }
                bool whole = true;
                for (storage::TActionNode& node : storage::membersOf(batch.get())) {
                    ++count;
                    // The last row of the batch before starts this one.
                    if (count == 1 && started && sameRow(node.Rec, key->Rec)) continue;
                    // Rows after the last day are never selected: the walk ends at
                    // the first. With every row before the first day the read
                    // gives the view's last row.
                    if (pelk::StrGreater(node.Rec.DateWorked.view(), last) ||
                        pelk::StrGreater(first, node.Rec.DateWorked.view())) {
                        ended = true;
                        break;
                    }
                    if (keysOnly && IsPersonsRow(node.Rec, person)) {
                        const storage::TActionRec asRead = node.Rec;
                        if (!operations::fetchRecord<operations::TableId::Action>(operations, &node) ||
                            !sameRow(node.Rec, asRead)) {
                            whole = false;
                            break;
                        }
                    }
                    rows.push_back(&node);
                }
                if (whole) break;
            }
            for (storage::TActionNode* node : rows)
                if (IsPersonsRow(node->Rec, person)) read(*node);
        }
        for (storage::TActionNode* node : rows) {
            if (progress.CancelRequested()) return false;
            if (started) {
                // Rows come day by day: each day's place is worked out once.
                if (node->Rec.DateWorked.view() != gaugeDate) {
                    gaugeDate = node->Rec.DateWorked.str();
                    const std::int32_t toLast = pelk::DaysElapsed(gaugeDate, gaugeLast);
                    gaugePosition = std::clamp(gaugeMaximum - toLast, 0, std::max(gaugeMaximum, 0));
                }
                progress.SetGaugePosition(gaugePosition);
            }
            started = true;
            key->Rec = node->Rec;
            visit(*node);
        }
        if (ended || count < batchRows) return true;
    }
}

ActionReportViews::ActionReportViews(operations::Operations& operations)
    : operations_(operations), task_(operations, operations::ViewId::Task),
      person_(operations, operations::ViewId::Person),
      actDesc_(operations, operations::ViewId::ActDesc), action_(operations, operations::ViewId::Action),
      actionViaDateTime_(operations, operations::ViewId::ActionViaDateTime),
      parents_(operations, operations::TableId::Action)
{
}

void ActionReportViews::JoinParents(storage::TActionNode& action)
{
    operations::joinParents<operations::ViewId::Action>(operations_, &action, "", 0, parentRows_);
}

std::vector<std::string> PersonReportTitle(const ReportChoice& choice, std::string_view heading, bool dates)
{
    std::vector<std::string> lines = {"\t" + pelk::Short(choice.SysRecCbo),
                                      "\t" + std::string(heading) + pelk::Short(choice.ReportPerson.Name)};
    if (dates) lines.push_back("\t" + pelk::YMDToMDY(choice.StartDate) + " - " + pelk::YMDToMDY(choice.EndDate));
    lines.push_back("\t");
    return lines;
}

bool IsPersonsRow(const storage::TActionRec& action, std::string_view person)
{
    return pelk::StrMatch(action.PersonID, person);
}

bool IsPersonsWorkRow(const storage::TActionNode& action, std::string_view person)
{
    return IsPersonsRow(action.Rec, person) && action.TaskRec.IsWorkRelated.view() == "Y";
}

}  // namespace zintu::reports
