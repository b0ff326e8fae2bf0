#pragma once
// The main program's records: per table the row type (TTaskRec), the node
// type (TTaskNode: ring header, row, parent rows) and exactly the ring
// operations the table has, all generated from the tables' description and
// the record catalogue (schema/tables.h, schema/catalogue.h).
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

namespace detail {

template <schema::FieldKind Kind, int Width>
struct StoredType {
    using type = pelk::Text<static_cast<std::size_t>(Width)>;
};
template <int Width>
struct StoredType<schema::FieldKind::Float, Width> {
    using type = double;
};

template <TableId T, std::size_t Position>
inline constexpr const catalogue::RowField& rowField = catalogue::record(T).row[Position];

template <catalogue::Held H, TableId T, std::size_t Position>
struct HeldType {
    using type = typename StoredType<rowField<T, Position>.kind, rowField<T, Position>.width>::type;
};
template <TableId T, std::size_t Position>
struct HeldType<catalogue::Held::Integer, T, Position> {
    using type = std::int32_t;
};
template <TableId T, std::size_t Position>
struct HeldType<catalogue::Held::Computed, T, Position> {
    using type = double;
};

constexpr std::size_t rowPosition(TableId t, std::string_view field)
{
    return static_cast<std::size_t>(catalogue::record(t).rowPosition(field));
}

}  // namespace detail

// The row of table T, and its fields as member pointers in row order.
template <TableId T>
struct RowOf;

// ---- Row types: TTaskRec ...
#define ZINTU_RECORDS_ROW_MEMBER(t, field, held, value) \
    typename detail::HeldType<catalogue::Held::held, TableId::t, detail::rowPosition(TableId::t, #field)>::type field;
#define ZINTU_RECORDS_ROW_POINTER(t, field, held, value) &T##t##Rec::field,
#define ZINTU_RECORDS_ROW(t, ...)                                                       \
    struct T##t##Rec {                                                                  \
        ZINTU_CATALOGUE_ROW_##t(ZINTU_RECORDS_ROW_MEMBER, t)                            \
    };                                                                                  \
    template <>                                                                         \
    struct RowOf<TableId::t> {                                                          \
        using type = T##t##Rec;                                                         \
        static constexpr auto fields =                                                  \
            std::make_tuple(ZINTU_CATALOGUE_ROW_##t(ZINTU_RECORDS_ROW_POINTER, t) 0);   \
    };
ZINTU_CATALOGUE_OPERATIONS(ZINTU_RECORDS_ROW)
#undef ZINTU_RECORDS_ROW
#undef ZINTU_RECORDS_ROW_POINTER
#undef ZINTU_RECORDS_ROW_MEMBER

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

// The node type of table T.
template <TableId T>
struct NodeType;

// ---- Node types: TTaskNode ...
// Data is what Init and Copy write: the row (Rec) and one copy of each parent
// row (ProjRec ...), in node order.
#define ZINTU_RECORDS_PARENT_MEMBER(parent, fieldText) T##parent##Rec parent##Rec;
#define ZINTU_RECORDS_NODE(t, ...)                                                                         \
    struct T##t##NodeData {                                                                                \
        T##t##Rec Rec;                                                                                     \
        ZINTU_CATALOGUE_PARENTS_##t(ZINTU_RECORDS_PARENT_MEMBER)                                           \
    };                                                                                                     \
    struct T##t##Node final : RingHeader<T##t##Node, catalogue::record(TableId::t).orderingCount>,          \
                              T##t##NodeData {                                                             \
        using Data = T##t##NodeData;                                                                       \
        using Keys = detail::Keys<TableId::t>;                                                             \
        static constexpr TableId table = TableId::t;                                                       \
        static constexpr std::string_view tableName = #t;                                                  \
        static const Data& defaults();                                                                     \
        explicit T##t##Node(NodeKey key) noexcept : RingHeader(key) {}                                     \
                                                                                                           \
    private:                                                                                               \
        friend class Ring<T##t##Node>;                                                                     \
        ~T##t##Node() = default;                                                                           \
    };                                                                                                     \
    using t##Ring = RecordRing<T##t##Node>;                                                                \
    template <>                                                                                            \
    struct NodeType<TableId::t> {                                                                          \
        using type = T##t##Node;                                                                           \
    };
ZINTU_CATALOGUE_OPERATIONS(ZINTU_RECORDS_NODE)
#undef ZINTU_RECORDS_NODE
#undef ZINTU_RECORDS_PARENT_MEMBER

// ---- The operations each table has, under their names.
#define ZINTU_RECORDS_IF_yes(...) __VA_ARGS__
#define ZINTU_RECORDS_IF_no(...)
#define ZINTU_RECORDS_MATCH_DECL(t, suffix, ordering) \
    bool Match##t##suffix(const T##t##Node* a, const T##t##Node* b, int depth) noexcept;
#define ZINTU_RECORDS_DECLARE(t, hasBasic, hasFind, hasCount, hasSort, hasRelease, hasDisposePtr)               \
    ZINTU_RECORDS_IF_##hasBasic(                                                                 \
        void Init##t##Node(T##t##Node* node) noexcept;                                        \
        t##Ring TheBase##t##Ring();                                                           \
        void NewBase##t##Ring(t##Ring& ring);                                                 \
        T##t##Node* Add##t##Ring(T##t##Node* ring, const T##t##Node* source);                 \
        void Copy##t##Node(T##t##Node* destination, const T##t##Node* source) noexcept;)      \
    ZINTU_RECORDS_IF_##hasFind(                                                                  \
        T##t##Node* FindIn##t##Ring(T##t##Node* ring, const T##t##Node* key) noexcept;)       \
    ZINTU_RECORDS_IF_##hasCount(std::int32_t CountIn##t##Ring(const T##t##Node* ring) noexcept;) \
    ZINTU_RECORDS_IF_##hasSort(void Sort##t##Rings(T##t##Node* ring);)                           \
    ZINTU_CATALOGUE_MATCHES_##t(ZINTU_RECORDS_MATCH_DECL, t)                                  \
    ZINTU_RECORDS_IF_##hasRelease(                                                               \
        void Remove##t##Node(T##t##Node* node) noexcept;                                      \
        void Empty##t##Rings(T##t##Node* ring) noexcept;                                      \
        void Dispose##t##Rings(t##Ring& ring) noexcept;)                                      \
    ZINTU_RECORDS_IF_##hasDisposePtr(void Dispose##t##RingsPtr(AnyRing& ring) noexcept;)
ZINTU_CATALOGUE_OPERATIONS(ZINTU_RECORDS_DECLARE)
#undef ZINTU_RECORDS_DECLARE
#undef ZINTU_RECORDS_MATCH_DECL

// Row and node of a table by its id, for code generated over all tables.
template <TableId T>
using RecOf = typename RowOf<T>::type;
template <TableId T>
using NodeOf = typename NodeType<T>::type;

}  // namespace zintu::storage
