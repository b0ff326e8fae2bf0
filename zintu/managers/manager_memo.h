#pragma once
// A manager's description memo over its lines table L (ProjDesc, TaskDesc,
// ActDesc, CustAdd, PIText): numbered lines "0001", "0002" ... of the owner's
// key, loaded into the memo and written back when it was modified. The
// manager says how the owner key is written into a lines row and how many
// of the lines table's key fields it takes. A manager keeps one with
// keepDescLines; the frame loads and writes it.
#include <cstdint>
#include <functional>
#include <string>

#include <QPlainTextEdit>

#include "platform/qt_text/qt_text.h"
#include "pelk/rings.h"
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

    // LoadDescMemo: the owner's lines into the memo, marked not modified,
    // the caret at the start.
    void LoadDescMemo(QPlainTextEdit& memo) override
    {
        Busy busy;
        memo.clear();
        storage::RecordRing<Node> lines = storage::Ring<Node>::theBase();
        pelk::TextRing text = pelk::TheBaseTextRing();
        {
            operations::ViewUse use(operations_, View);
            operations::ParentsUse parents(operations_, L);
            loadOwnerLines(lines.get(), 1);
        }
        for (Node& line : storage::membersOf(lines.get())) pelk::AddTextRing(text, line.Rec.Text.view());
        memo.setPlainText(platform::toQt(operations::TextRingToMemo(text)));
        memo.document()->setModified(false);
        memo.moveCursor(QTextCursor::Start);
    }

    // Only when editable and the memo was modified: its text into the lines
    // that SaveDescMemo writes (the tab question asked here, before the
    // write). False when the text was not kept.
    bool prepareDescMemo(const QPlainTextEdit& memo, bool editable) override
    {
        prepared_.dispose();
        if (!editable || !memo.document()->isModified()) return true;
        pelk::TextRing text = pelk::TheBaseTextRing();
        const std::string typed = platform::fromQt(memo.toPlainText().replace("\n", "\r\n"));
        if (!operations::MemoToTextRing(typed, text, width_)) return false;
        prepared_ = std::move(text);
        return true;
    }

    // SaveDescMemo, inside the save's write: lines 1 to k rewritten, every
    // line numbered higher erased. False when a write failed (reported).
    bool SaveDescMemo() override
    {
        if (!prepared_) return true;
        Busy busy;
        storage::RecordRing<Node> owner = storage::Ring<Node>::theBase();
        ownerKey_(*owner);
        return operations::SaveMemoLines<L>(operations_, *owner, ownerFields_, prepared_);
    }

    void descMemoStored(QPlainTextEdit& memo) override
    {
        if (!prepared_) return;
        prepared_.dispose();
        memo.document()->setModified(false);
    }

private:
    // The hourglass while the lines move, put back on every path.
    struct Busy {
        Busy() { platform::dialogs().setBusyCursor(true); }
        ~Busy() { platform::dialogs().setBusyCursor(false); }
    };

    void loadOwnerLines(Node* ring, std::int32_t position)
    {
        ownerKey_(*ring);
        ring->Rec.LineNumber = "";
        std::int32_t total = 0;
        std::uint8_t status = operations::movedAsAsked;
        operations::loadWindow<View>(operations_, ring, ownerFields_, false, false, position, 0, -1, total, status);
    }

    operations::Operations& operations_;
    std::uint8_t ownerFields_;
    int width_;
    std::function<void(Node&)> ownerKey_;
    // The lines a save writes; none when the memo is left as it was.
    pelk::TextRing prepared_;
};

}  // namespace zintu::managers
