#include "zintu/storage/records.h"

#include <cstddef>

namespace zintu::storage {

namespace {

template <std::size_t N>
void setDefault(pelk::Text<N>& text, const catalogue::Default& value)
{
    char fill = ' ';
    switch (value.fill) {
    case catalogue::Fill::Dots: fill = '.'; break;
    case catalogue::Fill::Blanks: fill = ' '; break;
    case catalogue::Fill::Zeros: fill = '0'; break;
    case catalogue::Fill::Letter: fill = value.letter; break;
    case catalogue::Fill::Number: break;
    }
    text.clear();
    text.resize(N, fill);
}

void setDefault(double& number, const catalogue::Default& value) { number = value.number; }

void setDefault(std::int32_t& number, const catalogue::Default& value)
{
    number = static_cast<std::int32_t>(value.number);
}

template <TableId T, std::size_t... I>
void setRowDefaults(RecOf<T>& row, std::index_sequence<I...>)
{
    (setDefault(row.*std::get<I>(RowOf<T>::fields), catalogue::record(T).row[I].value), ...);
}

// Every field of a row of table T at its default.
template <TableId T>
void setRowDefaults(RecOf<T>& row)
{
    setRowDefaults<T>(row, std::make_index_sequence<static_cast<std::size_t>(catalogue::record(T).fieldCount)>{});
}

}  // namespace

// A parent row holds the defaults of its own table's row.
#define ZINTU_RECORDS_PARENT_DEFAULTS(parent, fieldText) setRowDefaults<TableId::parent>(data.parent##Rec);
#define ZINTU_RECORDS_DEFAULTS(t, ...)                                    \
    const T##t##Node::Data& T##t##Node::defaults()                        \
    {                                                                     \
        static const Data value = [] {                                    \
            Data data;                                                    \
            setRowDefaults<TableId::t>(data.Rec);                         \
            ZINTU_CATALOGUE_PARENTS_##t(ZINTU_RECORDS_PARENT_DEFAULTS)    \
            return data;                                                  \
        }();                                                              \
        return value;                                                     \
    }
ZINTU_CATALOGUE_OPERATIONS(ZINTU_RECORDS_DEFAULTS)
#undef ZINTU_RECORDS_DEFAULTS
#undef ZINTU_RECORDS_PARENT_DEFAULTS

#define ZINTU_RECORDS_MATCH_DEF(t, suffix, ordering)                                          \
    bool Match##t##suffix(const T##t##Node* a, const T##t##Node* b, int depth) noexcept       \
    {                                                                                         \
        return Ring<T##t##Node>::match<ordering>(*a, *b, depth);                              \
    }
#define ZINTU_RECORDS_DEFINE(t, hasBasic, hasFind, hasCount, hasSort, hasRelease, hasDisposePtr)                                     \
    ZINTU_RECORDS_IF_##hasBasic(                                                                                      \
        void Init##t##Node(T##t##Node* node) noexcept { Ring<T##t##Node>::init(*node); }                           \
        t##Ring TheBase##t##Ring() { return Ring<T##t##Node>::theBase(); }                                         \
        void NewBase##t##Ring(t##Ring& ring) { ring = Ring<T##t##Node>::theBase(); }                               \
        T##t##Node* Add##t##Ring(T##t##Node* ring, const T##t##Node* source)                                       \
        {                                                                                                          \
            return Ring<T##t##Node>::add(ring, *source);                                                           \
        }                                                                                                          \
        void Copy##t##Node(T##t##Node* destination, const T##t##Node* source) noexcept                             \
        {                                                                                                          \
            Ring<T##t##Node>::copy(*destination, *source);                                                         \
        })                                                                                                         \
    ZINTU_RECORDS_IF_##hasFind(T##t##Node* FindIn##t##Ring(T##t##Node* ring, const T##t##Node* key) noexcept {        \
        return Ring<T##t##Node>::find(ring, *key);                                                                 \
    })                                                                                                             \
    ZINTU_RECORDS_IF_##hasCount(std::int32_t CountIn##t##Ring(const T##t##Node* ring) noexcept {                      \
        return Ring<T##t##Node>::count(ring);                                                                      \
    })                                                                                                             \
    ZINTU_RECORDS_IF_##hasSort(void Sort##t##Rings(T##t##Node* ring) { Ring<T##t##Node>::sort(ring); })               \
    ZINTU_CATALOGUE_MATCHES_##t(ZINTU_RECORDS_MATCH_DEF, t)                                                        \
    ZINTU_RECORDS_IF_##hasRelease(                                                                                    \
        void Remove##t##Node(T##t##Node* node) noexcept { Ring<T##t##Node>::remove(node); }                        \
        void Empty##t##Rings(T##t##Node* ring) noexcept { Ring<T##t##Node>::empty(ring); }                         \
        void Dispose##t##Rings(t##Ring& ring) noexcept { ring.reset(); })                                          \
    ZINTU_RECORDS_IF_##hasDisposePtr(void Dispose##t##RingsPtr(AnyRing& ring) noexcept { ring.reset(); })
ZINTU_CATALOGUE_OPERATIONS(ZINTU_RECORDS_DEFINE)
#undef ZINTU_RECORDS_DEFINE
#undef ZINTU_RECORDS_MATCH_DEF

}  // namespace zintu::storage
