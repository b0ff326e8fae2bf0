/*
 * Builds, once per table, the node Data that Init writes: the row and every parent row with each
 * field at its catalogue default. Texts are filled across their whole capacity with the default's
 * fill character; numbers take the default's number. The result lives in a function-local static.
 */
#include "zintu/storage/records.h"

#include <cstddef>
#include <tuple>
#include <utility>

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
    // Clearing first makes every one of the N characters the fill, so Zeros on a Text<4> gives
    // 0000; Number keeps blanks.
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

template <TableId T>
const typename NodeType<T>::type::Data& nodeDefaults()
{
    using Data = typename NodeType<T>::type::Data;
    // Built on the first call only; the language makes that initialisation run once.
    static const Data value = [] {
        Data data;
        setRowDefaults<T>(data.Rec);
        // A parent row holds the defaults of its own table's row.
        [&]<std::size_t... P>(std::index_sequence<P...>) {
            (setRowDefaults<catalogue::record(T).parents[P].table>(data.*std::get<P>(NodeType<T>::parents)), ...);
        }(std::make_index_sequence<std::tuple_size_v<decltype(NodeType<T>::parents)>>{});
        return data;
    }();
    return value;
}

#define ZINTU_RECORDS_DEFAULTS_INSTANCE(t, ...) template const NodeType<TableId::t>::type::Data& nodeDefaults<TableId::t>();
// Explicit instantiation for each listed table, since the template's body is only in this file.
ZINTU_CATALOGUE_OPERATIONS(ZINTU_RECORDS_DEFAULTS_INSTANCE)
#undef ZINTU_RECORDS_DEFAULTS_INSTANCE

}  // namespace zintu::storage
