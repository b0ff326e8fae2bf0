/*
 * Writes a memo's ring of lines to a lines table and reads the stored lines back, for the five
 * lines tables instantiated at the end. SaveMemoLines holds a use of the table's primary view and
 * runs one write transaction. In it, it stores every ring line under the owner key with a
 * four-digit number, then loads the owner's rows and erases any numbered past the last one
 * written. StoredMemoLines also uses the parents' primary views, loads the owner's rows in
 * primary-view order and returns their texts.
 */
#include "zintu/operations/memo_save.h"

#include <string>

#include "pelk/numbers.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/dependants.h"
#include "zintu/storage/record_ring.h"

namespace zintu::operations {

template <TableId L>
bool SaveMemoLines(Operations& operations, const NodeOf<L>& owner, std::uint8_t ownerFields,
                   const pelk::TTextRingNode* text)
{
    using Node = NodeOf<L>;
    constexpr ViewId view = schema::primaryView(L);
    storage::Storage& storage = operations.storage();
    try {
        ViewUse use(operations, view);
        // Each line's write below is a savepoint of this transaction: a line
        // refused rolls back the lines written before it too.
        return runWrite(storage.handle(view).table().database(), [&] {
            storage::RecordRing<Node> line = storage::Ring<Node>::theBase();
            int n = 0;
            for (const auto& member : pelk::members(text)) {
                // Copying the owner's record brings in the owner key fields. One node is reused
                // for every line, so each line overwrites the number and text of the one before.
                line->Rec = owner.Rec;
                line->Rec.LineNumber = pelk::Strng0000(++n);
                line->Rec.Text = member.payload.view();
                if (!storeRecord<L>(operations, line.get())) return false;
            }
            storage::RecordRing<Node> old = storage::Ring<Node>::theBase();
            old->Rec = owner.Rec;
            // A blank LineNumber makes the window start at the owner key alone, its first
            // ownerFields fields, so every line of the owner is loaded.
            old->Rec.LineNumber = "";
            std::int32_t total = 0;
            std::uint8_t status = movedAsAsked;
            loadWindow<view>(operations, old.get(), ownerFields, false, false, 0, 0, -1, total, status);
            // Numbers are zero-padded to four digits, so text order equals number order. After 3
            // lines firstGone is "0004", and rows "0004" and up are erased, while "0001" to "0003"
            // were just rewritten.
            const std::string firstGone = pelk::Strng0000(n + 1);
            for (Node& member : storage::membersOf(old.get()))
                if (std::string(member.Rec.LineNumber.view()) >= firstGone && !eraseRecord<L>(operations, &member))
                    return false;
            return true;
        });
    } catch (const platform::DbError& error) {
        // A DbError from taking the view or from the transaction ends up here. It is reported
        // under a heading built from the owner key, and the save answers false.
        reportRefusedWrite(storage, postErrorHeading<L>(owner.Rec, ownerFields),
                           error);
        return false;
    }
}

template <TableId L>
std::vector<std::string> StoredMemoLines(Operations& operations, const NodeOf<L>& owner, std::uint8_t ownerFields)
{
    using Node = NodeOf<L>;
    constexpr ViewId view = schema::primaryView(L);
    storage::RecordRing<Node> lines = storage::Ring<Node>::theBase();
    {
        ViewUse use(operations, view);
        // Unlike the save, the read also holds the parents' primary views while the window loads.
        ParentsUse parents(operations, L);
        lines->Rec = owner.Rec;
        lines->Rec.LineNumber = "";
        std::int32_t total = 0;
        std::uint8_t status = movedAsAsked;
        loadWindow<view>(operations, lines.get(), ownerFields, false, false, 1, 0, -1, total, status);
    }
    std::vector<std::string> texts;
    for (Node& line : storage::membersOf(lines.get())) texts.emplace_back(line.Rec.Text.view());
    return texts;
}

// The templates are defined only in this file, so only these five lines tables can link against
// them.
#define ZINTU_MEMO_LINES_INSTANCES(L)                                                                            \
    template bool SaveMemoLines<TableId::L>(Operations&, const NodeOf<TableId::L>&, std::uint8_t,                \
                                            const pelk::TTextRingNode*);                                         \
    template std::vector<std::string> StoredMemoLines<TableId::L>(Operations&, const NodeOf<TableId::L>&,       \
                                                                  std::uint8_t);
ZINTU_MEMO_LINES_INSTANCES(ProjDesc)
ZINTU_MEMO_LINES_INSTANCES(TaskDesc)
ZINTU_MEMO_LINES_INSTANCES(ActDesc)
ZINTU_MEMO_LINES_INSTANCES(CustAdd)
ZINTU_MEMO_LINES_INSTANCES(PIText)
#undef ZINTU_MEMO_LINES_INSTANCES

}  // namespace zintu::operations
