// The synthetic office: deterministic from its seed, every table filled.
#include <map>
#include <string>
#include <vector>

#include "table_fixture.h"
#include "tools/office_generator/office_generator.h"

namespace {

using zintu::platform::Database;
using zintu::platform::Table;
using namespace zintu::test;

// Every row of every table, field by field, as one text.
std::string contents(Database& db)
{
    std::string all;
    for (const zintu::schema::TableDef& def : zintu::schema::tables) {
        Table t(db, def.primary().view);
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            for (std::size_t f = 0; f < def.fields.size(); ++f) all += t.fieldText(static_cast<int>(f)) + "|";
        all += "\n";
    }
    return all;
}

// An office of the size given, small enough for a test.
zintu::tools::OfficeSize officeOf(int persons, int years, int actions)
{
    zintu::tools::OfficeSize size;
    size.persons = persons;
    size.years = years;
    size.actions = actions;
    return size;
}

TEST(OfficeGenerator, TheSameSeedGivesTheSameOffice)
{
    zintu::tools::OfficeSize size = officeOf(3, 2, 700);
    size.seed = 42;
    TempDirectory first;
    TempDirectory second;
    TempDirectory third;
    Database a(first.path(), Database::OpenMode::Create);
    Database b(second.path(), Database::OpenMode::Create);
    Database c(third.path(), Database::OpenMode::Create);
    const auto counts = zintu::tools::generateOffice(a, size);
    zintu::tools::generateOffice(b, size);
    size.seed = 43;
    zintu::tools::generateOffice(c, size);

    EXPECT_EQ(counts.persons, 3);
    EXPECT_EQ(counts.actions, 700);
    EXPECT_GT(counts.projects, 0);
    EXPECT_GT(counts.invoices, 0);
    for (const zintu::schema::TableDef& def : zintu::schema::tables) {
        SCOPED_TRACE(std::string(def.name));
        EXPECT_GT(a.tableState(def.id).rowCount, 0);
    }
    EXPECT_EQ(a.tableState(zintu::schema::TableId::Action).rowCount, 700);
    const std::string text = contents(a);
    EXPECT_EQ(text, contents(b));
    EXPECT_NE(text, contents(c));
}

// An ID whose edit takes upper case only is stored in upper case: a
// newcomer who types an ID from a list finds it.
TEST(OfficeGenerator, IdsAreWhatTheirEditsStore)
{
    struct Row {
        zintu::schema::TableId table;
        const char* field;
    };
    using zintu::schema::TableId;
    const Row table[] = {{TableId::Cust, "CustID"},     {TableId::Proj, "ProjID"},     {TableId::Proj, "CustID"},
                         {TableId::Task, "TaskID"},     {TableId::Person, "PersonID"}, {TableId::DwgDoc, "DocID"},
                         {TableId::Period, "PeriodID"}, {TableId::ProjInv, "InvoiceID"},
                         {TableId::Action, "Invoice"}};
    const zintu::tools::OfficeSize size = officeOf(6, 2, 700);
    TempDirectory directory;
    Database db(directory.path(), Database::OpenMode::Create);
    zintu::tools::generateOffice(db, size);
    for (const Row& row : table) {
        const zintu::schema::TableDef& def = zintu::schema::table(row.table);
        SCOPED_TRACE(std::string(def.name) + "." + row.field);
        int field = -1;
        for (std::size_t f = 0; f < def.fields.size(); ++f)
            if (def.fields[f].name == std::string_view(row.field)) field = static_cast<int>(f);
        ASSERT_GE(field, 0);
        Table t(db, def.primary().view);
        t.Open();
        int seen = 0;
        for (t.First(); !t.Eof(); t.Next(), ++seen) {
            const std::string value = t.fieldText(field);
            std::string upper = value;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            ASSERT_EQ(upper, value);
        }
        EXPECT_GT(seen, 0);
    }
}

// A new project gets the class "0000", the status "00" and the default task
// type "00"; a new task the type and status "00": the office holds each of
// these codes with a description, so that a newcomer's first records show
// one beside each code.
TEST(OfficeGenerator, TheCodesOfNewRecordsHaveDescriptions)
{
    using zintu::schema::TableId;
    const struct {
        TableId table;
        const char* code;
    } codes[] = {{TableId::PrjCls, "0000"}, {TableId::ProjStat, "00"}, {TableId::TaskType, "00"},
                 {TableId::TaskStat, "00"}};
    const zintu::tools::OfficeSize size = officeOf(2, 1, 100);
    TempDirectory directory;
    Database db(directory.path(), Database::OpenMode::Create);
    zintu::tools::generateOffice(db, size);
    for (const auto& code : codes) {
        const zintu::schema::TableDef& def = zintu::schema::table(code.table);
        SCOPED_TRACE(std::string(def.name) + " " + code.code);
        ASSERT_EQ("Description", std::string(def.fields[1].name));
        Table t(db, def.primary().view);
        t.Open();
        std::string description;
        bool found = false;
        for (t.First(); !t.Eof(); t.Next()) {
            std::string id = t.fieldText(0);
            id.erase(id.find_last_not_of(' ') + 1);
            if (id != code.code) continue;
            found = true;
            description = t.fieldText(1);
            description.erase(description.find_last_not_of(' ') + 1);
        }
        EXPECT_TRUE(found);
        EXPECT_FALSE(description.empty());
    }
}

// Addresses and descriptions are stored as the program stores a memo: its
// lines joined with the stored line break ":;" in rows of at most the
// memo's width, so an invoice or a report shows them line under line, with
// no empty line between and no sentence cut from the line it belongs to.
TEST(OfficeGenerator, MemosAreStoredAsTheProgramStoresThem)
{
    const zintu::tools::OfficeSize size = officeOf(2, 1, 400);
    TempDirectory directory;
    Database db(directory.path(), Database::OpenMode::Create);
    const auto counts = zintu::tools::generateOffice(db, size);
    using zintu::schema::TableId;
    const struct {
        TableId table;
        int ownerFields;  // the key fields before LineNumber
        std::size_t width;
        std::size_t fewest;
        std::size_t most;
        bool sentences;  // each line ends with a full stop
    } memos[] = {
        {TableId::CustAdd, 1, 200, 3, 3, false},
        {TableId::ProjDesc, 1, 240, 1, 3, true},
        {TableId::TaskDesc, 2, 240, 1, 2, true},
        {TableId::ActDesc, 4, 240, 1, 2, true},
    };
    for (const auto& memo : memos) {
        const zintu::schema::TableDef& def = zintu::schema::table(memo.table);
        SCOPED_TRACE(std::string(def.name));
        Table t(db, def.primary().view);
        t.Open();
        std::map<std::string, std::string> texts;
        for (t.First(); !t.Eof(); t.Next()) {
            std::string owner;
            for (int f = 0; f < memo.ownerFields; ++f) owner += t.fieldText(f) + "|";
            const std::string text = t.fieldText(memo.ownerFields + 1);
            EXPECT_LE(text.size(), memo.width);
            texts[owner] += text;
        }
        EXPECT_FALSE(texts.empty());
        if (memo.table == TableId::CustAdd) {
            EXPECT_EQ(static_cast<std::size_t>(counts.customers), texts.size());
        }
        for (auto& [owner, text] : texts) {
            // Rows read back are padded to their width; the memo ends where its text does.
            text.erase(text.find_last_not_of(' ') + 1);
            SCOPED_TRACE(owner + ": " + text);
            std::vector<std::string> lines;
            for (std::size_t from = 0;;) {
                const std::size_t mark = text.find(":;", from);
                lines.push_back(text.substr(from, mark == std::string::npos ? std::string::npos : mark - from));
                if (mark == std::string::npos) break;
                from = mark + 2;
            }
            EXPECT_GE(lines.size(), memo.fewest);
            EXPECT_LE(lines.size(), memo.most);
            for (const std::string& line : lines) {
                EXPECT_FALSE(line.empty());
                if (!memo.sentences) continue;
                EXPECT_EQ('.', line.back()) << line;
                // Sentences of one line follow each other after one blank.
                EXPECT_EQ(std::string::npos, line.find("  ")) << line;
                // A sentence runs on after a full stop only after a blank.
                for (std::size_t stop = line.find('.'); stop + 1 < line.size(); stop = line.find('.', stop + 1))
                    EXPECT_EQ(' ', line[stop + 1]) << line;
            }
        }
    }
}

}  // namespace
