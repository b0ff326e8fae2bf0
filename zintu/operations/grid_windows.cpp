/*
 * Fills rings of view nodes for grid windows: a window of rows around a position, the block of
 * rows between two keys, the place of one row, or a step from it. Each load holds the view's
 * handle, and for windows and blocks its parents' handles too, under one read transaction, reads
 * rows through the view's cursor, then joins each row's parent rows into the node's copies of
 * them. joinWithin chooses which parents to join by filter and join limit. joinParent reads each
 * one, through a cache keyed by lookup fields that lasts one load, so a parent shared by many rows
 * is read once. The entry points are explicitly instantiated per view at the end.
 */
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "pelk/strings.h"
#include "platform/table/table.h"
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

platform::Database& databaseOf(Operations& operations) { return operations.storage().ShareDatabase->connection(); }

// Some key field of the view is unset: all dots or all blanks.
template <ViewId V>
bool keyUnset(const storage::RecOf<tableOf<V>>& row)
{
    constexpr const schema::IndexDef& index = schema::view(V);
    // Only the view's first fieldCount index fields count, and one unset field is enough: a key
    // whose second field is all blanks is unset even when its first is filled.
    for (int k = 0; k < index.fieldCount; ++k)
        if (pelk::AllDotsOrSpaces(detail::columnText<index.table>(row, index.fields[static_cast<std::size_t>(k)])))
            return true;
    return false;
}

using detail::parentOf;

// Reads parent P of the node's table into the node's copy of it: a scratch
// record takes the lookup key from the node's row and the table unit reads
// the parent's row, or leaves its defaults when there is none.
template <TableId T, std::size_t P>
void joinParent(Operations& operations, NodeOf<T>& node, JoinedParentRows<T>* read)
{
    constexpr const schema::catalogue::Parent& parent = parentOf<T, P>;
    constexpr TableId parentTable = parent.table;
    constexpr auto lookupFields = std::make_index_sequence<static_cast<std::size_t>(parent.fieldCount)>{};
    // The node's own copy of parent P, which the join overwrites whether the row comes from the
    // cache or from the table.
    auto& copy = std::get<P>(detail::ParentRows<T>::rows)(node);

    std::string key;
    if (read) {
        // Each field's length before it, so that no two keys read alike.
        auto append = [&key](std::string_view text) {
            // The length goes in as one char before the text, so fields "ab","c" and "a","bc" give
            // different keys where plain concatenation would make them alike.
            key += static_cast<char>(text.size());
            key += text;
        };
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            (append(storage::rows::member<T, static_cast<std::size_t>(parentOf<T, P>.fields[K])>(node.Rec).view()),
             ...);
        }(lookupFields);
        const auto& rows = std::get<P>(read->rows);
        // A cache hit copies the stored parent row and skips the table read.
        if (const auto found = rows.find(key); found != rows.end()) {
            copy = found->second;
            return;
        }
    }

    using ParentNode = NodeOf<parentTable>;
    RecordRing<ParentNode> scratch = Ring<ParentNode>::theBase();
    if (!scratch) return;  // the storage layer has shown its message
    // The child's lookup fields are written, in order, into the parent's first fieldCount fields
    // of the scratch record before the read.
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        ((storage::rows::member<parentTable, K>(scratch->Rec) =
              storage::rows::member<T, static_cast<std::size_t>(parentOf<T, P>.fields[K])>(node.Rec).view()),
         ...);
    }(lookupFields);
    detail::TableUnit<parentTable>::Get(operations.storage(), scratch.get());
    copy = scratch->Rec;
    // A miss is cached too, so later rows with the same lookup key get the same defaults without
    // another read.
    if (read) std::get<P>(read->rows).emplace(std::move(key), scratch->Rec);
}

