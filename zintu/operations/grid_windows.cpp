#include <utility>

#include "pelk/strings.h"
#include "pelk/text.h"
#include "zintu/operations/catalogue.h"
#include "zintu/operations/templates.h"

namespace zintu::operations {

namespace {

using detail::ViewCursor;
using storage::RecordRing;
using storage::Ring;

template <ViewId V>
constexpr TableId tableOf = schema::view(V).table;

template <ViewId V>
constexpr int keyCount = schema::view(V).fieldCount;

// Some key field of the view is unset: all dots or all blanks.
template <ViewId V>
bool keyUnset(const storage::RecOf<tableOf<V>>& row)
{
    constexpr const schema::IndexDef& index = schema::view(V);
    for (int k = 0; k < index.fieldCount; ++k)
        if (pelk::AllDotsOrSpaces(detail::columnText<index.table>(row, index.fields[static_cast<std::size_t>(k)])))
            return true;
    return false;
}

// Reads parent P of the node's table into the node's copy of it: a scratch
// record takes the lookup key from the node's row and the table unit reads
// the parent's row, or leaves its defaults when there is none.
template <TableId T, std::size_t P>
inline constexpr const schema::catalogue::Parent& parentOf = schema::catalogue::record(T).parents[P];

template <TableId T, std::size_t P>
void joinParent(Operations& operations, NodeOf<T>& node)
{
    constexpr const schema::catalogue::Parent& parent = parentOf<T, P>;
    constexpr TableId parentTable = parent.table;
    using ParentNode = NodeOf<parentTable>;
    RecordRing<ParentNode> scratch = Ring<ParentNode>::theBase();
    if (!scratch) return;  // the storage layer has shown its message
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        ((storage::rows::member<parentTable, K>(scratch->Rec) =
              storage::rows::member<T, static_cast<std::size_t>(parentOf<T, P>.fields[K])>(node.Rec).view()),
         ...);
    }(std::make_index_sequence<static_cast<std::size_t>(parent.fieldCount)>{});
    detail::TableUnit<parentTable>::Get(operations.storage(), scratch.get());
    std::get<P>(detail::ParentRows<T>::rows)(node) = scratch->Rec;
}

}  // namespace

template <ViewId V>
void joinParents(Operations& operations, ViewNodeOf<V>* node, std::string_view filter, std::uint8_t depth)
{
    constexpr TableId T = tableOf<V>;
    const std::string_view name = pelk::cutTo(filter, filterWidth);
    const bool everyParent = pelk::AllDotsOrSpaces(name);
    [&]<std::size_t... P>(std::index_sequence<P...>) {
        (
            [&] {
                constexpr const schema::catalogue::Parent& parent = schema::catalogue::record(T).parents[P];
                if (!everyParent && !pelk::StrMatch(name, parent.naming)) return;
                if (depth >= joinLimit(V, static_cast<int>(P))) return;
                joinParent<T, P>(operations, *node);
            }(),
            ...);
    }(std::make_index_sequence<static_cast<std::size_t>(detail::parentCount<T>)>{});
}

template <ViewId V>
void loadWindow(Operations& operations, ViewNodeOf<V>* ring, std::uint8_t depth, bool noCount, bool keepKey,
                std::int32_t position, std::int32_t scrollBy, std::int32_t maxRows, std::int32_t& total,
                std::uint8_t& status)
{
    using Cursor = ViewCursor<V>;
    storage::Storage& storage = operations.storage();
    status = movedAsAsked;
    ViewUse viewUse(operations, V);
    ParentsUse parentsUse(operations, tableOf<V>);

    total = operations.ListCountOption() && !noCount ? Cursor::CountInGroup(storage, ring, depth) : uncountedTotal;

    if (position == 1 || keyUnset<V>(ring->Rec)) {
        if (!keepKey) {
            bool found = false;
            Cursor::FindNearestCopy(storage, ring, depth, found);
        }
        scrollBy = 0;
    }
    if (scrollBy != 0) {
        if (total > position) {
            Cursor::ScrollRecords(storage, ring, scrollBy, depth, status);
        } else {
            bool found = false;
            Cursor::LastInGroup(storage, ring, depth, found);
            status = endReached;
        }
    }

    Cursor::FillListFrom(storage, ring, ring, depth, maxRows);
    for (auto& member : storage::membersOf(ring)) joinParents<V>(operations, &member, {}, depth);
}

