#pragma once
// How the data operations' templates reach the storage layer by table and by
// view: the node type of a table, the table unit's row operations, the
// view's cursor operations, a node's parent rows and its key texts.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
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
using Node = storage::NodeOf<T>;

template <ViewId V>
using ViewNode = Node<schema::view(V).table>;

// The row operations a table unit keeps, as Get, Exists, Post and Refresh.
template <TableId T>
using TableUnit = storage::TableUnitFunctions<T>;

// The cursor operations of a view that the table units offer, under their
// operation names (ViewCursor<ViewId::TaskViaSort>::FillListFrom ...).
template <ViewId V>
using ViewCursor = storage::ViewOperationFunctions<V>;

// A node's copies of its parent rows, in parent order, each reached through
// an accessor: std::get<P>(ParentRows<T>::rows)(node) is parent P's row.
template <TableId T>
struct ParentRows {
    static constexpr auto rows = std::apply(
        [](auto... member) { return std::make_tuple([member](auto& node) -> auto& { return node.*member; }...); },
        storage::NodeType<T>::parents);
};

template <TableId T>
inline constexpr int parentCount = schema::catalogue::record(T).parentCount;

template <TableId T, std::size_t P>
inline constexpr const schema::catalogue::Parent& parentOf = schema::catalogue::record(T).parents[P];

// Per parent of table T, its rows by lookup key.
template <TableId T, class Parents>
struct ParentRowMapsOf;
template <TableId T, std::size_t... P>
struct ParentRowMapsOf<T, std::index_sequence<P...>> {
    using type = std::tuple<std::unordered_map<std::string, storage::RecOf<parentOf<T, P>.table>>...>;
};
template <TableId T>
using ParentRowMaps =
    typename ParentRowMapsOf<T, std::make_index_sequence<static_cast<std::size_t>(parentCount<T>)>>::type;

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
