// Writing rows: insert, edit, post, cancel, delete, and field values.
#include "table_fixture.h"

namespace {

using zintu::platform::DbError;
using zintu::platform::DbErrorKind;
using zintu::platform::Table;
using zintu::platform::TableMode;
using zintu::schema::TableId;
using zintu::schema::ViewId;
using namespace zintu::test;

using Keys = std::vector<std::string>;

// Each test starts with the table open on the TaskDoc view, holding these four rows inserted
// through the table.
class WriteTest : public TableTest {
protected:
    void SetUp() override
    {
        // The table is created before Open; the member Table already exists but is opened only
        // here.
        db.createTable(TableId::TaskDoc);
        t.Open();
        insertTaskDocs(t, {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1"});
    }
    Table t{db, ViewId::TaskDoc};
};

TEST_F(WriteTest, PostStandsOnTheStoredRowAndADuplicateChangesNothing)
{
    insertTaskDoc(t, "P1", "T1", "D2");
    EXPECT_EQ(taskDocKey(t), "P1/T1/D2");
    // After a Post the table stands on the stored row, so Next gives its successor in index order.
    t.Next();
    EXPECT_EQ(taskDocKey(t), "P1/T1/D3");

    t.Insert();
    EXPECT_EQ(t.mode(), TableMode::Insert);
    t.setFieldText("ProjID", "P1");
    // Trailing blanks are not stored, so this key is the existing P1/T1/D2 and Post reports a
    // duplicate.
    t.setFieldText("TaskID", "T1   ");
    t.setFieldText("DocID", "D2");
    EXPECT_EQ(errorOf([&] { t.Post(); }), DbErrorKind::DuplicateKey);
    EXPECT_EQ(t.mode(), TableMode::Insert);  // still being filled: the typed values stay for a correction
    t.Cancel();
    EXPECT_EQ(t.mode(), TableMode::Browse);
    EXPECT_EQ(walkForward(t), (Keys{"P1/T1/D1", "P1/T1/D2", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1"}));
}

TEST_F(WriteTest, EditChangesTheRowAndMayChangeItsKey)
{
    t.SetKey();
    t.setFieldText("ProjID", "P1");
    t.setFieldText("TaskID", "T2");
    ASSERT_TRUE(t.GotoKey());
    t.Edit();
    EXPECT_EQ(t.mode(), TableMode::Edit);
    t.setFieldText("TaskID", "T0");
    t.Post();
    // Changing a key field moves the row. After Post the table stands on it under its new key, now
    // first in the order.
    EXPECT_EQ(taskDocKey(t), "P1/T0/D2");
    EXPECT_EQ(walkForward(t), (Keys{"P1/T0/D2", "P1/T1/D1", "P1/T1/D3", "P2/T1/D1"}));

    // Onto a key that is taken: refused, nothing changed.
    t.First();
    t.Edit();
    t.setFieldText("TaskID", "T1");
    // The first row is P1/T0/D2; moving it to P1/T1/D3 collides with an existing row.
    t.setFieldText("DocID", "D3");
    EXPECT_EQ(errorOf([&] { t.Post(); }), DbErrorKind::DuplicateKey);
    t.Cancel();
    EXPECT_EQ(walkForward(t), (Keys{"P1/T0/D2", "P1/T1/D1", "P1/T1/D3", "P2/T1/D1"}));

    // Cancel drops the change.
    t.First();
    t.Edit();
    t.setFieldText("DocID", "D9");
    EXPECT_EQ(trimmed(t.fieldText("DocID")), "D9");
    t.Cancel();
    EXPECT_EQ(taskDocKey(t), "P1/T0/D2");
    // Refresh re-reads from the file, showing that the cancelled change was never written.
    t.Refresh();
    EXPECT_EQ(taskDocKey(t), "P1/T0/D2");
}

TEST_F(WriteTest, DeleteStandsOnTheNextRowElseThePrevious)
{
    struct Case {
        const char* target;
        const char* after;
    };
    // Each case acts on what the earlier ones left. Deleting D3 goes to the next row, P1/T2/D2.
    // P2/T1/D1 is last, so it falls back to P1/T2/D2. D1 has P1/T2/D2 after it. The last row
    // leaves no row at all.
    const Case cases[] = {
        {"P1/T1/D3", "P1/T2/D2"},
        {"P2/T1/D1", "P1/T2/D2"},
        {"P1/T1/D1", "P1/T2/D2"},
        {"P1/T2/D2", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string k(c.target);
        t.SetKey();
        setTaskDocKey(t, k);
        ASSERT_TRUE(t.GotoKey());
        t.Delete();
        EXPECT_EQ(taskDocKey(t), c.after);
    }
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_TRUE(t.Eof());
    // Delete with no current row is refused as a state error.
    EXPECT_EQ(errorOf([&] { t.Delete(); }), DbErrorKind::State);
}

TEST_F(TableTest, TextsAreStoredCutWithoutTrailingBlanksAndReadPadded)
{
    db.createTable(TableId::Proj);
    Table t(db, ViewId::Proj);
    t.Open();
    t.Insert();
    t.setFieldText("ProjID", "ABCDEFGHIJK");  // 11 characters into 8
    t.setFieldText("Description", "Bridge \xE9tude   ");
    t.setFieldText("PO", "");
    t.setFieldFloat("BillingRate", 87.25);
    t.setFieldFloat("PaymentDays", 14.5);
    t.Post();
    EXPECT_EQ(storedText(db, "SELECT ProjID FROM Proj"), "ABCDEFGH");
    // The trailing blanks are dropped on write.
    EXPECT_EQ(storedText(db, "SELECT Description FROM Proj"), "Bridge \xE9tude");
    EXPECT_EQ(storedText(db, "SELECT PO FROM Proj"), "");
    // LastLog was never set, yet it is stored as a text, not NULL.
    EXPECT_EQ(storedText(db, "SELECT typeof(LastLog) FROM Proj"), "text");

    t.First();
    EXPECT_EQ(t.fieldText("ProjID"), "ABCDEFGH");
    // On read, texts come back padded with blanks to their field's width, including an empty PO
    // and an unset LastLog.
    EXPECT_EQ(t.fieldText("Description"), "Bridge \xE9tude" + std::string(28, ' '));
    EXPECT_EQ(t.fieldText("PO"), std::string(30, ' '));
    EXPECT_EQ(t.fieldText("LastLog"), std::string(16, ' '));
    EXPECT_EQ(t.fieldFloat("BillingRate"), 87.25);
    // A float read as text comes back in its short form, without padding.
    EXPECT_EQ(t.fieldText("BillingRate"), "87.25");
    EXPECT_EQ(t.fieldFloat("PaymentDays"), 14.5);

    // A float read as an integer goes to the nearest, halves to the even one.
    struct Case {
        double stored;
        std::int32_t read;
    };
    for (const Case& c : {Case{14.5, 14}, Case{15.5, 16}, Case{-2.5, -2}, Case{30.0, 30}, Case{29.6, 30}}) {
        SCOPED_TRACE(c.stored);
        t.Edit();
        t.setFieldFloat("PaymentDays", c.stored);
        t.Post();
        // Each value is re-read from the file with Refresh, not from the edit buffer.
        t.Refresh();
        EXPECT_EQ(t.fieldInteger("PaymentDays"), c.read);
    }
    // An empty number reads as 0 and as an empty text.
    t.Edit();
    t.setFieldText("BillingRate", "");
    t.setFieldInteger("PaymentDays", 30);
    t.Post();
    t.Refresh();
    EXPECT_EQ(t.fieldFloat("BillingRate"), 0.0);
    EXPECT_EQ(t.fieldText("BillingRate"), "");
    EXPECT_EQ(t.fieldInteger("PaymentDays"), 30);
    // An empty text written into a number field is stored as NULL.
    EXPECT_EQ(storedText(db, "SELECT typeof(BillingRate) FROM Proj"), "null");
}

TEST_F(TableTest, FieldWritesNeedInsertOrEditAndAKnownName)
{
    db.createTable(TableId::Person);
    Table t(db, ViewId::Person);
    t.Open();
    // Field writes need Insert or Edit mode.
    EXPECT_EQ(errorOf([&] { t.setFieldText("Name", "x"); }), DbErrorKind::State);
    // An unknown name is refused even on a read.
    EXPECT_EQ(errorOf([&] { t.fieldText("Surname"); }), DbErrorKind::NoField);
    EXPECT_EQ(errorOf([&] { t.Edit(); }), DbErrorKind::State);  // no current row
    t.Insert();
    EXPECT_EQ(errorOf([&] { t.setFieldText("Surname", "x"); }), DbErrorKind::NoField);
    // A comma decimal separator is refused, while surrounding blanks are accepted below.
    EXPECT_EQ(errorOf([&] { t.setFieldText("DefaultRate", "12,5"); }), DbErrorKind::Other);
    EXPECT_EQ(errorOf([&] { t.First(); }), DbErrorKind::State);  // the new row must be posted or cancelled
    t.setFieldText("PersonID", "JB");
    t.setFieldText("DefaultRate", " 12.5 ");
    t.Post();
    EXPECT_EQ(t.fieldFloat("DefaultRate"), 12.5);
    EXPECT_EQ(t.RecordCount(), 1);
}

}  // namespace
