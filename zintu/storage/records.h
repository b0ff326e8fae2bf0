#pragma once
// The main program's records: per table the row type (TTaskRec), the node
// type (TTaskNode: ring header, row, parent rows) and exactly the ring
// operations the table has, all generated from the tables' description and
// the record catalogue (schema/tables.h, schema/catalogue.h) into
// zintu/storage/generated/rows.h and records.h. The ring operations forward to
// Ring<Node> (zintu/storage/record_ring.h).
//
// A ring is a RecordRing<Node> (TaskRing for tasks): it owns its anchor and
// members. A lone anchor is the ordinary record variable. Walk ordering k of
// a ring with membersOf(ring.get(), k), or by hand from ring->Next(k) until a
// node whose IsBase() is true.
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

#include "pelk/text.h"
#include "schema/catalogue.h"
#include "zintu/storage/record_ring.h"

namespace zintu::storage {

namespace catalogue = schema::catalogue;
using schema::TableId;

// The row of table T, and its fields as member pointers in row order.
template <TableId T>
struct RowOf;

}  // namespace zintu::storage

// The row types (TTaskRec ...) and their RowOf.
#include "zintu/storage/generated/rows.h"

namespace zintu::storage {

namespace detail {

template <TableId T, std::size_t K, std::size_t... I>
auto keyOf(std::index_sequence<I...>)
    -> KeyFields<std::get<static_cast<std::size_t>(catalogue::record(T).orderings[K].fields[I])>(RowOf<T>::fields)...>;

template <TableId T, std::size_t K>
using Key = decltype(keyOf<T, K>(
    std::make_index_sequence<static_cast<std::size_t>(catalogue::record(T).orderings[K].fieldCount)>{}));

template <TableId T, std::size_t... K>
auto keysOf(std::index_sequence<K...>) -> std::tuple<Key<T, K>...>;

// One key per ordering of table T's node, in ordering order.
template <TableId T>
using Keys = decltype(keysOf<T>(std::make_index_sequence<static_cast<std::size_t>(catalogue::record(T).orderingCount)>{}));

}  // namespace detail

// The node type of table T (type) and its parent rows as member pointers of
// its Data, in node order (parents).
template <TableId T>
struct NodeType;

// The Data of table T's node with every field at its default, parent rows
// included: what Init writes.
template <TableId T>
const typename NodeType<T>::type::Data& nodeDefaults();

}  // namespace zintu::storage

// The node types (TTaskNode ...), their rings (TaskRing ...) and the ring
// operations each table has, under their names.
#include "zintu/storage/generated/records.h"

namespace zintu::storage {

// Row and node of a table by its id, for code generated over all tables.
template <TableId T>
using RecOf = typename RowOf<T>::type;
template <TableId T>
using NodeOf = typename NodeType<T>::type;

}  // namespace zintu::storage
