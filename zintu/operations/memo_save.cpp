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
                line->Rec = owner.Rec;
                line->Rec.LineNumber = pelk::Strng0000(++n);
                line->Rec.Text = member.payload.view();
                if (!storeRecord<L>(operations, line.get())) return false;
            }
            storage::RecordRing<Node> old = storage::Ring<Node>::theBase();
            old->Rec = owner.Rec;
            old->Rec.LineNumber = "";
            std::int32_t total = 0;
            std::uint8_t status = movedAsAsked;
            loadWindow<view>(operations, old.get(), ownerFields, false, false, 0, 0, -1, total, status);
            const std::string firstGone = pelk::Strng0000(n + 1);
            for (Node& member : storage::membersOf(old.get()))
                if (std::string(member.Rec.LineNumber.view()) >= firstGone && !eraseRecord<L>(operations, &member))
                    return false;
            return true;
        });
    } catch (const platform::DbError& error) {
        reportRefusedWrite(storage, postErrorHeading<L>(owner.Rec, ownerFields),
                           error);
        return false;
    }
}

template bool SaveMemoLines<TableId::ProjDesc>(Operations&, const NodeOf<TableId::ProjDesc>&, std::uint8_t,
                                               const pelk::TTextRingNode*);
template bool SaveMemoLines<TableId::TaskDesc>(Operations&, const NodeOf<TableId::TaskDesc>&, std::uint8_t,
                                               const pelk::TTextRingNode*);
template bool SaveMemoLines<TableId::ActDesc>(Operations&, const NodeOf<TableId::ActDesc>&, std::uint8_t,
                                              const pelk::TTextRingNode*);
template bool SaveMemoLines<TableId::CustAdd>(Operations&, const NodeOf<TableId::CustAdd>&, std::uint8_t,
                                              const pelk::TTextRingNode*);
template bool SaveMemoLines<TableId::PIText>(Operations&, const NodeOf<TableId::PIText>&, std::uint8_t,
                                             const pelk::TTextRingNode*);

}  // namespace zintu::operations
