#pragma once
// The cursor units: key-based access to the 30 views that have one, over the
// view's table handle: key ranges and counts of a key group, nearest finds,
// first, last, next and prior, filling a record ring with a group's rows, and
// scrolling a record within its group. Each operation is named Acc + view +
// operation (AccTaskViaSortFillList); a unit has exactly the operations it
// keeps (ZINTU_STORAGE_CURSOR_UNITS in zintu/storage/unit_lists.h; SetFields
// is in zintu/storage/set_fields.h).
//
// A depth d counts the leading key fields of the view's index; the group of a
// record at depth d is every row whose first d key fields equal the record's,
// trailing blanks ignored. Depth 0 is the whole view; a depth past the key's
// length is the full key.
//
// The caller opens the view first and keeps it open across the call. The
// handle's position is the only state that outlives a call; no range, key
// entry, scratch record or progress dialog is left behind, also when a
// database error passes through to the caller.
#include <array>
#include <initializer_list>
#include <cstdint>
#include <string_view>

#include "schema/tables.h"
#include "zintu/storage/records.h"
#include "zintu/storage/set_fields.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/unit_lists.h"


namespace zintu::storage {

// The operations of a cursor unit.
//
// SetKeyRange (node, depth): limits the open handle to the node's group;
//   depth 0 only lifts any limit. CancelKeyRange lifts it. Both do nothing on
//   a closed handle.
// CursorCount: the rows the open handle shows; 0 when it is closed.
// CountUpTo (node, depth): the rows of the node's group whose key sorts at or
//   before the node's full key: a stored row's 1-based place in its group.
// CountInGroup (node, depth): the rows of the node's group.
// LastInGroup (node, depth, found): the group's last row into the node; found
//   tells whether the group has rows.
// FindBetween: shows that the query is not implemented; reads nothing.
// FindNearest (node, depth, found): the first row whose first depth key fields
//   are at or after the node's (depth 0: the view's first row; the view's last
//   row when every row comes before) into the node's row; found is false only
//   for an empty view.
// FindNearestCopy (node, depth, found): the same find, but only the node's key
//   fields after the depth take the found row's values (blanks in an empty
//   view); found is true. Depth 0 is First.
// First, Last, Next, Prior (node, found): move and read the row into the node;
//   found: the view has rows (First, Last), the move did not run past the end
//   (Next) or the start (Prior).
// FillList (ring, key, depth, max): appends to the ring, in index order from
//   the group's first row, the rows of the key's group, at most max of them
//   (max < 0: all); each member carries the key's parent rows.
// FillListFrom (ring, key, depth, max): max < 0 is FillList; otherwise the
//   walk starts at the first row at or after the key's full key.
// ScrollRecords (node, n, depth, result): moves the node's key fields after
//   the depth n rows within its group, from the first row at or after its full
//   key (n < 0 backward, 0 seats it on that row). result: 0 moved all the way,
//   1 stopped early moving backward, 2 moving forward (the group's or view's
//   end, or the person's Cancel). Walks of 75 rows or more show the second
//   progress dialog.
//
// Each unit's operations are named Acc + view + operation
// (zintu/storage/generated/cursor_units.h) and forward to these.
template <schema::ViewId V>
struct CursorUnitOf {
    using Node = NodeOf<schema::view(V).table>;

    static void SetKeyRange(Storage& storage, const Node* node, std::uint8_t depth);
    static void CancelKeyRange(Storage& storage);
    static std::int32_t CursorCount(Storage& storage);
    static std::int32_t CountUpTo(Storage& storage, const Node* node, std::uint8_t depth);
    static void FillList(Storage& storage, Node* ring, const Node* key, std::uint8_t depth, std::int32_t max);
    static void FindBetween(Storage& storage, Node* ring, const Node* low, const Node* high, std::uint8_t depth);
    static void FillListFrom(Storage& storage, Node* ring, const Node* key, std::uint8_t depth, std::int32_t max);
    static void FindNearestCopy(Storage& storage, Node* node, std::uint8_t depth, bool& found);
    static void FindNearest(Storage& storage, Node* node, std::uint8_t depth, bool& found);
    static void LastInGroup(Storage& storage, Node* node, std::uint8_t depth, bool& found);
    static std::int32_t CountInGroup(Storage& storage, const Node* node, std::uint8_t depth);
    static void First(Storage& storage, Node* node, bool& found);
    static void Last(Storage& storage, Node* node, bool& found);
    static void Next(Storage& storage, Node* node, bool& found);
    static void Prior(Storage& storage, Node* node, bool& found);
    static void ScrollRecords(Storage& storage, Node* node, std::int32_t n, std::uint8_t depth, std::uint8_t& result);
};

// The seventeen operations of the template, in its order.
enum class CursorOperation : std::uint8_t {
    SetFields,
    SetKeyRange,
    CancelKeyRange,
    CursorCount,
    CountUpTo,
    FillList,
    FindBetween,
    FillListFrom,
    FindNearestCopy,
    FindNearest,
    LastInGroup,
    CountInGroup,
    First,
    Last,
    Next,
    Prior,
    ScrollRecords,
};
inline constexpr int cursorOperationCount = 17;

// What each unit is and keeps, for code and tests that look at all of them.
struct CursorUnit {
    std::string_view unit;  // "ACC19C"
    schema::ViewId view;
    std::array<bool, cursorOperationCount> keeps;  // by CursorOperation
};

namespace detail {
constexpr std::array<bool, cursorOperationCount> keptOperations(std::initializer_list<CursorOperation> kept)
{
    std::array<bool, cursorOperationCount> keeps{};
    keeps[static_cast<std::size_t>(CursorOperation::SetFields)] = true;
    for (CursorOperation op : kept) keeps[static_cast<std::size_t>(op)] = true;
    return keeps;
}
}  // namespace detail

#define ZINTU_STORAGE_CURSOR_KEPT_ONE(op, M, t, v) CursorOperation::op,
#define ZINTU_STORAGE_CURSOR_UNIT_ENTRY(t, v, unit, keeps)                             \
    CursorUnit{#unit, schema::ViewId::v,                                               \
               detail::keptOperations({ZINTU_STORAGE_CURSOR_KEEPS_##keeps(ZINTU_STORAGE_CURSOR_KEPT_ONE, _, t, v)})},
inline constexpr std::array cursorUnits = {ZINTU_STORAGE_CURSOR_UNITS(ZINTU_STORAGE_CURSOR_UNIT_ENTRY)};
#undef ZINTU_STORAGE_CURSOR_UNIT_ENTRY
#undef ZINTU_STORAGE_CURSOR_KEPT_ONE

}  // namespace zintu::storage

#include "zintu/storage/generated/cursor_units.h"
