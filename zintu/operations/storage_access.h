#pragma once
// How the data operations' templates reach the storage layer by table and by
// view: the node type of a table, the table unit's row operations, the
// view's cursor operations, a node's parent rows and its key texts.
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "schema/catalogue.h"
#include "zintu/storage/records.h"
#include "zintu/storage/row_access.h"
#include "zintu/storage/table_units.h"
#include "zintu/storage/view_operations.h"

namespace zintu::operations::detail {

using schema::TableId;
using schema::ViewId;

template <TableId T>
struct NodeOf;
#define ZINTU_OPERATIONS_NODE_OF(t, ...) \
    template <>                          \
    struct NodeOf<TableId::t> {          \
        using type = storage::T##t##Node; \
    };
ZINTU_CATALOGUE_OPERATIONS(ZINTU_OPERATIONS_NODE_OF)
#undef ZINTU_OPERATIONS_NODE_OF

template <TableId T>
using Node = typename NodeOf<T>::type;

template <ViewId V>
using ViewNode = Node<schema::view(V).table>;

// The row operations a table unit keeps, as Get, Exists, Post and Refresh.
template <TableId T>
struct TableUnit;
#define ZINTU_OPERATIONS_UNIT_R(t)
#define ZINTU_OPERATIONS_UNIT_F(t)
#define ZINTU_OPERATIONS_UNIT_E(t) static constexpr auto Exists = &storage::t##Exists;
#define ZINTU_OPERATIONS_UNIT_Rf(t) static constexpr auto Refresh = &storage::Refresh##t;
#define ZINTU_OPERATIONS_UNIT_G(t) static constexpr auto Get = &storage::Get##t;
#define ZINTU_OPERATIONS_UNIT_I(t)
#define ZINTU_OPERATIONS_UNIT_U(t)
#define ZINTU_OPERATIONS_UNIT_D(t)
#define ZINTU_OPERATIONS_UNIT_P(t) static constexpr auto Post = &storage::Post##t;
#define ZINTU_OPERATIONS_UNIT__(t)
#define ZINTU_OPERATIONS_UNIT(t, r, f, e, rf, g, i, u, d, p)                                             \
    template <>                                                                                          \
    struct TableUnit<TableId::t> {                                                                       \
        ZINTU_OPERATIONS_UNIT_##e(t) ZINTU_OPERATIONS_UNIT_##rf(t) ZINTU_OPERATIONS_UNIT_##g(t)          \
            ZINTU_OPERATIONS_UNIT_##p(t)                                                                 \
    };
ZINTU_STORAGE_TABLE_UNITS(ZINTU_OPERATIONS_UNIT)
#undef ZINTU_OPERATIONS_UNIT
#undef ZINTU_OPERATIONS_UNIT__
#undef ZINTU_OPERATIONS_UNIT_P
#undef ZINTU_OPERATIONS_UNIT_D
#undef ZINTU_OPERATIONS_UNIT_U
#undef ZINTU_OPERATIONS_UNIT_I
#undef ZINTU_OPERATIONS_UNIT_G
#undef ZINTU_OPERATIONS_UNIT_Rf
#undef ZINTU_OPERATIONS_UNIT_E
#undef ZINTU_OPERATIONS_UNIT_F
#undef ZINTU_OPERATIONS_UNIT_R

// The cursor operations of a view that the table units offer, under their
// operation names (ViewCursor<ViewId::TaskViaSort>::FillListFrom ...).
template <ViewId V>
struct ViewCursor;
#define ZINTU_OPERATIONS_CURSOR_x(op, v) static constexpr auto op = &storage::v##op;
#define ZINTU_OPERATIONS_CURSOR__(op, v)
#define ZINTU_OPERATIONS_CURSOR(t, v, cursorCount, countUpTo, fillList, findBetween, fillListFrom, findNearestCopy, \
                                findNearest, lastInGroup, countInGroup, first, next, scrollRecords)                \
    template <>                                                                                                    \
    struct ViewCursor<ViewId::v> {                                                                                 \
        ZINTU_OPERATIONS_CURSOR_##cursorCount(CursorCount, v) ZINTU_OPERATIONS_CURSOR_##countUpTo(CountUpTo, v)    \
            ZINTU_OPERATIONS_CURSOR_##fillListFrom(FillListFrom, v)                                                \
                ZINTU_OPERATIONS_CURSOR_##findNearestCopy(FindNearestCopy, v)                                      \
                    ZINTU_OPERATIONS_CURSOR_##findNearest(FindNearest, v)                                          \
                        ZINTU_OPERATIONS_CURSOR_##lastInGroup(LastInGroup, v)                                      \
                            ZINTU_OPERATIONS_CURSOR_##countInGroup(CountInGroup, v)                                \
                                ZINTU_OPERATIONS_CURSOR_##next(Next, v)                                            \
                                    ZINTU_OPERATIONS_CURSOR_##scrollRecords(ScrollRecords, v)                      \
    };
