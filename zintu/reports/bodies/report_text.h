#pragma once
// The number formats and the action description text that the reports
// print, and the walk of one stretch of dates through the date-ordered
// actions that the time cards, the log and the analysis share.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/operations/templates.h"
#include "zintu/shell/print_texts/text_wrap.h"
#include "zintu/storage/records.h"

namespace zintu::reports {

class ReportProgress;
struct ReportChoice;

// "08:30" of an "HHMM" text.
std::string clockTime(std::string_view hhmm);
// Hours as "12:45" or ":30", leading zeros dropped.
std::string hoursText(double hours);
// The same, empty for exactly 0.
std::string hoursOrBlank(double hours);
// "1,234.50" and "87.5": commas, no blanks.
std::string money(double x);
std::string percent(double x);
// Hours sums are rounded again after every addition.
void addHours(double& sum, double hours);

// Orders rows by their key texts compared field after field, trailing
// blanks ignored: { {a.X, b.X}, {a.Y, b.Y} } is a before b by X, then Y.
bool keyLess(std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

template <class Node>
storage::RecordRing<Node> newRing()
{
    storage::RecordRing<Node> ring = storage::Ring<Node>::theBase();
    if (!ring) throw std::bad_alloc();
    return ring;
}

// An action's description text wrapped by a wrap made once for the run by
// DescriptionWrap: its own description (or its action type's when empty)
// followed by its description lines, the description not repeated when the
// first line starts with it. An associate's text starts with
// "(Associate: <name>)  ".
std::vector<std::string> ActionDescriptionLines(const operations::Lookups& lookups, const storage::TActionRec& row,
                                                const storage::TPersonRec* associate,
                                                const std::vector<std::string>& lines, const shell::TextWrap& wrap);
// The wrap of descriptions to `letters` letters "M" of Arial 10.
shell::TextWrap DescriptionWrap(int letters);
// The action's description lines as stored, in order.
std::vector<std::string> ActionDescriptionTexts(operations::Operations& operations, const storage::TActionRec& row);

// Reads the actions dated from `first` through `last` in the order of
// ActionViaDateTime, by key from the first day, and hands each to `visit`;
// the gauge runs over the days up to `gaugeLast` (empty: `last`). The rows
// of `person` are read whole; the others hold only the fields of the view's
// order (date, start, project, task, action and person), the rest blank. The
// rows are read a batch at a time, each batch together with what `read`
// reads for each of the person's rows (their parents, their description
// lines) inside one read transaction, so that its queries share one lock;
// `visit`, and the Cancel polled before each, follow with no lock held,
// since Cancel lets window messages run and may ask a question. Returns
// false when the person's Cancel stopped the walk.
bool WalkActionsByDate(operations::Operations& operations, ReportProgress& progress, std::string_view first,
                       std::string_view last, std::int32_t gaugeMaximum, std::string_view person,
                       const std::function<void(storage::TActionNode&)>& read,
                       const std::function<void(storage::TActionNode&)>& visit, std::string_view gaugeLast = {});

// The views a report over the actions by date holds for its run (Task,
// Person, ActDesc, Action, ActionViaDateTime and the Action's parents), and
// the parent rows its joins have read.
class ActionReportViews {
public:
    explicit ActionReportViews(operations::Operations& operations);

    // Joins the action's parents, each parent row read once for the run.
    void JoinParents(storage::TActionNode& action);

private:
    operations::Operations& operations_;
    operations::ViewUse task_;
    operations::ViewUse person_;
    operations::ViewUse actDesc_;
    operations::ViewUse action_;
    operations::ViewUse actionViaDateTime_;
    operations::ParentsUse parents_;
    operations::JoinedParentRows<operations::TableId::Action> parentRows_;
};

// The title lines of a report of the current user's hours: the title line
// chosen, `heading` followed by the person's Name, the dates when asked, and
// an empty line.
std::vector<std::string> PersonReportTitle(const ReportChoice& choice, std::string_view heading, bool dates);

// Whether the action is the person's: the rows whose parents the time cards
// and the log join.
bool IsPersonsRow(const storage::TActionRec& action, std::string_view person);
// Whether the action, its parents joined, is the person's hours on a
// work-related task: the rows the time cards and the log list.
bool IsPersonsWorkRow(const storage::TActionNode& action, std::string_view person);

}  // namespace zintu::reports
