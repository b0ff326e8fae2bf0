#pragma once
// The codec of one block: a record's row line, and a value decoded into a
// record field, for the block's fields in the block's order. One template for
// the seven blocks; the fields come from the block table, the members from
// the record catalogue, and the two are checked against each other here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "pelk/csv_line.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "platform/table/table.h"
#include "zintu/operations/interchange_format.h"
#include "zintu/storage/records.h"
#include "zintu/storage/row_access.h"

namespace zintu::operations {

template <BlockTag B>
struct BlockCodec {
    static constexpr const BlockDef& block = blockDef(B);
    static constexpr schema::TableId table = block.table;
    static constexpr std::size_t fieldCount = block.fields.size();
    using Rec = storage::RecOf<table>;

    // Row position of the block's J-th field in the record.
    template <std::size_t J>
    static constexpr std::size_t position()
    {
        constexpr int at = storage::catalogue::record(table).rowPosition(block.fields[J].name);
        static_assert(at >= 0, "a block field the record does not have");
        return static_cast<std::size_t>(at);
    }

    template <std::size_t J>
    static auto& member(Rec& row)
    {
        return storage::rows::member<table, position<J>()>(row);
    }
    template <std::size_t J>
    static const auto& member(const Rec& row)
    {
        return storage::rows::member<table, position<J>()>(row);
    }

    // The block table and the record agree on every field's kind and width.
    template <std::size_t J>
    static constexpr bool agrees()
    {
        constexpr const BlockField& field = block.fields[J];
        using Value = std::remove_cvref_t<decltype(member<J>(std::declval<const Rec&>()))>;
        if constexpr (field.kind == ValueKind::Text)
            return std::is_same_v<Value, pelk::Text<static_cast<std::size_t>(field.width)>>;
        else if constexpr (field.kind == ValueKind::Real)
            return std::is_same_v<Value, double>;
        else
            return std::is_same_v<Value, std::int32_t>;
    }
    static_assert([]<std::size_t... J>(std::index_sequence<J...>) { return (agrees<J>() && ...); }(
                      std::make_index_sequence<fieldCount>{}),
                  "the block table and the record catalogue disagree");

    template <std::size_t J>
    static void appendValue(const Rec& row, std::string& out)
    {
        constexpr const BlockField& field = block.fields[J];
        out += ',';
        if constexpr (field.kind == ValueKind::Text)
            appendTextValue(member<J>(row).view(), out);
        else if constexpr (field.kind == ValueKind::Real)
            appendRealValue(member<J>(row), field.width, field.decimals, out);
        else
            appendIntegerValue(member<J>(row), out);
    }

    // The row line with its CR LF.
    static void appendRow(const Rec& row, std::string& out)
    {
        out += '"';
        out += block.name;
        out += '"';
        [&]<std::size_t... J>(std::index_sequence<J...>) { (appendValue<J>(row, out), ...); }(
            std::make_index_sequence<fieldCount>{});
        out += "\r\n";
    }

    // The table's column that stores the block's J-th field; -1 for a field
    // the table does not store (the record holds its default).
    template <std::size_t J>
    static constexpr int column()
    {
        const schema::TableDef& def = schema::table(table);
        for (std::size_t c = 0; c < def.fields.size(); ++c)
            if (storage::rows::rowPositionOfColumn<table>[c] == static_cast<int>(position<J>()))
                return static_cast<int>(c);
        return -1;
    }

    // Field J of the table's current row, as appendValue writes it from the
    // row read into a record (storage::rows::readRow): a text cut to the
    // field's width, a whole number rounded as there.
    template <std::size_t J>
    static void appendStoredValue(const platform::Table& stored, std::string& out)
    {
        constexpr const BlockField& field = block.fields[J];
        constexpr int c = column<J>();
        if constexpr (c < 0) {
            appendValue<J>(storage::nodeDefaults<table>().Rec, out);
        } else {
            out += ',';
            if constexpr (field.kind == ValueKind::Text) {
                appendTextValue(pelk::cutTo(stored.fieldTextUnpadded(c), static_cast<std::size_t>(field.width)), out);
            } else if constexpr (field.kind == ValueKind::Real) {
                appendRealValue(stored.fieldFloat(c), field.width, field.decimals, out);
            } else {
                appendIntegerValue(storage::rows::wholeNumberOf(stored.fieldFloat(c), schema::table(table).name,
                                                                storage::catalogue::record(table).row[position<J>()].name),
                                   out);
            }
        }
    }

