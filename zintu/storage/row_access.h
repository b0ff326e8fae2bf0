#pragma once
// Moving a row between a table object and a record row, written once for all
// tables: the row reader (every stored field, padded to its width) and the
// writer of a view's key buffer or pending row (SetFields).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "pelk/strings.h"
#include "pelk/text.h"
#include "platform/table/table.h"
#include "schema/catalogue.h"
#include "zintu/storage/records.h"

namespace zintu::storage {

namespace rows {

template <class>
inline constexpr bool isText = false;
template <std::size_t N>
inline constexpr bool isText<pelk::Text<N>> = true;

// Calls f(std::integral_constant<std::size_t, I>) for every row position I of
// table T, in row order.
template <TableId T, class F, std::size_t... I>
void visitRow(F&& f, std::index_sequence<I...>)
{
    (f(std::integral_constant<std::size_t, I>{}), ...);
}
template <TableId T, class F>
void visitRow(F&& f)
{
    visitRow<T>(f, std::make_index_sequence<static_cast<std::size_t>(catalogue::record(T).fieldCount)>{});
}

// The member of a row at row position I.
template <TableId T, std::size_t I>
auto& member(RecOf<T>& row)
{
    return row.*std::get<I>(RowOf<T>::fields);
}
template <TableId T, std::size_t I>
const auto& member(const RecOf<T>& row)
{
    return row.*std::get<I>(RowOf<T>::fields);
}

// Row position of each schema column of table T.
template <TableId T>
inline constexpr auto rowPositionOfColumn = [] {
    constexpr const schema::TableDef& table = schema::table(T);
    std::array<int, 16> positions{};
    for (std::size_t column = 0; column < table.fields.size(); ++column)
        positions[column] = catalogue::record(T).rowPosition(table.fields[column].name);
    return positions;
}();

// The value a key field is written with: the text followed by as many blanks
// as the field is wide, cut to the width, so that it is the text padded to
// full width whatever the row held.
inline std::string keyValue(std::string_view text, int width)
{
    std::string value(text);
    value.append(static_cast<std::size_t>(width), ' ');
    value.resize(static_cast<std::size_t>(width));
    return value;
}

// A table's float column held as a 32-bit integer: the nearest whole number,
// halves to the even one. A value that has no such number is a database
// error, not a guess.
std::int32_t wholeNumberOf(double value, std::string_view table, std::string_view field);

// Reads every stored field of the current row, in the table's field order.
// Texts come cut to the row's width and padded with blanks to it; a view
// without a current row reads as blank texts and zero numbers.
template <TableId T>
void readRow(const platform::Table& table, RecOf<T>& row)
{
    constexpr const schema::TableDef& description = schema::table(T);
    [&]<std::size_t... C>(std::index_sequence<C...>) {
        (
            [&] {
                constexpr int position = rowPositionOfColumn<T>[C];
                constexpr std::size_t I = static_cast<std::size_t>(position);
                constexpr const catalogue::RowField& field = catalogue::record(T).row[I];
                auto& value = member<T, I>(row);
                using Value = std::remove_reference_t<decltype(value)>;
                if constexpr (isText<Value>) {
                    value = table.fieldTextUnpadded(static_cast<int>(C));
                    value.resize(Value::capacity, ' ');
                } else if constexpr (std::is_same_v<Value, std::int32_t>) {
                    value = wholeNumberOf(table.fieldFloat(static_cast<int>(C)), description.name, field.name);
                } else {
                    value = table.fieldFloat(static_cast<int>(C));
                }
            }(),
            ...);
    }(std::make_index_sequence<description.fields.size()>{});
}

// Whether two values of a row field would be stored alike: texts compared
// without trailing blanks and cut to the field's width, numbers as they are.
template <class Value>
bool storedAlike(const Value& a, const Value& b, int width)
{
    if constexpr (isText<Value>) {
        const auto stored = [width](std::string_view text) {
            return pelk::cutTo(pelk::withoutTrailingBlanks(text), static_cast<std::size_t>(width));
        };
        return stored(a.view()) == stored(b.view());
    } else {
        return a == b;
    }
}

// Writes the view's index key fields from the row, each as a key value; then,
// unless the table is taking a key, every other stored field in row order:
// key-part fields as key values, numbers as numbers, other texts without
// their trailing blanks. Every text is cut to its field's width.
// unchangedFrom: where given, a field outside the index whose value it holds
// alike is not written, so that the row keeps what is stored there.
template <TableId T>
void setFields(platform::Table& table, const RecOf<T>& row, const RecOf<T>* unchangedFrom = nullptr)
{
    const schema::IndexDef& index = table.index();
    auto inIndex = [&](int column) {
        for (int k = 0; k < index.fieldCount; ++k)
            if (index.fields[static_cast<std::size_t>(k)] == column) return true;
        return false;
    };
    for (int k = 0; k < index.fieldCount; ++k) {
        const int column = index.fields[static_cast<std::size_t>(k)];
        const int position = rowPositionOfColumn<T>[static_cast<std::size_t>(column)];
        visitRow<T>([&](auto I) {
            if (static_cast<int>(I()) != position) return;
            const auto& value = member<T, I()>(row);
            if constexpr (isText<std::remove_cvref_t<decltype(value)>>)
                table.setFieldText(column, keyValue(value.view(), catalogue::record(T).row[I()].width));
        });
    }
    if (table.mode() == platform::TableMode::SetKey) return;
    visitRow<T>([&](auto I) {
        constexpr const catalogue::RowField& field = catalogue::record(T).row[I()];
        if constexpr (field.column >= 0) {
            if (inIndex(field.column)) return;
            const auto& value = member<T, I()>(row);
            using Value = std::remove_cvref_t<decltype(value)>;
            if (unchangedFrom != nullptr && storedAlike(value, member<T, I()>(*unchangedFrom), field.width)) return;
            if constexpr (isText<Value>) {
                const std::string_view text = value.view();
                if (field.keyPart)
                    table.setFieldText(field.column, keyValue(text, field.width));
                else
                    table.setFieldText(field.column,
                                       pelk::cutTo(pelk::withoutTrailingBlanks(text), static_cast<std::size_t>(field.width)));
            } else if constexpr (std::is_same_v<Value, std::int32_t>) {
                table.setFieldInteger(field.column, value);
            } else {
                table.setFieldFloat(field.column, value);
            }
        }
    });
}

}  // namespace rows

}  // namespace zintu::storage