ZINTU_STORAGE_VIEW_OPERATIONS(ZINTU_OPERATIONS_CURSOR)
#undef ZINTU_OPERATIONS_CURSOR
#undef ZINTU_OPERATIONS_CURSOR__
#undef ZINTU_OPERATIONS_CURSOR_x

// A node's copies of its parent rows, in parent order, each reached through
// an accessor: std::get<P>(ParentRows<T>::rows)(node) is parent P's row.
template <TableId T>
struct ParentRows;
#define ZINTU_OPERATIONS_PARENT_ROW(parent, fieldText) [](auto& node) -> auto& { return node.parent##Rec; },
#define ZINTU_OPERATIONS_PARENT_ROWS(t, ...)                                                                 \
    template <>                                                                                              \
    struct ParentRows<TableId::t> {                                                                          \
        static constexpr auto rows = std::make_tuple(ZINTU_CATALOGUE_PARENTS_##t(ZINTU_OPERATIONS_PARENT_ROW) 0); \
    };
ZINTU_CATALOGUE_OPERATIONS(ZINTU_OPERATIONS_PARENT_ROWS)
#undef ZINTU_OPERATIONS_PARENT_ROWS
#undef ZINTU_OPERATIONS_PARENT_ROW

template <TableId T>
inline constexpr int parentCount = schema::catalogue::record(T).parentCount;

// The text of a stored text column of a row of table T; empty for a number.
template <TableId T>
std::string_view columnText(const storage::RecOf<T>& row, int column)
{
    static constexpr auto readers = []<std::size_t... C>(std::index_sequence<C...>) {
        return std::array<std::string_view (*)(const storage::RecOf<T>&), sizeof...(C)>{
            +[](const storage::RecOf<T>& r) -> std::string_view {
                constexpr std::size_t position =
                    static_cast<std::size_t>(storage::rows::rowPositionOfColumn<T>[C]);
                const auto& value = storage::rows::member<T, position>(r);
                if constexpr (storage::rows::isText<std::remove_cvref_t<decltype(value)>>)
                    return value.view();
                else
                    return {};
            }...};
    }(std::make_index_sequence<schema::table(T).fields.size()>{});
    return readers[static_cast<std::size_t>(column)](row);
}

// Compares two rows of the view's table over the first `count` fields of the
// view's total order (the index fields, then the primary-key fields the
// index lacks), each as the key texts compare.
template <ViewId V>
int compareInViewOrder(const storage::RecOf<schema::view(V).table>& a, const storage::RecOf<schema::view(V).table>& b,
                       int count)
{
    constexpr const schema::IndexDef& index = schema::view(V);
    for (int k = 0; k < count && k < index.orderCount; ++k) {
        const int column = index.order[static_cast<std::size_t>(k)];
        const int c = storage::compareKeyText(columnText<index.table>(a, column), columnText<index.table>(b, column));
        if (c != 0) return c;
    }
    return 0;
}

}  // namespace zintu::operations::detail