template <ViewId V>
void joinWithin(Operations& operations, ViewNodeOf<V>& node, std::string_view filter, std::uint8_t depth,
                JoinedParentRows<tableOf<V>>* read)
{
    constexpr TableId T = tableOf<V>;
    // Only the first filterWidth characters of the filter name parents; a name of only dots or
    // spaces joins every parent.
    const std::string_view name = pelk::cutTo(filter, filterWidth);
    const bool everyParent = pelk::AllDotsOrSpaces(name);
    [&]<std::size_t... P>(std::index_sequence<P...>) {
        (
            [&] {
                // Otherwise a parent is joined only when its naming matches; either way, one whose
                // join limit is at or below the depth is skipped, e.g. a limit of 2 stops parent P
                // at depths 2 and up.
                if (!everyParent && !pelk::StrMatch(name, parentOf<T, P>.naming)) return;
                if (depth >= joinLimit(V, static_cast<int>(P))) return;
                joinParent<T, P>(operations, node, read);
            }(),
            ...);
    }(std::make_index_sequence<static_cast<std::size_t>(detail::parentCount<T>)>{});
}

}  // namespace

template <ViewId V>
void joinParents(Operations& operations, ViewNodeOf<V>* node, std::string_view filter, std::uint8_t depth)
{
    // Without a cache, every parent is read from its table.
    joinWithin<V>(operations, *node, filter, depth, nullptr);
}

template <ViewId V>
void joinParents(Operations& operations, ViewNodeOf<V>* node, std::string_view filter, std::uint8_t depth,
                 JoinedParentRows<schema::view(V).table>& read)
{
    // With the caller's cache, joins across several calls share parent reads.
    joinWithin<V>(operations, *node, filter, depth, &read);
}

