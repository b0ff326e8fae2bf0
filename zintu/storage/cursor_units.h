#pragma once
// The cursor units: key-based access to the 30 views that have one, over the
// view's table handle: key ranges and counts of a key group, nearest finds,
// first, last, next and prior, filling a record ring with a group's rows, and
// scrolling a record within its group. Each operation is named Acc + view +
// operation (AccTaskViaSortFillList); a unit has exactly the operations it
// keeps (SetFields is in zintu/storage/set_fields.h).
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

// Each operation's signature, once: M(result, view, operation, (parameters),
// (arguments)), for the cursor units here and the table units' forwarders.
// node: a record of the view's table; ring: the anchor of a record ring of
// it; depth: the group's leading key fields; found and result: set by the
// operation.
#define ZINTU_STORAGE_CURSOR_OP(op, M, t, v) ZINTU_STORAGE_CURSOR_SIGNATURE_##op(M, t, v)
#define ZINTU_STORAGE_CURSOR_SIGNATURE_SetKeyRange(M, t, v) \
    M(void, v, SetKeyRange, (Storage & storage, const T##t##Node* node, std::uint8_t depth), (storage, node, depth))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_CancelKeyRange(M, t, v) \
    M(void, v, CancelKeyRange, (Storage & storage), (storage))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_CursorCount(M, t, v) \
    M(std::int32_t, v, CursorCount, (Storage & storage), (storage))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_CountUpTo(M, t, v) \
    M(std::int32_t, v, CountUpTo, (Storage & storage, const T##t##Node* node, std::uint8_t depth), (storage, node, depth))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_FillList(M, t, v) \
    M(void, v, FillList, \
      (Storage & storage, T##t##Node* ring, const T##t##Node* key, std::uint8_t depth, std::int32_t max), \
      (storage, ring, key, depth, max))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_FindBetween(M, t, v) \
    M(void, v, FindBetween, \
      (Storage & storage, T##t##Node* ring, const T##t##Node* low, const T##t##Node* high, std::uint8_t depth), \
      (storage, ring, low, high, depth))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_FillListFrom(M, t, v) \
    M(void, v, FillListFrom, \
      (Storage & storage, T##t##Node* ring, const T##t##Node* key, std::uint8_t depth, std::int32_t max), \
      (storage, ring, key, depth, max))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_FindNearestCopy(M, t, v) \
    M(void, v, FindNearestCopy, (Storage & storage, T##t##Node* node, std::uint8_t depth, bool& found), \
      (storage, node, depth, found))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_FindNearest(M, t, v) \
    M(void, v, FindNearest, (Storage & storage, T##t##Node* node, std::uint8_t depth, bool& found), \
      (storage, node, depth, found))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_LastInGroup(M, t, v) \
    M(void, v, LastInGroup, (Storage & storage, T##t##Node* node, std::uint8_t depth, bool& found), \
      (storage, node, depth, found))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_CountInGroup(M, t, v) \
    M(std::int32_t, v, CountInGroup, (Storage & storage, const T##t##Node* node, std::uint8_t depth), \
      (storage, node, depth))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_First(M, t, v) \
    M(void, v, First, (Storage & storage, T##t##Node* node, bool& found), (storage, node, found))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_Last(M, t, v) \
    M(void, v, Last, (Storage & storage, T##t##Node* node, bool& found), (storage, node, found))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_Next(M, t, v) \
    M(void, v, Next, (Storage & storage, T##t##Node* node, bool& found), (storage, node, found))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_Prior(M, t, v) \
    M(void, v, Prior, (Storage & storage, T##t##Node* node, bool& found), (storage, node, found))
#define ZINTU_STORAGE_CURSOR_SIGNATURE_ScrollRecords(M, t, v) \
    M(void, v, ScrollRecords, \
      (Storage & storage, T##t##Node* node, std::int32_t n, std::uint8_t depth, std::uint8_t& result), \
      (storage, node, n, depth, result))
// clang-format on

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
#define ZINTU_STORAGE_CURSOR_DECLARE_ONE(result, v, op, parameters, arguments) result Acc##v##op parameters;
#define ZINTU_STORAGE_CURSOR_DECLARE(t, v, unit, keeps) \
    ZINTU_STORAGE_CURSOR_KEEPS_##keeps(ZINTU_STORAGE_CURSOR_OP, ZINTU_STORAGE_CURSOR_DECLARE_ONE, t, v)
ZINTU_STORAGE_CURSOR_UNITS(ZINTU_STORAGE_CURSOR_DECLARE)
#undef ZINTU_STORAGE_CURSOR_DECLARE
#undef ZINTU_STORAGE_CURSOR_DECLARE_ONE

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
