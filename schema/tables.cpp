/*
 * Runtime lookups over the constexpr schema arrays, plus compile-time checks that the generated
 * arrays have the expected sizes and sample entries. Each lookup walks a table's span or a whole
 * array in order and returns a pointer into those static arrays, or nullptr when nothing matches.
 */
#include "schema/tables.h"

namespace zintu::schema {

static_assert(tables.size() == 23 && views.size() == 41);
static_assert(table(TableId::XPeriod).number == 23 && table(TableId::XPeriod).name == "XPeriod");
static_assert(view(ViewId::ActionViaDateTime).sqlName == "Action.IdxViaDateTime");
static_assert(fields::Action::FieldCount == 12 && fields::Action::DateWorked == 4);

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Only ASCII a-z are folded, so "proj" equals "PROJ", but any other byte must match
        // exactly.
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

const TableDef* tableByNumber(int number)
{
    // Numbers start at 1, so 1 gives tables[0] (ActDesc), and 0 or 24 give nullptr.
    if (number < 1 || number > tableCount) return nullptr;
    return &tables[number - 1];
}

const TableDef* findTable(std::string_view name)
{
    for (const TableDef& t : tables)
        if (sameNameIgnoringCase(t.name, name)) return &t;
    return nullptr;
}

const IndexDef* findIndex(TableId id, std::string_view indexName)
{
    for (const IndexDef& index : table(id).indexes())
        if (index.name == indexName) return &index;
    return nullptr;
}

const IndexDef* findView(std::string_view viewName)
{
    for (const IndexDef& index : views)
        if (index.viewName == viewName) return &index;
    return nullptr;
}

const FieldDef* findField(TableId id, std::string_view fieldName)
{
    const TableDef& t = table(id);
    int i = t.fieldIndex(fieldName);
    return i < 0 ? nullptr : &t.fields[static_cast<std::size_t>(i)];
}

}  // namespace zintu::schema
