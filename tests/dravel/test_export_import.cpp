/*
 * Round-trips every schema table through its export file and checks the file format, the float
 * text, the import defaults and the error boxes. Each test builds tables with the fixture's
 * create, insert and exec helpers, drives TableOperations, and compares stored rows, read in
 * primary-key order, with the rows before or with literal expectations. ScriptedDialogs holds the
 * error boxes a test expects, and lastImport() gives the counts of the latest ImportTable. An
 * export file is a header line naming the table and its fields, then one line per row, each ending
 * in CR LF.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dravel/operations/float_text.h"
#include "dravel/operations/table_units.h"
#include "dravel_fixture.h"
#include "platform/table/process_owner.h"

namespace zintu::dravel::testing {
namespace {

using schema::FieldKind;
using schema::TableId;
using zintu::testing::ScriptedDialogs;

// Builds the ORDER BY list of the table's primary-key fields, each in double quotes and joined by
// a comma and a blank; a key on PersonID alone gives "PersonID". Reading rows in this order makes
// comparisons independent of how rows were inserted or stored.
std::string orderOfPrimaryKey(const schema::TableDef& table)
{
    std::string order;
    const auto& primary = table.primary();
    for (int i = 0; i < primary.fieldCount; ++i) {
        if (i) order += ", ";
        // The primary key holds indexes into table.fields, so the name is looked up through them.
        order += "\"" + std::string(table.fields[static_cast<std::size_t>(primary.fields[i])].name) + "\"";
    }
    return order;
}

// A text of exactly `width` characters for row r of field f, with commas,
// double quotes, a blank and a byte above 127 where there is room.
std::string fullWidthText(int r, std::size_t f, int width)
{
    // Every text starts with the row's letter ('A' for row 0) and the field index, so the key
    // texts of different rows differ.
    std::string text = std::string(1, static_cast<char>('A' + r)) + std::to_string(f);
    const std::string filler = ", \"quoted\" caf\xE9 text";
    while (static_cast<int>(text.size()) < width) text += filler;
    // The filler is repeated until the width is reached, then cut back: for row 0, field 3 and
    // width 4 this leaves "A3, ".
    text.resize(static_cast<std::size_t>(width));
    // A cut on a blank would leave the text ending in one; the last character becomes 'x' instead,
    // so "A3, " turns into "A3,x".
    if (text.back() == ' ') text.back() = 'x';
    return text;
}

// Rows for a table: full-width texts, short texts with commas and quotes,
// empty non-key texts and empty floats, and floats of 15 significant digits.
std::vector<Row> sampleRows(const schema::TableDef& table)
{
    // One float per row, picked by row index: row 2 gets none, so each table holds one empty
    // float, and the others cover 15 digits, a small negative exponent, a large exponent and a
    // decimal fraction.
    const std::vector<std::optional<std::string>> floats = {"123456789.012345", "-2.5e-07", std::nullopt,
                                                             "1e+20", "0.1"};
    std::vector<Row> out;
    const auto& primary = table.primary();
    // True when field index f is one of the primary-key fields.
    auto isKey = [&](std::size_t f) {
        for (int i = 0; i < primary.fieldCount; ++i)
            if (static_cast<std::size_t>(primary.fields[i]) == f) return true;
        return false;
    };
    // Five rows, the count the tests below expect after each round trip.
    for (int r = 0; r < 5; ++r) {
        Row row;
        for (std::size_t f = 0; f < table.fields.size(); ++f) {
            const auto& field = table.fields[f];
            // A float field takes the row's entry whether or not it is part of the key.
            if (field.kind == FieldKind::Float) {
                row.push_back(floats[static_cast<std::size_t>(r)]);
            } else if (r == 0) {
                row.push_back(fullWidthText(r, f, field.width));
            } else if (r == 2 && !isKey(f)) {
                row.push_back(std::string());
            } else {
                // A short text with a comma and a double quote, "B,\"3" for row 1 and field 3, so
                // export must quote the comma and map the quote.
                std::string text = std::string(1, static_cast<char>('A' + r)) + ",\"" + std::to_string(f);
                // Cut to the field width; even a width of one keeps the row letter that keeps keys
                // apart.
                text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(field.width)));
                row.push_back(text);
            }
        }
        out.push_back(std::move(row));
    }
    return out;
}

using ExportImportTest = DataDirectoryTest;

// For every table: export, recreate it empty, import, and expect the same five rows, then a second
// export equal byte for byte to the first.
TEST_F(ExportImportTest, EveryTableComesBackIdentical)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    for (const schema::TableDef& table : schema::tables) {
        SCOPED_TRACE(std::string(table.name));
        create(ops, table.id);
        for (const Row& row : sampleRows(table)) insert(table.id, row);
        const std::string order = orderOfPrimaryKey(table);
        // Read before the export so the reimported rows can be compared with them.
        const std::vector<Row> before = rows(table.name, order);
        ASSERT_EQ(5u, before.size());

        TTableNode entry = entryFor(table.id);
        ops.ExportTable(entry);
        const std::string exported = readFile(std::string(table.name) + ".exp");
        // The recreate empties the table, so all five lines of the file must come back as added
        // rows.
        ops.CreateOrRecreateTable(entry, false);
        ASSERT_TRUE(rows(table.name, order).empty());
        ops.ImportTable(entry, true);
        EXPECT_EQ(5, ops.lastImport().rowsAdded);
        EXPECT_EQ(0, ops.lastImport().linesLeftOut);
        EXPECT_EQ(before, rows(table.name, order));

        // Exporting again gives the same file.
        ops.ExportTable(entry);
        EXPECT_EQ(exported, readFile(std::string(table.name) + ".exp"));
    }
}

TEST_F(ExportImportTest, EveryTableKeepsItsRowsThroughRestructureAndRebuild)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    for (const schema::TableDef& table : schema::tables) {
        SCOPED_TRACE(std::string(table.name));
        create(ops, table.id);
        for (const Row& row : sampleRows(table)) insert(table.id, row);
        const std::string order = orderOfPrimaryKey(table);
        const std::vector<Row> before = rows(table.name, order);

        TTableNode entry = entryFor(table.id);
        // Restructure acts on what the last check found (see RestructureFollowsTheLastCheck), so
        // the entry is checked first.
        ops.CheckTableStatus(entry);
        ops.RestructureTable(entry);
        EXPECT_EQ(before, rows(table.name, order));
        ops.RebuildIndexes(entry);
        // A second check refreshes the flags and the count after the rebuild.
        ops.CheckTableStatus(entry);
        EXPECT_TRUE(entry.tablePresent);
        EXPECT_TRUE(entry.indexPresent);
        EXPECT_EQ(5, entry.recordCount);
        EXPECT_EQ(before, rows(table.name, order));
    }
}

// Rows go in as P2, P1, P3 but are written in key order; an empty float is written as "", and a
// double quote inside a value becomes a tilde while its comma stays inside the quotes.
TEST_F(ExportImportTest, ExportFileLineForLine)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    insert(TableId::Person, {"P2", "Person two", std::nullopt});
    insert(TableId::Person, {"P1", "Person one", "45.5"});
    insert(TableId::Person, {"P3", "Says \"hi\", twice", "15"});
    TTableNode entry = entryFor(TableId::Person);
    ops.ExportTable(entry);
    EXPECT_EQ("\"Person\",\"PersonID\",\"Name\",\"DefaultRate\"\r\n"
              "\"Person\",\"P1\",\"Person one\",\"45.5\"\r\n"
              "\"Person\",\"P2\",\"Person two\",\"\"\r\n"
              "\"Person\",\"P3\",\"Says ~hi~, twice\",\"15\"\r\n",
              readFile("Person.exp"));

    // An empty table gives the header alone.
    create(ops, TableId::XPeriod);
    TTableNode xperiod = entryFor(TableId::XPeriod);
    ops.ExportTable(xperiod);
    EXPECT_EQ("\"XPeriod\",\"ParPeriodID\",\"SubPeriodID\"\r\n", readFile("XPeriod.exp"));
}

// GeneralFloatText keeps at most 15 significant digits: 999999999999999 stays plain but 1e15 is
// 1E15, and 0.00001 stays plain but 0.000001 is 1E-6, with a capital E and no plus sign or leading
// zeros in the exponent.
TEST_F(ExportImportTest, FloatsInTheirGeneralForm)
{
    struct Case {
        double value;
        const char* text;
    };
    // 0.1 + 0.2 is not exactly 0.3 as a double, but 15 digits round it to 0.3; one third gives
    // fifteen 3s.
    const Case cases[] = {
        {15, "15"},
        {0.5, "0.5"},
        {45.5, "45.5"},
        {-2.25, "-2.25"},
        {0, "0"},
        {123456789.012345, "123456789.012345"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-2.5e-7, "-2.5E-7"},
        {1234567.5, "1234567.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, GeneralFloatText(c.value));
        // The text read back need not be the same double, only one that writes the same text.
        const auto back = ReadFloatText(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(GeneralFloatText(c.value), GeneralFloatText(*back));
    }
    // Refused: empty and blank-only text, a comma as decimal mark, trailing letters, nan and a
    // doubled sign.
    const char* notNumbers[] = {"abc", "", "  ", "1,5", "12abc", "nan", "--1"};
    for (const char* text : notNumbers) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadFloatText(text).has_value());
    }
    // Blanks around the number and a leading plus sign are accepted.
    EXPECT_EQ(12.5, ReadFloatText("  12.5 ").value_or(0));
    EXPECT_EQ(3, ReadFloatText("+3").value_or(0));
}

// A table made by hand with INTEGER, BOOLEAN, DECIMAL, DOUBLE and BLOB columns: numbers are
// written in their general text and NULLs as "", while the BLOB column gets an empty name and
// empty values and a box naming the field.
TEST_F(ExportImportTest, ColumnsOfOtherStoredKinds)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);  // makes the database
    // Cust as a hand-made table: number columns are exported, a BLOB is not
    // (its comma stays, so the other columns keep their places).
    exec("CREATE TABLE \"Cust\" (\"CustID\" TEXT COLLATE RTRIM, \"Visits\" INTEGER, \"Active\" BOOLEAN, "
         "\"Share\" DECIMAL(5,2), \"Rate\" DOUBLE PRECISION, \"Logo\" BLOB, \"Description\" TEXT COLLATE RTRIM)");
    exec("CREATE UNIQUE INDEX \"Cust.ID\" ON \"Cust\" (\"CustID\")");
    exec("INSERT INTO \"Cust\" VALUES ('C1', 42, 1, 2.5, 0.000001, x'00ff', 'One'), "
         "('C2', NULL, NULL, NULL, NULL, NULL, 'Two')");
    script.expectError(100, 100, "Table Cust field Logo is of a type that cannot be exported.");
    TTableNode entry = entryFor(TableId::Cust);
    ops.ExportTable(entry);
    EXPECT_EQ("\"Cust\",\"CustID\",\"Visits\",\"Active\",\"Share\",\"Rate\",,\"Description\"\r\n"
              "\"Cust\",\"C1\",\"42\",\"1\",\"2.5\",\"1E-6\",,\"One\"\r\n"
              "\"Cust\",\"C2\",\"\",\"\",\"\",\"\",,\"Two\"\r\n",
              readFile("Cust.exp"));

    // Read back into the same columns, the numbers stay numbers.
    exec("DELETE FROM \"Cust\"");
    // Header names are matched to the stored columns, and the empty BLOB slot is left NULL.
    ops.ImportTable(entry, true);
    EXPECT_EQ(2, ops.lastImport().rowsAdded);
    // Rate comes back as the double nearest 1E-6, shown here in the rows helper's 17-digit form.
    const std::vector<Row> expected = {{"C1", "42", "1", "2.5", "9.9999999999999995e-07", std::nullopt, "One"},
                                       {"C2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Two"}};
    EXPECT_EQ(expected, rows("Cust", "\"CustID\""));
}

// Importing its own export into a table that still holds those rows finds each row by primary key
// and updates it, adding none, and a second import does the same.
TEST_F(ExportImportTest, SameFileImportedTwiceChangesNothing)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Task);
    for (const Row& row : sampleRows(schema::table(TableId::Task))) insert(TableId::Task, row);
    TTableNode entry = entryFor(TableId::Task);
    ops.ExportTable(entry);
    // Ordered by rowid rather than by key, so an update that deleted and inserted a row again
    // would give it a later rowid and change this list.
    const auto before = rows("Task", "rowid");

    ops.ImportTable(entry, true);
    EXPECT_EQ(0, ops.lastImport().rowsAdded);
    EXPECT_EQ(5, ops.lastImport().rowsUpdated);
    ops.ImportTable(entry, true);
    EXPECT_EQ(5, ops.lastImport().rowsUpdated);
    EXPECT_EQ(before, rows("Task", "rowid"));
}

// Header names may differ in case from field names (PROJID) and may name unknown fields (Bogus),
// which are passed over along with surplus values; a line tagged with another table's name is
// passed over without being counted.
TEST_F(ExportImportTest, MissingColumnsGetTheirDefaults)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Action);
    // The stored A0 row has a value in every field, so the update shows which fields the file
    // leaves alone.
    insert(TableId::Action,
           {"P1", "T1", "A0", "ME", "20240101", "0830", "0930", "old", "0100", "0100", "0001", "WORK"});
    writeFile("Action.exp",
              "\r\n"  // an empty line before the header is passed over
              "\"Action\",\"PROJID\",\"TaskID\",\"ActionID\",\"PersonID\",\"DateWorked\",\"Description\",\"Bogus\"\r\n"
              "\"Action\",\"P1\",\"T1\",\"A1\",\"ME\",\"20240102\",\"new ~row~\",\"ignored\",\"surplus\"\r\n"
              "\"Other\",\"P9\",\"T9\",\"A9\",\"ME\"\r\n"
              "\"Action\",\"P1\",\"T1\",\"A0\",\"ME\",\"20240101\",\"updated\",\"\"\r\n"
              "\"Action\",\"P2\",\"T1\",\"A2\",\"ME\"\n"  // fewer values than names: left out
              "\"Action\",\"P3\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"    // key fields left empty: added once,
              "\"Action\",\"P3\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");  // then found and updated
    // Only the short P2 line counts as left out; the Other line does not.
    script.expectError(100, 100, "1 line of " + dir_ + "Action.exp could not be imported.");
    TTableNode entry = entryFor(TableId::Action);
    ops.ImportTable(entry, true);
    // Added: A1 and the first P3 line; updated: A0 and the second P3 line, which finds the row the
    // first one added.
    EXPECT_EQ(2, ops.lastImport().rowsAdded);
    EXPECT_EQ(2, ops.lastImport().rowsUpdated);
    EXPECT_EQ(1, ops.lastImport().linesLeftOut);

    // A new row takes import defaults for the fields the file does not name, "0000" or empty here,
    // and the tilde in the file comes back as a double quote.
    const std::vector<Row> expected = {
        // The stored row keeps what the file does not name.
        {"P1", "T1", "A0", "ME", "20240101", "0830", "0930", "updated", "0100", "0100", "0001", "WORK"},
        {"P1", "T1", "A1", "ME", "20240102", "0000", "0000", "new \"row\"", "0000", "0000", "", ""},
        {"P3", "", "", "", "", "0000", "0000", "", "0000", "0000", "", ""},
    };
    EXPECT_EQ(expected, rows("Action", "\"ProjID\", \"ActionID\""));
}

// Proj and DwgDoc are imported from files naming a single field, so every other field takes its
// import default: dots across the eight-character first field, zeros, empty texts, and the literal
// 15 and W.
TEST_F(ExportImportTest, DefaultsOfEveryKindOfField)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Proj);
    create(ops, TableId::DwgDoc);
    writeFile("Proj.exp", "\"Proj\",\"Description\"\r\n\"Proj\",\"only a description\"\r\n");
    writeFile("DwgDoc.exp", "\"DwgDoc\",\"DocID\"\r\n\"DwgDoc\",\"D1\"\r\n");
    TTableNode proj = entryFor(TableId::Proj);
    TTableNode dwgDoc = entryFor(TableId::DwgDoc);
    ops.ImportTable(proj, true);
    ops.ImportTable(dwgDoc, true);
    // A Float field's default is "0" alone, while a text field of zeros fills its width, as the
    // codes in ImportDefaultsOfEveryTable describe.
    const std::vector<Row> projRows = {{"........", "only a description", "0000", "", "0", "", "15", "00", "00", "",
                                        "00000000", "0000000000000000", "0000000000000000"}};
    EXPECT_EQ(projRows, rows("Proj"));
    const std::vector<Row> docRows = {{"D1", "", "W", ""}};
    EXPECT_EQ(docRows, rows("DwgDoc"));
}

// A line whose float is not a number is left out whether it would update (P1) or add (P2); " 7 "
// reads as 7, and a 50-character name is cut to the field's 40 with its empty float stored as
// NULL.
TEST_F(ExportImportTest, LinesLeftOutAreReported)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    insert(TableId::Person, {"P1", "Stored", "10"});
    writeFile("Person.exp",
              "\"Person\",\"PersonID\",\"Name\",\"DefaultRate\"\r\n"
              "\"Person\",\"P1\",\"Changed\",\"abc\"\r\n"  // the update fails: the stored row stays
              "\"Person\",\"P2\",\"New\",\"abc\"\r\n"      // neither added nor found
              "\"Person\",\"P3\",\"Fine\",\" 7 \"\r\n"
              "\"Person\",\"P5\",\"Blank\",\"   \"\r\n"    // blanks alone are no number
              "\"Person\",\"P4\",\"" + std::string(50, 'n') + "\",\"\"\r\n");
    script.expectError(100, 100, "3 lines of " + dir_ + "Person.exp could not be imported.");
    TTableNode entry = entryFor(TableId::Person);
    ops.ImportTable(entry, true);
    // Left out: P1, P2 and P5; added: P3 and P4.
    EXPECT_EQ(3, ops.lastImport().linesLeftOut);
    EXPECT_EQ(2, ops.lastImport().rowsAdded);
    const std::vector<Row> expected = {
        {"P1", "Stored", "10"}, {"P3", "Fine", "7"}, {"P4", std::string(40, 'n'), std::nullopt}};
    EXPECT_EQ(expected, rows("Person", "\"PersonID\""));
    // The file stays for another try.
    EXPECT_TRUE(fs::exists(dir_ + "Person.exp"));
}

// Each case starts from P1 with a 13-character name and a file whose damaged line would set that
// name to the 8-character Thirteen; the stored name must stay whole, so a damaged line is never
// applied in part.
TEST_F(ExportImportTest, DamagedLinesAreLeftOutAndCounted)
{
    struct Case {
        const char* name;
        std::string lines;  // after the header
        int leftOut;
    };
    const std::string header = "\"Person\",\"PersonID\",\"Name\",\"DefaultRate\"\r\n";
    const Case cases[] = {
        {"last line cut inside a value", "\"Person\",\"P2\",\"Two\",\"2\"\r\n\"Person\",\"P1\",\"Thirteen", 1},
        {"last line cut after a value", "\"Person\",\"P1\",\"Thirteen\"", 1},
        {"quotes that do not close", "\"Person\",\"P1\",\"Thirteen,\"9\"\r\n\"Person\",\"P2\",\"Two\",\"2\"\r\n", 1},
        {"fewer values than names", "\"Person\",\"P1\"\r\n\"Person\",\"P2\",\"Two\",\"2\"\r\n", 1},
        {"whole last line without its line end", "\"Person\",\"P2\",\"Two\",\"2\"", 0},
    };
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A script per case, so verifyDone checks that case's box alone.
        ScriptedDialogs script;
        // Every case starts from the same single stored row.
        exec("DELETE FROM \"Person\"");
        insert(TableId::Person, {"P1", "Thirteen lett", "10"});
        writeFile("Person.exp", header + c.lines);
        // The box is expected only when a line is left out; a last line lacking only its CR LF is
        // imported without one.
        if (c.leftOut)
            script.expectError(100, 100, "1 line of " + dir_ + "Person.exp could not be imported.");
        TTableNode entry = entryFor(TableId::Person);
        ops.ImportTable(entry, true);
        script.verifyDone();
        EXPECT_EQ(c.leftOut, ops.lastImport().linesLeftOut);
        const std::vector<Row> expected = {{"P1", "Thirteen lett", "10"}, {"P2", "Two", "2"}};
        const auto stored = rows("Person", "\"PersonID\"");
        // Where P2 was stored as well, it must match exactly.
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(expected[0], stored[0]) << "the stored person keeps the whole name";
        if (stored.size() > 1) {
            EXPECT_EQ(expected[1], stored[1]);
        }
    }
}

// Lines split by CR alone: the whole file is refused, noLineEnds is set, and not even the first
// data line is stored.
TEST_F(ExportImportTest, AFileWithoutLineEndsIsReported)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    writeFile("Person.exp", "\"Person\",\"PersonID\",\"Name\"\r\"Person\",\"P1\",\"One\"\r\"Person\",\"P2\",\"Two\"\r");
    script.expectError(100, 100, "Import file " + dir_ + "Person.exp has no line ends (CR LF).\r\nNo line was imported.");
    TTableNode entry = entryFor(TableId::Person);
    ops.ImportTable(entry, true);
    EXPECT_TRUE(ops.lastImport().noLineEnds);
    EXPECT_TRUE(rows("Person").empty());
}

// Checks TableUnit::importDefault for every field of every table against a short code per field;
// for a text field of width 4 the code "0" gives "0000", while a Float field's "0" stays "0".
TEST_F(ExportImportTest, ImportDefaultsOfEveryTable)
{
    // Per field in column order: "." dots, "0" zeros, "_" blanks (all at
    // most 40 wide), else the text itself.
    const std::pair<TableId, std::vector<std::string>> tables[] = {
        {TableId::ActDesc, {".", ".", ".", ".", ".", "_"}},
        {TableId::ActType, {".", "_", "0", "0"}},
        {TableId::Action, {".", ".", ".", ".", "0", "0", "0", "_", "0", "0", "_", "_"}},
        {TableId::CfgParam, {".", "_", "_"}},
        {TableId::Cust, {".", "_"}},
        {TableId::CustAdd, {".", ".", "_"}},
        {TableId::DwgDoc, {".", "_", "W", "_"}},
        {TableId::PIText, {".", ".", ".", "_"}},
        {TableId::Period, {".", "_", "0", "0", "M", "N"}},
        {TableId::Person, {".", "_", "0"}},
        {TableId::PrjCls, {".", "_", "0"}},
        {TableId::Proj, {".", "_", "0", "_", "0", "_", "15", "0", "0", "_", "0", "0", "0"}},
        {TableId::ProjDesc, {".", ".", "_"}},
        {TableId::ProjInv, {".", ".", "0", "0", "0", "N"}},
        {TableId::ProjPers, {".", ".", "0"}},
        {TableId::ProjStat, {".", "_", "Y", "0"}},
        {TableId::SysRec, {".", "_", "_"}},
        {TableId::Task, {".", ".", "_", "0", "0", "0", "0", "_", "N", "N", "0"}},
        {TableId::TaskDesc, {".", ".", ".", "_"}},
        {TableId::TaskDoc, {".", ".", "."}},
        {TableId::TaskStat, {".", "_", "0"}},
        {TableId::TaskType, {".", "_", "0", "0"}},
        {TableId::XPeriod, {".", "."}},
    };
    for (const auto& [id, defaults] : tables) {
        const schema::TableDef& table = schema::table(id);
        const TableUnit& unit = *unitByNumber(static_cast<int>(id));
        // The list must cover every field, so a field added to a table fails here until its
        // default is listed.
        ASSERT_EQ(table.fields.size(), defaults.size()) << table.name;
        for (std::size_t f = 0; f < defaults.size(); ++f) {
            SCOPED_TRACE(std::string(table.name) + "." + std::string(table.fields[f].name));
            const bool number = table.fields[f].kind == FieldKind::Float;
            // Dots and zeros fill the field width, capped at 40: a width of 8 gives eight dots.
            const std::size_t width = std::min<std::size_t>(static_cast<std::size_t>(table.fields[f].width), 40);
            std::string expected = defaults[f];
            if (expected == ".") expected = std::string(width, '.');
            else if (expected == "0" && !number) expected = std::string(width, '0');
            else if (expected == "_") expected.clear();
            EXPECT_EQ(expected, unit.importDefault(static_cast<int>(f)));
        }
    }
}

// The header must name this table with its tag spelt exactly: an empty file, a Cust header
// followed by a Person line, and an upper-case PERSON tag all import nothing and show the same
// box.
TEST_F(ExportImportTest, FilesWithoutTheirHeaderImportNothing)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"another table's file", "\"Cust\",\"CustID\",\"Description\"\r\n\"Person\",\"P1\",\"x\",\"1\"\r\n"},
        {"tag in another case", "\"PERSON\",\"PersonID\"\r\n\"PERSON\",\"P1\"\r\n"},
    };
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A script per case, so each case must show exactly its own box.
        ScriptedDialogs script;
        writeFile("Person.exp", c.text);
        script.expectError(100, 100,
                           "Import file " + dir_ + "Person.exp has no header line of table Person.\r\n"
                           "No line was imported.");
        TTableNode entry = entryFor(TableId::Person);
        ops.ImportTable(entry, true);
        EXPECT_TRUE(rows("Person").empty());
    }
}

TEST_F(ExportImportTest, MissingImportFileIsShownAndTheRunGoesOn)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Cust);
    script.expectError(100, 100, "Import file " + dir_ + "Cust.exp not found.");
    TTableNode entry = entryFor(TableId::Cust);
    // A missing file shows a box instead of throwing, so a run over many tables carries on.
    EXPECT_NO_THROW(ops.ImportTable(entry, true));
}

TEST_F(ExportImportTest, FailedExportKeepsTheLastGoodFile)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Cust);
    insert(TableId::Cust, {"C1", "Customer"});
    writeFile("Cust.exp", "last good copy");
    TTableNode entry = entryFor(TableId::Cust);

    // The file cannot be created: the box, and nothing else changes.
    fs::create_directory(dir_ + "Cust.exp." + platform::ownerName() + ".tmp");
    // A directory at the temporary name makes creating the file fail; the box is shown and the old
    // file keeps its text.
    script.expectError(100, 100, "Unable to create export file " + dir_ + "Cust.exp");
    EXPECT_NO_THROW(ops.ExportTable(entry));
    EXPECT_EQ("last good copy", readFile("Cust.exp"));
    fs::remove(dir_ + "Cust.exp." + platform::ownerName() + ".tmp");

    // The table cannot be read: the error ends the run, the file stays.
    exec("DROP TABLE \"Cust\"");
    // A database error is thrown rather than shown, and the file still holds the last good copy.
    EXPECT_THROW(ops.ExportTable(entry), platform::DbError);
    EXPECT_EQ("last good copy", readFile("Cust.exp"));
    // Besides the database, the directory holds only Cust.exp, so neither failure left a temporary
    // file behind.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(root_), fs::directory_iterator())
                     - (fs::exists(dir_ + "zintu.db") ? 1 : 0));
}

TEST_F(ExportImportTest, ExportIntoAMissingDirectory)
{
    ScriptedDialogs script;
    TableOperations ops(dir_ + "nowhere");
    // The message path shows the data directory gains a trailing slash after "nowhere".
    script.expectError(100, 100, "Unable to create export file " + dir_ + "nowhere/Action.exp");
    TTableNode entry = entryFor(TableId::Action);
    EXPECT_NO_THROW(ops.ExportTable(entry));
    // The export neither throws nor makes the missing directory.
    EXPECT_FALSE(fs::exists(dir_ + "nowhere"));
}

}  // namespace
}  // namespace zintu::dravel::testing
