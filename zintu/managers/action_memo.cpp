/*
 * Keeps an action's description memo as numbered lines in ActDesc, under the action's four key
 * fields. Loading lists the lines under that key and joins them into one memo. Saving cuts the
 * memo into pieces, writes them numbered upwards, then erases any stored line numbered after the
 * last one written. The Qt helpers convert a widget's "\n" line breaks to the memo's "\r\n" and
 * back. Each data step holds a ViewUse on ActDesc while it runs.
 */
#include "zintu/managers/action_memo.h"

#include "common/qt_text.h"
#include "pelk/numbers.h"
#include "pelk/rings.h"
#include "pelk/strings.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/storage/generated/view_operations.h"

namespace zintu::managers {

namespace {

// Depth of an action's key in the lines' order: ProjID, TaskID, ActionID, PersonID.
constexpr std::uint8_t ownerDepth = 4;

// A fresh ActDesc row carrying only the action's key. It serves as the listing key when loading,
// and as the row that SaveActionMemo rewrites for each piece.
storage::RecordRing<storage::TActDescNode> linesKeyOf(const storage::TActionNode* action)
{
    auto key = storage::Ring<storage::TActDescNode>::theBase();
    key->Rec.ProjID = action->Rec.ProjID;
    key->Rec.TaskID = action->Rec.TaskID;
    key->Rec.ActionID = action->Rec.ActionID;
    key->Rec.PersonID = action->Rec.PersonID;
    return key;
}

}  // namespace

std::string LoadActionMemo(operations::Operations& operations, const storage::TActionNode* action)
{
    operations::ViewUse use(operations, schema::ViewId::ActDesc);
    auto key = linesKeyOf(action);
    auto rows = storage::Ring<storage::TActDescNode>::theBase();
    // Lists every line whose first four fields match this action's key, so lines of other actions
    // or persons are left out.
    storage::ActDescFillList(operations.storage(), rows.get(), key.get(), ownerDepth, -1);
    pelk::TextRing lines = pelk::TheBaseTextRing();
    for (const auto& row : storage::membersOf(rows.get())) pelk::AddTextRing(lines, row.Rec.Text.view());
    return operations::TextRingToMemo(lines);
}

bool SaveActionMemo(operations::Operations& operations, const storage::TActionNode* action, std::string_view memo)
{
    pelk::TextRing pieces = pelk::TheBaseTextRing();
    // A refused conversion returns before the ViewUse is taken, so nothing is written.
    if (!operations::MemoToTextRing(memo, pieces, 240)) return false;
    operations::ViewUse use(operations, schema::ViewId::ActDesc);
    auto row = linesKeyOf(action);
    std::int32_t written = 0;
    for (const auto& piece : pelk::members(pieces.anchor())) {
        row->Rec.LineNumber = pelk::Strng0000(++written);
        row->Rec.Text = piece.payload.view();
        operations::SaveActDesc(operations, row.get());
    }
    const std::string last = pelk::Strng0000(written);
    auto stored = storage::Ring<storage::TActDescNode>::theBase();
    // The row still holds the action's key fields, so it can serve as the listing key here.
    storage::ActDescFillList(operations.storage(), stored.get(), row.get(), ownerDepth, -1);
    for (const auto& old : storage::membersOf(stored.get()))
        if (pelk::StrGreater(old.Rec.LineNumber.view(), last)) operations::EraseActDesc(operations, &old);
    return true;
}

std::string DescriptionFromMemo(std::string_view memo)
{
    // A memo shorter than 40 characters is taken whole. "Met\r\nclient" becomes "Met  client",
    // with one blank for each of the two break characters.
    std::string description(memo.substr(0, 40));
    for (char& c : description)
        if (c == '\r' || c == '\n') c = ' ';
    return description;
}

std::string memoFromQt(const QString& text)
{
    std::string memo;
    for (const char c : common::fromQt(text)) {
        if (c == '\n') memo += '\r';
        memo += c;
    }
    return memo;
}

QString memoToQt(std::string_view memo)
{
    std::string text;
    // A "\r" is dropped only when a "\n" follows it. A lone "\r" stays in the text.
    for (std::size_t i = 0; i < memo.size(); ++i)
        if (!(memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n')) text += memo[i];
    return common::toQt(text);
}

}  // namespace zintu::managers
