/*
 * Keeps the import defaults as one token string per table, in table-number order, checked at
 * compile time against the description's field counts. Each TableUnit gets a view of its row.
 * importDefault picks the field's token and expands it by the field's kind and width.
 */
#include "dravel/table_units.h"

#include <algorithm>
#include <array>

namespace zintu::dravel {

namespace {

struct DefaultsRow {
    schema::TableId table;
    std::string_view tokens;
};

// clang-format off
constexpr DefaultsRow defaultsRows[] = {
    {schema::TableId::ActDesc,  ". . . . . _"},
    {schema::TableId::ActType,  ". _ 0 0"},
    {schema::TableId::Action,   ". . . . 0 0 0 _ 0 0 _ _"},
    {schema::TableId::CfgParam, ". _ _"},
    {schema::TableId::Cust,     ". _"},
    {schema::TableId::CustAdd,  ". . _"},
    {schema::TableId::DwgDoc,   ". _ W _"},
    {schema::TableId::PIText,   ". . . _"},
    {schema::TableId::Period,   ". _ 0 0 M N"},
    {schema::TableId::Person,   ". _ 0"},
    {schema::TableId::PrjCls,   ". _ 0"},
    {schema::TableId::Proj,     ". _ 0 _ 0 _ 15 0 0 _ 0 0 0"},
    {schema::TableId::ProjDesc, ". . _"},
    {schema::TableId::ProjInv,  ". . 0 0 0 N"},
    {schema::TableId::ProjPers, ". . 0"},
    {schema::TableId::ProjStat, ". _ Y 0"},
    {schema::TableId::SysRec,   ". _ _"},
    {schema::TableId::Task,     ". . _ 0 0 0 0 _ N N 0"},
    {schema::TableId::TaskDesc, ". . . _"},
    {schema::TableId::TaskDoc,  ". . ."},
    {schema::TableId::TaskStat, ". _ 0"},
    {schema::TableId::TaskType, ". _ 0 0"},
    {schema::TableId::XPeriod,  ". ."},
};
// clang-format on

constexpr int tokenCount(std::string_view tokens)
{
    // Counts the starts of runs of non-blank characters: ". _ 0 0" gives 4.
    int count = 0;
    bool inToken = false;
    for (char c : tokens) {
        if (c != ' ' && !inToken) ++count;
        inToken = c != ' ';
    }
    return count;
}

constexpr bool defaultsMatchTheDescription()
{
    // The static_assert below fails the build when the row count, the table order or any row's
    // token count disagrees with the description.
    if (std::size(defaultsRows) != schema::tableCount) return false;
    for (int i = 0; i < schema::tableCount; ++i) {
        const DefaultsRow& row = defaultsRows[i];
        const schema::TableDef& table = schema::table(row.table);
        // Row i must describe table number i + 1, which unitByNumber relies on.
        if (table.number != i + 1) return false;
        if (tokenCount(row.tokens) != static_cast<int>(table.fields.size())) return false;
    }
    return true;
}
static_assert(defaultsMatchTheDescription(), "one default per field of every table, in table-number order");

std::string_view tokenAt(std::string_view tokens, int n)
{
    std::size_t start = 0;
    for (int i = 0;; ++i) {
        start = tokens.find_first_not_of(' ', start);
        std::size_t end = tokens.find(' ', start);
        if (end == std::string_view::npos) end = tokens.size();
        if (i == n) return tokens.substr(start, end - start);
        start = end;
    }
}

// Text defaults are cut to at most 40 characters.
constexpr std::size_t defaultWidth = 40;

const std::array<TableUnit, schema::tableCount> units = [] {
    std::array<TableUnit, schema::tableCount> out{};
    for (int i = 0; i < schema::tableCount; ++i)
        out[i] = TableUnit{&schema::table(defaultsRows[i].table), defaultsRows[i].tokens};
    return out;
}();

}  // namespace

std::string TableUnit::importDefault(int field) const
{
    const schema::FieldDef& f = table->fields[field];
    const std::string_view token = tokenAt(importDefaults, field);
    // For a float "_" and "." give "0"; other tokens are the number text as written, so Proj's
    // "15" gives "15".
    if (f.kind == schema::FieldKind::Float) return token == "_" || token == "." ? "0" : std::string(token);
    // A field of width 60 with "." gives 40 dots; one of width 8 gives 8.
    const std::size_t width = std::min<std::size_t>(static_cast<std::size_t>(f.width), defaultWidth);
    if (token == ".") return std::string(width, '.');
    if (token == "0") return std::string(width, '0');
    if (token == "_") return {};
    // Any other token, such as a flag letter, is kept but cut to the capped width.
    return std::string(token.substr(0, width));
}

const TableUnit* unitByNumber(int tableNumber)
{
    // Numbers outside 1 to tableCount give nullptr.
    if (tableNumber < 1 || tableNumber > schema::tableCount) return nullptr;
    return &units[tableNumber - 1];
}

}  // namespace zintu::dravel
