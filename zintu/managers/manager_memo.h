#pragma once
// A manager's description memo over its lines table L (ProjDesc, TaskDesc,
// ActDesc, CustAdd, PIText): numbered lines "0001", "0002" ... of the owner's
// key, loaded into the memo and written back when the person changed them. The
// manager says how the owner key is written into a lines row and how many
// of the lines table's key fields it takes. A manager keeps one with
// keepDescLines; the frame loads and writes it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QPlainTextEdit>
#include <QString>

#include "platform/qt_text/qt_text.h"
#include "pelk/rings.h"
#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/managers/manager_frame.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/operations/memo_save.h"
#include "zintu/operations/operations.h"
#include "zintu/operations/templates.h"
#include "zintu/storage/record_ring.h"

namespace zintu::managers {

template <schema::TableId L>
class DescMemoLines : public MemoLines {
public:
    static constexpr schema::ViewId View = schema::primaryView(L);
    using Node = storage::NodeOf<L>;

    // ownerFields: the lines table's key fields before LineNumber; width:
    // the source characters of one line (240; a customer address 200).
    DescMemoLines(operations::Operations& operations, std::uint8_t ownerFields, int width,
                  std::function<void(Node& line)> ownerKey)
        : operations_(operations), ownerFields_(ownerFields), width_(width), ownerKey_(std::move(ownerKey))
    {
    }

    // LoadDescMemo: the owner's lines kept as read and shown in the memo,
    // marked not modified, the caret at the start.
    void LoadDescMemo(QPlainTextEdit* memo) override
    {
        Busy busy;
        prepared_.dispose();
        read_ = storedLines();
        if (memo == nullptr) return;
        memo->clear();
        pelk::TextRing text = pelk::TheBaseTextRing();
        for (const std::string& line : read_) pelk::AddTextRing(text, line);
        memo->setPlainText(platform::toQt(operations::TextRingToMemo(text)));
        memo->document()->setModified(false);
        memo->moveCursor(QTextCursor::Start);
        shown_ = memo->toPlainText();
    }

    // Only when editable and the memo was modified: its text into the lines
    // that SaveDescMemo writes (the tab question asked here, before the
    // write). False when the text was not kept. The text as it was shown
    // (the lines read, or the manager's fill for none) and lines alike to
    // those read are no change (a letter typed and erased, a paste refused,
    // the text typed over with itself) and are not kept: what is prepared
    // is what the person changed, for the save's check and its write alike.
    bool prepareDescMemo(const QPlainTextEdit* memo, bool editable) override
    {
        prepared_.dispose();
        if (memo == nullptr || !editable || !memo->document()->isModified()) return true;
        if (memo->toPlainText() == shown_) return true;
        pelk::TextRing text = pelk::TheBaseTextRing();
        const std::string typed = platform::fromQt(memo->toPlainText().replace("\n", "\r\n"));
        if (!operations::MemoToTextRing(typed, text, width_)) return false;
        std::vector<std::string> lines;
        for (const auto& line : pelk::members(static_cast<const pelk::TTextRingNode*>(text)))
            lines.emplace_back(line.payload.view());
        if (!sameLines(lines, read_)) prepared_ = std::move(text);
        return true;
    }

    // The person changed the memo when there are lines prepared; another
    // user did when the stored lines are no longer those read.
    operations::MemoField readDescMemoAgain() override
    {
        operations::MemoField field{schema::table(L).name};
        field.changedMeanwhile = storedLines() != read_;
        field.changed = static_cast<bool>(prepared_);
        return field;
    }

    // SaveDescMemo, inside the save's write: lines 1 to k rewritten, every
    // line numbered higher erased; nothing when the person left the memo's
    // lines as read. False when a write failed (reported).
    bool SaveDescMemo() override
    {
        if (!prepared_) return true;
        Busy busy;
        storage::RecordRing<Node> owner = storage::Ring<Node>::theBase();
        ownerKey_(*owner);
        if (!operations::SaveMemoLines<L>(operations_, *owner, ownerFields_, prepared_)) return false;
        written_ = storedLines();
        return true;
    }

    bool prepared() const override { return static_cast<bool>(prepared_); }

    void descMemoStored(QPlainTextEdit* memo) override
    {
        if (!prepared_) return;
        prepared_.dispose();
        read_ = std::move(written_);
        if (memo == nullptr) return;
        memo->document()->setModified(false);
        shown_ = memo->toPlainText();
    }

    void descMemoFilled(const QPlainTextEdit* memo) override
    {
        if (memo != nullptr) shown_ = memo->toPlainText();
    }

private:
    // The hourglass while the lines move, put back on every path.
    struct Busy {
        Busy() { platform::dialogs().setBusyCursor(true); }
        ~Busy() { platform::dialogs().setBusyCursor(false); }
    };

    std::vector<std::string> storedLines()
    {
        storage::RecordRing<Node> owner = storage::Ring<Node>::theBase();
        ownerKey_(*owner);
        return operations::StoredMemoLines<L>(operations_, *owner, ownerFields_);
    }

    // Lines alike as stored: blanks at the end of a line are not kept.
    static bool sameLines(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](std::string_view x, std::string_view y) {
            return pelk::withoutTrailingBlanks(x) == pelk::withoutTrailingBlanks(y);
        });
    }

    operations::Operations& operations_;
    std::uint8_t ownerFields_;
    int width_;
    std::function<void(Node&)> ownerKey_;
    // The lines a save writes; none when the memo is left as it was.
    pelk::TextRing prepared_;
    // The stored lines as the memo was loaded with them, or as last written.
    std::vector<std::string> read_;
    // The lines as the save's write left them, until it committed.
    std::vector<std::string> written_;
    // The memo's text as loaded, filled in by the manager, or last stored.
    QString shown_;
};

}  // namespace zintu::managers