    // Whether the record holds a stored number as a whole number that the
    // block does not write.
    static constexpr bool hasUnwrittenWholeNumbers()
    {
        for (const storage::catalogue::RowField& field : storage::catalogue::record(table).rowFields()) {
            if (field.held != storage::catalogue::Held::Integer || field.column < 0) continue;
            bool written = false;
            for (const BlockField& blockField : block.fields) written = written || blockField.name == field.name;
            if (!written) return true;
        }
        return false;
    }

    // The row line of the table's current row, read straight from the
    // table: the same line as appendRow of the row read into a record,
    // without the record.
    static void appendStoredRow(const platform::Table& stored, std::string& out)
    {
        // A whole number the table stores outside the block would fail its
        // read into a record: the row is refused here as it is there.
        static_assert(!hasUnwrittenWholeNumbers(), "a whole number the block leaves out");
        out += '"';
        out += block.name;
        out += '"';
        [&]<std::size_t... J>(std::index_sequence<J...>) { (appendStoredValue<J>(stored, out), ...); }(
            std::make_index_sequence<fieldCount>{});
        out += "\r\n";
    }

    // Whether field J is one of the table's key fields: cut to its width, a
    // longer key would name another row.
    template <std::size_t J>
    static constexpr bool isKeyField()
    {
        const schema::TableDef& def = schema::table(table);
        const schema::IndexDef& key = def.primary();
        for (int k = 0; k < key.fieldCount; ++k)
            if (def.fields[static_cast<std::size_t>(key.fields[static_cast<std::size_t>(k)])].name == block.fields[J].name)
                return true;
        return false;
    }

    // Decodes one value into field J; false when the value is not of the
    // field's kind (a text unquoted, a number quoted or not a number) or
    // beyond what the field holds: a time that is neither "HHMM" nor blank, a
    // key longer than its field, a number the reader would not read as
    // written. A blank time is a stored value (an action whose times were
    // never set or were cleared), and the writers write it as "".
    template <std::size_t J>
    static bool decodeValue(const LineValue& value, Rec& row)
    {
        constexpr const BlockField& field = block.fields[J];
        if constexpr (field.kind == ValueKind::Text) {
            if (!value.quoted) return false;
            std::string text = pelk::ScrubForImport(value.text);
            if constexpr (field.hhmm)
                if (!pelk::AllSpaces(text) && !isHHMMValue(text)) return false;
            if constexpr (isKeyField<J>())
                if (pelk::withoutTrailingBlanks(text).size() > static_cast<std::size_t>(field.width)) return false;
            if constexpr (field.padded) text = pelk::Rpad(text, ' ', static_cast<std::uint8_t>(field.width));
            member<J>(row) = text;
        } else {
            if (value.quoted || !isNumberValue(value.text, field.kind) || !isNumberInRange(value.text, field.kind))
                return false;
            if constexpr (field.kind == ValueKind::Real)
                member<J>(row) = pelk::RealVal(value.text);
            else
                member<J>(row) = pelk::LongintVal(value.text);
        }
        return true;
    }

    using Decoder = bool (*)(const LineValue&, Rec&);
    static constexpr std::array<Decoder, fieldCount> decoders =
        []<std::size_t... J>(std::index_sequence<J...>) { return std::array<Decoder, fieldCount>{&decodeValue<J>...}; }(
            std::make_index_sequence<fieldCount>{});

    static bool decode(std::size_t field, const LineValue& value, Rec& row) { return decoders[field](value, row); }
};

// The seven codecs.
using ProjCodec = BlockCodec<BlockTag::Proj>;
using ProjDescCodec = BlockCodec<BlockTag::ProjDesc>;
using TaskCodec = BlockCodec<BlockTag::Task>;
using TaskDescCodec = BlockCodec<BlockTag::TaskDesc>;
using ActionCodec = BlockCodec<BlockTag::Action>;
using ActTypeCodec = BlockCodec<BlockTag::ActType>;
using ActDescCodec = BlockCodec<BlockTag::ActDesc>;

}  // namespace zintu::operations