template <ViewId V>
void loadWindow(Operations& operations, ViewNodeOf<V>* ring, std::uint8_t depth, bool noCount, bool keepKey,
                std::int32_t position, std::int32_t scrollBy, std::int32_t maxRows, std::int32_t& total,
                std::uint8_t& status)
{
    using Cursor = ViewCursor<V>;
    storage::Storage& storage = operations.storage();
    // Stays movedAsAsked unless the scroll reports otherwise or the end is reached below.
    status = movedAsAsked;
    ViewUse viewUse(operations, V);
    ParentsUse parentsUse(operations, tableOf<V>);

    // One read lock and one snapshot for the count, the rows and their
    // parents, instead of one per query.
    platform::ReadTransaction reading(databaseOf(operations));
    // The group is not counted when the option is off or the caller passed noCount; total then
    // holds uncountedTotal.
    total = operations.ListCountOption() && !noCount ? Cursor::CountInGroup(storage, ring, depth) : uncountedTotal;

    // At the first position, or with an unset key field, the ring is placed on the nearest row
    // unless keepKey keeps its key as given, and clearing scrollBy stops the scroll below.
    if (position == 1 || keyUnset<V>(ring->Rec)) {
        if (!keepKey) {
            bool found = false;
            Cursor::FindNearestCopy(storage, ring, depth, found);
        }
        scrollBy = 0;
    }
    if (scrollBy != 0) {
        // A scroll is made only while total exceeds the position; otherwise the ring goes to the
        // group's last row and status reports endReached.
        if (total > position) {
            // A long walk lets window messages run for its progress dialog's
            // Cancel, and no lock may be held while they do.
            reading.pause();
            Cursor::ScrollRecords(storage, ring, scrollBy, depth, status);
            reading.resume();
        } else {
            bool found = false;
            Cursor::LastInGroup(storage, ring, depth, found);
            status = endReached;
        }
    }

    // Up to maxRows rows from the ring's current key fill the ring itself; then each member gets
    // its parents joined through one cache for the whole window.
    Cursor::FillListFrom(storage, ring, ring, depth, maxRows);
    JoinedParentRows<tableOf<V>> read;
    for (auto& member : storage::membersOf(ring)) joinWithin<V>(operations, member, {}, depth, &read);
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
    // Without a scratch record nothing is loaded and the ring is left as it was.
    if (!scratch) return;
    platform::ReadTransaction reading(databaseOf(operations));
    Ring<Node>::copy(*scratch, *low);
    JoinedParentRows<tableOf<V>> read;
    bool found = false;
    Cursor::FindNearest(storage, scratch.get(), static_cast<std::uint8_t>(keyCount<V>), found);
    // The whole key decides, in the view's order: a block between two rows
    // is exactly the rows that sort between them.
    while (found && detail::compareInViewOrder<V>(scratch->Rec, high->Rec, orderCount) <= 0) {
        // A row the search lands on that sorts before low is passed over, not added.
        if (detail::compareInViewOrder<V>(scratch->Rec, low->Rec, orderCount) >= 0 &&
            Ring<Node>::find(ring, *scratch)->IsBase()) {
            joinWithin<V>(operations, *scratch, {}, depth, &read);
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
    platform::ReadTransaction reading(databaseOf(operations));

    // CountUpTo gives the starting count; the nearest stored row then decides whether one is
    // added.
    std::int32_t n = Cursor::CountUpTo(storage, node, depth);
    RecordRing<Node> scratch = Ring<Node>::theBase();
    if (!scratch) return n;
    Ring<Node>::copy(*scratch, *node);
    bool found = false;
    Cursor::FindNearest(storage, scratch.get(), static_cast<std::uint8_t>(keyCount<V>), found);
    // A key that is not stored counts the row that stands in its place,
    // unless n already counts every row of the view. Rather than count the
    // whole view: some row lies past the key (the nearest row does), or,
    // with every row before the key, some row lies before the group.
    const int nearest = detail::compareInViewOrder<V>(scratch->Rec, node->Rec, keyCount<V>);
    // With stored keys C and E and a node key D, the nearest row is E, which sorts after D, so n
    // gains one for E; an exact match adds nothing.
    bool beyondCounted = nearest > 0;
    if (nearest < 0 && depth > 0) {
        RecordRing<Node> first = Ring<Node>::theBase();
        if (!first) return n;
        bool any = false;
        Cursor::FindNearest(storage, first.get(), 0, any);  // depth 0: the first row
        // With depth 3 on a view of 2 key fields, the group is compared on 2 fields.
        const int groupFields = std::min<int>(depth, keyCount<V>);
        beyondCounted = any && detail::compareInViewOrder<V>(first->Rec, node->Rec, groupFields) < 0;
    }
    if (beyondCounted) ++n;
    // The caller's node ends up holding the row found, which for an unstored key is the row that
    // stands in its place.
    Ring<Node>::copy(*node, *scratch);
    return n;
}

template <ViewId V>
void stepRecord(Operations& operations, ViewNodeOf<V>* node, std::int32_t n, std::uint8_t depth, std::uint8_t& status)
{
    // The view's handle is held only for the length of the scroll.
    ViewUse viewUse(operations, V);
    ViewCursor<V>::ScrollRecords(operations.storage(), node, n, depth, status);
}

// IF_yes keeps its arguments and IF_no drops them, so each yes or no flag in the view list turns
// one explicit instantiation on or off.
#define ZINTU_OPERATIONS_IF_yes(...) __VA_ARGS__
#define ZINTU_OPERATIONS_IF_no(...)
#define ZINTU_OPERATIONS_VIEW_INSTANCES(t, v, join, window, range, locate, step)                                  \
    ZINTU_OPERATIONS_IF_##join(template void joinParents<ViewId::v>(Operations&, ViewNodeOf<ViewId::v>*,           \
                                                                   std::string_view, std::uint8_t);)              \
    ZINTU_OPERATIONS_IF_##join(template void joinParents<ViewId::v>(                                              \
        Operations&, ViewNodeOf<ViewId::v>*, std::string_view, std::uint8_t, JoinedParentRows<schema::view(ViewId::v).table>&);) \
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
// Instantiates, for each listed view, the entry points whose flags are yes.
ZINTU_OPERATIONS_VIEWS(ZINTU_OPERATIONS_VIEW_INSTANCES)
#undef ZINTU_OPERATIONS_VIEW_INSTANCES

}  // namespace zintu::operations
