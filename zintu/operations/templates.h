#pragma once
// The behaviour behind the named data operations, once per kind: each named
// operation (FetchTask, LoadTaskViaSortWindow ...) is a one-line call of one
// of these for its table or view. Instantiated in table_operations.cpp and
// grid_windows.cpp for exactly the tables and views that have the operation.
#include <cstdint>
#include <string_view>

#include "zintu/operations/operations.h"
#include "zintu/operations/storage_access.h"

namespace zintu::operations {

template <TableId T>
using NodeOf = detail::Node<T>;
template <ViewId V>
using ViewNodeOf = detail::ViewNode<V>;

// ---- Table operations.

// The row with the node's key into the node; without one the whole node at
// its defaults. Takes no use: the table unit opens a closed handle itself.
// True when the row was there: a caller that must tell needs no test of
// its own before.
template <TableId T>
bool fetchRecord(Operations& operations, NodeOf<T>* node);
// Whether a row with the node's key exists, under one use of the table's
// primary view.
template <TableId T>
bool hasRecord(Operations& operations, const NodeOf<T>* node);
// Inserts the row or updates the row with its key; the table unit reports a
// failure itself.
template <TableId T>
void saveRecord(Operations& operations, const NodeOf<T>* node);
// Every open handle of the table shows what other users wrote since.
template <TableId T>
void resyncTable(Operations& operations);

// ---- Grid windows, ranges and row location.

// The total a window reports when it does not count its group.
inline constexpr std::int32_t uncountedTotal = 2147483000;
// The status of a window load or a step.
inline constexpr std::uint8_t movedAsAsked = 0;
inline constexpr std::uint8_t startReached = 1;
inline constexpr std::uint8_t endReached = 2;
// A join's filter is compared in its first this many characters.
inline constexpr std::size_t filterWidth = 15;

// Refreshes the node's copies of its parent rows: each parent whose naming
// field the filter names (a blank or dotted filter names all) and that the
// first depth key fields of the view do not fix. A parent without a row is
// joined as its defaults.
template <ViewId V>
void joinParents(Operations& operations, ViewNodeOf<V>* node, std::string_view filter, std::uint8_t depth);

// The parent rows that joins of table T's rows have read, by lookup key. A
// caller that joins many rows while their parents stand still (a window
// read in one read transaction, a report) keeps one, so that a row many of
// them share (a person, a task) is read once.
template <TableId T>
struct JoinedParentRows {
    detail::ParentRowMaps<T> rows;
};

// The same join, taking each parent row from `read` when it holds it and
// keeping there each row it reads.
template <ViewId V>
void joinParents(Operations& operations, ViewNodeOf<V>* node, std::string_view filter, std::uint8_t depth,
                 JoinedParentRows<schema::view(V).table>& read);

// Appends one window of the base node's group to the ring, with the parents
// joined; the base node carries the window key in and out.
template <ViewId V>
void loadWindow(Operations& operations, ViewNodeOf<V>* ring, std::uint8_t depth, bool noCount, bool keepKey,
                std::int32_t position, std::int32_t scrollBy, std::int32_t maxRows, std::int32_t& total,
                std::uint8_t& status);

// Adds to the ring, with their parents joined, the rows whose keys lie from
// low's to high's in the view's order, those the ring holds left out.
template <ViewId V>
void loadRange(Operations& operations, ViewNodeOf<V>* ring, const ViewNodeOf<V>* low, const ViewNodeOf<V>* high,
               std::uint8_t depth);

// The 1-based number, within the node's group, of the nearest row at or
// after the node's key; the node's row becomes that row.
template <ViewId V>
std::int32_t locateRow(Operations& operations, ViewNodeOf<V>* node, std::uint8_t depth);

// Moves the node's key fields after the depth n rows within its group.
template <ViewId V>
void stepRecord(Operations& operations, ViewNodeOf<V>* node, std::int32_t n, std::uint8_t depth, std::uint8_t& status);

}  // namespace zintu::operations
