/*
 * Checks the static description of the database schema: its tables, their fields, their indexes
 * (views) and the lookups over them. Each table's number must match its position and its TableId,
 * table and field names must be unique, and only text fields may carry a width, from 1 to 240.
 * Each table's indexes include a primary one named ID; the others follow the IdxVia naming, key
 * only on text fields and order on every primary-key field. Key fields of one name must keep one
 * width in every table, and the lookups by name, number and id must find or refuse exactly as
 * listed.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "schema/tables.h"

namespace {

using namespace zintu::schema;

TEST(TableDescription, HoldsTwentyThreeTablesNumberedInOrder)
{
    ASSERT_EQ(tables.size(), 23u);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const TableDef& t = tables[i];
        SCOPED_TRACE(std::string(t.name));
        // Number, position and TableId agree: ActDesc, the first table, is number 1, and XPeriod,
        // the last, is 23.
        EXPECT_EQ(t.number, static_cast<int>(i) + 1);
        EXPECT_EQ(static_cast<int>(t.id), t.number);
        EXPECT_LE(t.description.size(), 40u);
        EXPECT_FALSE(t.description.empty());
        EXPECT_FALSE(t.fields.empty());
        EXPECT_TRUE(names.insert(t.name).second);
        std::set<std::string_view> fieldNames;
        for (const FieldDef& f : t.fields) {
            EXPECT_TRUE(fieldNames.insert(f.name).second) << f.name;
            // Only text fields carry a width, up to the 240 that ActDesc.Text reaches; every other
            // kind keeps 0.
            if (f.kind == FieldKind::Text) {
                EXPECT_GE(f.width, 1);
                EXPECT_LE(f.width, 240);
            } else {
                EXPECT_EQ(f.width, 0);
            }
        }
    }
    EXPECT_EQ(table(TableId::ActDesc).name, "ActDesc");
    EXPECT_EQ(table(TableId::XPeriod).description, "Period Relationship");
    EXPECT_EQ(table(TableId::Action).fields.size(), 12u);
    EXPECT_EQ(table(TableId::Proj).fields[fields::Proj::PaymentDays].kind, FieldKind::Float);
    EXPECT_EQ(table(TableId::ActDesc).fields[fields::ActDesc::Text].width, 240);
}

TEST(TableDescription, HoldsFortyOneIndexesPrimaryFirst)
{
    ASSERT_EQ(views.size(), 41u);
    int primaries = 0;
    for (const TableDef& t : tables) {
        SCOPED_TRACE(std::string(t.name));
        // The 23 tables share the 41 views, with one to six views each.
        ASSERT_GE(t.viewCount, 1);
        EXPECT_LE(t.viewCount, 6);
        EXPECT_TRUE(t.primary().primary);
        EXPECT_EQ(t.primary().name, "ID");
        EXPECT_EQ(t.primary().viewName, t.name);
        std::set<std::string_view> indexNames;
        for (const IndexDef& index : t.indexes()) {
            SCOPED_TRACE(std::string(index.name));
            EXPECT_EQ(index.table, t.id);
            EXPECT_TRUE(indexNames.insert(index.name).second);
            // The SQL name is the table name, a dot and the index name, as in
            // Action.IdxViaDateTime. The view name drops Idx, so Task's IdxViaToDo is the view
            // TaskViaToDo.
            EXPECT_EQ(index.sqlName, std::string(t.name) + "." + std::string(index.name));
            if (&index != &t.primary()) {
                EXPECT_FALSE(index.primary);
                EXPECT_EQ(index.name.substr(0, 6), "IdxVia");
                EXPECT_EQ(index.viewName, std::string(t.name) + "Via" + std::string(index.name.substr(6)));
                EXPECT_GE(index.fieldCount, 2);
            }
            // The field text names the key fields in order, all of them text.
            std::string text;
            // fieldText joins the key field names with ';', which gives "SubPeriodID;ParPeriodID"
            // for XPeriodViaSub.
            for (int i = 0; i < index.fieldCount; ++i) {
                const FieldDef& f = t.fields[static_cast<std::size_t>(index.fields[i])];
                EXPECT_EQ(f.kind, FieldKind::Text);
                if (i) text += ';';
                text += f.name;
            }
            EXPECT_EQ(text, index.fieldText);
            // The order is total: it holds every primary key field.
            for (int p = 0; p < t.primary().fieldCount; ++p) {
                bool found = false;
                // An order can be longer than its key: ActionViaDateTime orders on 6 fields, so
                // each primary field is searched for among all orderCount entries.
                for (int i = 0; i < index.orderCount; ++i) found = found || index.order[i] == t.primary().fields[p];
                EXPECT_TRUE(found);
            }
        }
        primaries += 1;
    }
    EXPECT_EQ(primaries, 23);
    EXPECT_EQ(view(ViewId::XPeriodViaSub).fieldText, "SubPeriodID;ParPeriodID");
    EXPECT_EQ(view(ViewId::ActionViaDateTime).orderCount, 6);  // PersonID closes the order
    EXPECT_EQ(view(ViewId::ProjInvViaCust).fieldText, view(ViewId::ProjInv).fieldText);
}

TEST(TableDescription, KeyFieldsOfOneNameHaveOneWidthEverywhere)
{
    // A field whose name is listed here must be text of this width in every table that has it, so
    // ProjID is 8 wide wherever it appears.
    const std::map<std::string_view, int> keyWidths = {
        {"ProjID", 8},     {"TaskID", 8},      {"ActionID", 16},       {"PersonID", 8},        {"CustID", 20},
        {"DocID", 16},     {"ActTypeID", 12},  {"TaskTypeID", 2},      {"TaskStatID", 2},      {"ProjStatID", 2},
        {"PrjClsID", 4},   {"PeriodID", 8},    {"InvoiceID", 4},       {"LineNumber", 4},      {"DefaultPersonID", 8},
        {"DefaultActTypeID", 12}, {"DefaultTaskTypeID", 2}, {"Invoice", 4}, {"ParPeriodID", 8}, {"SubPeriodID", 8},
    };
    std::set<std::string_view> seen;
    for (const TableDef& t : tables)
        for (const FieldDef& f : t.fields) {
            auto known = keyWidths.find(f.name);
            if (known == keyWidths.end()) continue;
            SCOPED_TRACE(std::string(t.name) + "." + std::string(f.name));
            EXPECT_EQ(f.kind, FieldKind::Text);
            EXPECT_EQ(f.width, known->second);
            seen.insert(f.name);
        }
    // Every listed name must turn up in some table, so a name that no table holds fails here.
    EXPECT_EQ(seen.size(), keyWidths.size());
}

TEST(TableDescription, LooksUpByNameAndNumber)
{
    struct Case {
        std::string_view name;
        int number;  // 0: not found
    };
    // Table names match regardless of case but only in full: "ACTION" finds table 3, while
    // "Actions" and the empty name find nothing.
    const Case cases[] = {{"Action", 3}, {"ACTION", 3}, {"actdesc", 1}, {"XPeriod", 23}, {"Actions", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const TableDef* t = findTable(c.name);
        if (c.number == 0) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->number, c.number);
        }
    }
    // Table numbers run from 1 to 23, so 0 and 24 are out of range and give nullptr.
    EXPECT_EQ(tableByNumber(0), nullptr);
    EXPECT_EQ(tableByNumber(24), nullptr);
    EXPECT_EQ(tableByNumber(12)->name, "Proj");
    ASSERT_NE(findIndex(TableId::Task, "IdxViaToDo"), nullptr);
    EXPECT_EQ(findIndex(TableId::Task, "IdxViaToDo")->view, ViewId::TaskViaToDo);
    // Index lookup is per table: Task has IdxViaToDo and Proj does not.
    EXPECT_EQ(findIndex(TableId::Proj, "IdxViaToDo"), nullptr);
    EXPECT_EQ(findView("TaskDocViaDoc")->view, ViewId::TaskDocViaDoc);
    EXPECT_EQ(findView("TaskViaNothing"), nullptr);
    EXPECT_EQ(findField(TableId::Period, "Desc")->width, 25);
    EXPECT_EQ(findField(TableId::Period, "Description"), nullptr);
    EXPECT_EQ(table(TableId::Proj).fieldIndex("SortValue"), fields::Proj::SortValue);
}

}  // namespace