template <ViewId V>
void loadRange(Operations& operations, ViewNodeOf<V>* ring, const ViewNodeOf<V>* low, const ViewNodeOf<V>* high,
               std::uint8_t depth)
{
    using Cursor = ViewCursor<V>;
    using Node = ViewNodeOf<V>;
    constexpr int orderCount = schema::view(V).orderCount;
    storage::Storage& storage = operations.storage();
    ViewUse viewUse(operations, V);
    ParentsUse parentsUse(operations, tableOf<V>);

    RecordRing<Node> scratch = Ring<Node>::theBase();
    if (!scratch) return;
    Ring<Node>::copy(*scratch, *low);
    bool found = false;
    Cursor::FindNearest(storage, scratch.get(), static_cast<std::uint8_t>(keyCount<V>), found);
    // The whole key decides, in the view's order: a block between two rows
    // is exactly the rows that sort between them.
    while (found && detail::compareInViewOrder<V>(scratch->Rec, high->Rec, orderCount) <= 0) {
        if (detail::compareInViewOrder<V>(scratch->Rec, low->Rec, orderCount) >= 0 &&
            Ring<Node>::find(ring, *scratch)->IsBase()) {
            joinParents<V>(operations, scratch.get(), {}, depth);
            Ring<Node>::add(ring, *scratch);
        }
        Cursor::Next(storage, scratch.get(), found);
    }
}

template <ViewId V>
std::int32_t locateRow(Operations& operations, ViewNodeOf<V>* node, std::uint8_t depth)
{
    using Cursor = ViewCursor<V>;
    using Node = ViewNodeOf<V>;
    storage::Storage& storage = operations.storage();
    ViewUse viewUse(operations, V);

    std::int32_t n = Cursor::CountUpTo(storage, node, depth);
    const std::int32_t rows = Cursor::CursorCount(storage);
    RecordRing<Node> scratch = Ring<Node>::theBase();
    if (!scratch) return n;
    Ring<Node>::copy(*scratch, *node);
    bool found = false;
    Cursor::FindNearest(storage, scratch.get(), static_cast<std::uint8_t>(keyCount<V>), found);
    if (detail::compareInViewOrder<V>(scratch->Rec, node->Rec, keyCount<V>) != 0 && n < rows) ++n;
    Ring<Node>::copy(*node, *scratch);
    return n;
}

template <ViewId V>
void stepRecord(Operations& operations, ViewNodeOf<V>* node, std::int32_t n, std::uint8_t depth, std::uint8_t& status)
{
    ViewUse viewUse(operations, V);
    ViewCursor<V>::ScrollRecords(operations.storage(), node, n, depth, status);
}

#define ZINTU_OPERATIONS_IF_yes(...) __VA_ARGS__
#define ZINTU_OPERATIONS_IF_no(...)
#define ZINTU_OPERATIONS_VIEW_INSTANCES(t, v, join, window, range, locate, step)                                  \
    ZINTU_OPERATIONS_IF_##join(template void joinParents<ViewId::v>(Operations&, ViewNodeOf<ViewId::v>*,           \
                                                                   std::string_view, std::uint8_t);)              \
    ZINTU_OPERATIONS_IF_##window(template void loadWindow<ViewId::v>(                                             \
        Operations&, ViewNodeOf<ViewId::v>*, std::uint8_t, bool, bool, std::int32_t, std::int32_t, std::int32_t,   \
        std::int32_t&, std::uint8_t&);)                                                                           \
    ZINTU_OPERATIONS_IF_##range(template void loadRange<ViewId::v>(Operations&, ViewNodeOf<ViewId::v>*,            \
                                                                  const ViewNodeOf<ViewId::v>*,                   \
                                                                  const ViewNodeOf<ViewId::v>*, std::uint8_t);)   \
    ZINTU_OPERATIONS_IF_##locate(                                                                                 \
        template std::int32_t locateRow<ViewId::v>(Operations&, ViewNodeOf<ViewId::v>*, std::uint8_t);)           \
    ZINTU_OPERATIONS_IF_##step(template void stepRecord<ViewId::v>(Operations&, ViewNodeOf<ViewId::v>*,            \
                                                                  std::int32_t, std::uint8_t, std::uint8_t&);)
ZINTU_OPERATIONS_VIEWS(ZINTU_OPERATIONS_VIEW_INSTANCES)
#undef ZINTU_OPERATIONS_VIEW_INSTANCES

}  // namespace zintu::operations
