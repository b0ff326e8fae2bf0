// Two users on one data directory: two connections to the same zintu.db.
#include <chrono>

#include "table_fixture.h"

namespace {

using zintu::platform::Database;
using zintu::platform::DbError;
using zintu::platform::DbErrorKind;
using zintu::platform::Table;
using zintu::platform::Transaction;
using zintu::schema::TableId;
using zintu::schema::ViewId;
using namespace zintu::test;

using Keys = std::vector<std::string>;

class SharingTest : public TableTest {
protected:
    void SetUp() override
    {
        db.createTable(TableId::TaskDoc);
        mine.Open();
        insertTaskDocs(mine, {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1"});
        theirs.Open();
    }

    void goTo(Table& t, const std::string& k)
    {
        t.SetKey();
        setTaskDocKey(t, k);
        ASSERT_TRUE(t.GotoKey()) << k;
    }

    // Mine afresh on the four rows, with a range over ProjID when a bound is
    // given ("" leaves that bound empty).
    void reopenMine(const char* rangeFrom, const char* rangeTo)
    {
        db.createTable(TableId::TaskDoc);
        mine.Close();
        mine.Open();
        insertTaskDocs(mine, {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1"});
        if (!*rangeFrom && !*rangeTo) return;
        mine.SetRangeStart();
        if (*rangeFrom) mine.setFieldText("ProjID", rangeFrom);
        mine.SetRangeEnd();
        if (*rangeTo) mine.setFieldText("ProjID", rangeTo);
        mine.ApplyRange();
    }

    // Mine stands on a row, the other user removes a row ("" for none), and
    // mine refreshes.
    void refreshAfterOtherRemoves(const char* standOn, const char* removedByOther)
    {
        goTo(mine, standOn);
        if (*removedByOther) {
            goTo(theirs, removedByOther);
            theirs.Delete();
        }
        mine.Refresh();
    }

    Database other{dir.path(), Database::OpenMode::Existing};
    Table mine{db, ViewId::TaskDoc};
    Table theirs{other, ViewId::TaskDoc};
};

TEST_F(SharingTest, AWriteWaitsForTheOtherWriterThenFailsAsBusyWritingNothing)
{
    other.setBusyTimeout(200);
    {
        Transaction transaction(db);
        insertTaskDoc(mine, "P3", "T1", "D1");
        const auto start = std::chrono::steady_clock::now();
        theirs.Insert();
        theirs.setFieldText("ProjID", "P4");
        EXPECT_EQ(errorOf([&] { theirs.Post(); }), DbErrorKind::Busy);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
        theirs.Cancel();
        // Left without commit: rolled back.
    }
    EXPECT_EQ(walkForward(mine), (Keys{"P1/T1/D1", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1"}));
    EXPECT_EQ(theirs.RecordCount(), 4);
    // With the lock gone the same write goes through.
    insertTaskDoc(theirs, "P4", "", "");
    EXPECT_EQ(mine.RecordCount(), 5);
}

TEST_F(SharingTest, RowsGoneUnderTheCursorLeaveItOnTheirOldKey)
{
    struct Case {
        const char* name;
        const char* standOn;
        void (*change)(Table&);  // what the other user does to that row
        const char* afterRefresh;
        const char* afterNext;
    };
    const Case cases[] = {
        {"deleted", "P1/T1/D3", [](Table& t) { t.Delete(); }, "P1/T2/D2", "P2/T1/D1"},
        {"re-keyed further on", "P1/T2/D2",
         [](Table& t) {
             t.Edit();
             t.setFieldText("ProjID", "P9");
             t.Post();
         },
         "P2/T1/D1", "P9/T2/D2"},
        {"the last row deleted", "P9/T2/D2", [](Table& t) { t.Delete(); }, "P2/T1/D1", "P2/T1/D1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goTo(mine, c.standOn);
        goTo(theirs, c.standOn);
        c.change(theirs);
        mine.Refresh();
        EXPECT_EQ(taskDocKey(mine), c.afterRefresh);
        mine.Next();
        EXPECT_EQ(taskDocKey(mine), c.afterNext);
    }

    // Next without a Refresh goes on from the old key as well.
    goTo(mine, "P1/T1/D1");
    goTo(theirs, "P1/T1/D1");
    theirs.Delete();
    mine.Next();
    EXPECT_EQ(taskDocKey(mine), "P2/T1/D1");
    mine.Prior();
    EXPECT_EQ(taskDocKey(mine), "P2/T1/D1");  // nothing before it now
    EXPECT_TRUE(mine.Bof());
}

TEST_F(SharingTest, NextRightAfterRefreshMovesOnFromWhereRefreshStands)
{
    struct Case {
        const char* name;
        const char* standOn;
        const char* removedByOther;  // "" when the other user removes nothing
        bool ranged;                 // a range over ProjID P1
        const char* afterNext;
        bool eof;
        bool liftRange = false;  // CancelRange between Refresh and Next
    };
    const Case cases[] = {
        {"row still there", "P1/T1/D1", "", false, "P1/T1/D3", false},
        {"row gone", "P1/T1/D1", "P1/T1/D1", false, "P1/T2/D2", false},
        {"row gone, one row after it", "P1/T2/D2", "P1/T2/D2", false, "P2/T1/D1", true},
        {"last row gone", "P2/T1/D1", "P2/T1/D1", false, "P1/T2/D2", true},
        {"last row of the range", "P1/T2/D2", "", true, "P1/T2/D2", true},
        {"last row of the range gone", "P1/T2/D2", "P1/T2/D2", true, "P1/T1/D3", true},
        {"next row beyond the range", "P1/T1/D3", "P1/T1/D3", true, "P1/T2/D2", true},
        {"last row of the range gone, range lifted", "P1/T2/D2", "P1/T2/D2", true, "P2/T1/D1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopenMine(c.ranged ? "P1" : "", c.ranged ? "P1" : "");
        refreshAfterOtherRemoves(c.standOn, c.removedByOther);
        if (c.liftRange) mine.CancelRange();
        mine.Next();
        EXPECT_EQ(taskDocKey(mine), c.afterNext);
        EXPECT_EQ(mine.Eof(), c.eof);
    }
}

TEST_F(SharingTest, PriorRightAfterRefreshMovesBackFromWhereRefreshStands)
{
    struct Case {
        const char* name;
        const char* standOn;
        const char* removedByOther;
        const char* rangeFrom;  // range start on ProjID, "" for none
        const char* afterPrior;
        bool bof;
    };
    const Case cases[] = {
        {"row still there", "P1/T2/D2", "", "", "P1/T1/D3", false},
        {"first row still there", "P1/T1/D1", "", "", "P1/T1/D1", true},
        {"row gone", "P1/T1/D3", "P1/T1/D3", "", "P1/T1/D1", false},
        {"first row gone", "P1/T1/D1", "P1/T1/D1", "", "P1/T1/D3", true},
        {"last row gone", "P2/T1/D1", "P2/T1/D1", "", "P1/T1/D3", false},
        {"first row of the range", "P2/T1/D1", "", "P2", "P2/T1/D1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopenMine(c.rangeFrom, "");
        refreshAfterOtherRemoves(c.standOn, c.removedByOther);
        mine.Prior();
        EXPECT_EQ(taskDocKey(mine), c.afterPrior);
        EXPECT_EQ(mine.Bof(), c.bof);
    }
}

TEST_F(SharingTest, EditingOrDeletingARowAnotherUserRemovedFailsAsRowGone)
{
    goTo(mine, "P1/T1/D3");
    goTo(theirs, "P1/T1/D3");
    theirs.Delete();
    EXPECT_EQ(errorOf([&] { mine.Delete(); }), DbErrorKind::RowGone);
    mine.Edit();
    mine.setFieldText("DocID", "D4");
    EXPECT_EQ(errorOf([&] { mine.Post(); }), DbErrorKind::RowGone);
    mine.Cancel();

    goTo(mine, "P1/T2/D2");
    mine.Edit();  // taken before the other user removes the row
    goTo(theirs, "P1/T2/D2");
    theirs.Delete();
    mine.setFieldText("DocID", "D5");
    EXPECT_EQ(errorOf([&] { mine.Post(); }), DbErrorKind::RowGone);
    mine.Cancel();
    EXPECT_EQ(walkForward(theirs), (Keys{"P1/T1/D1", "P2/T1/D1"}));
}

TEST_F(SharingTest, AnotherUsersWritesShowAtTheNextCallAndAUniqueViolationChangesNothing)
{
    goTo(mine, "P1/T1/D1");
    insertTaskDoc(theirs, "P1", "T1", "D2");
    mine.Next();
    EXPECT_EQ(taskDocKey(mine), "P1/T1/D2");
    EXPECT_EQ(mine.RecordCount(), 5);

    theirs.Insert();
    theirs.setFieldText("ProjID", "P1");
    theirs.setFieldText("TaskID", "T1");
    theirs.setFieldText("DocID", "D1");
    EXPECT_EQ(errorOf([&] { theirs.Post(); }), DbErrorKind::DuplicateKey);
    theirs.Cancel();
    EXPECT_EQ(walkForward(mine), (Keys{"P1/T1/D1", "P1/T1/D2", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1"}));
}

TEST_F(TableTest, TransactionsCommitOrRollBackWholeAndNest)
{
    db.createTable(TableId::Cust);
    Table t(db, ViewId::Cust);
    t.Open();
    auto add = [&](const char* id) {
        t.Insert();
        t.setFieldText("CustID", id);
        t.Post();
    };
    {
        Transaction outer(db);
        add("A");
        {
            Transaction inner(db);
            add("B");
            // Left without commit: B goes, A stays.
        }
        {
            Transaction inner(db);
            add("C");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(t.RecordCount(), 2);
    try {
        Transaction failing(db);
        add("D");
        add("A");  // duplicate: the whole scope is undone
        failing.commit();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::DuplicateKey);
        t.Cancel();
    }
    t.Refresh();
    EXPECT_EQ(t.RecordCount(), 2);
    t.SetKey();
    t.setFieldText("CustID", "D");
    EXPECT_FALSE(t.GotoKey());

    // Inside a transaction begun with plain SQL (a read scope), a scope is a
    // savepoint of it.
    db.execute("BEGIN");
    {
        Transaction dropped(db);
        add("E");
    }
    {
        Transaction kept(db);
        add("F");
        kept.commit();
    }
    db.execute("COMMIT");
    EXPECT_EQ(t.RecordCount(), 3);
    t.SetKey();
    t.setFieldText("CustID", "E");
    EXPECT_FALSE(t.GotoKey());
}

}  // namespace

// Two users edit one project row: each Post writes only what its own edit
// changed, through the view ordered by SortValue.
class SharedEditTest : public TableTest {
protected:
    void SetUp() override
    {
        mine.Close();
        theirs.Close();
        db.createTable(TableId::Proj);
        mine.Open();
        for (const char* id : {"P1", "P2", "P3"}) {
            mine.Insert();
            mine.setFieldText("ProjID", id);
            mine.setFieldText("Description", std::string("Project ") + id);
            mine.setFieldText("SortValue", std::string("S") + id);
            mine.setFieldFloat("BillingRate", 10);
            mine.Post();
        }
        theirs.Open();
    }

    void goTo(Table& t, const char* id)
    {
        t.SetKey();
        t.setFieldText("SortValue", std::string("S") + id);
        t.setFieldText("ProjID", id);
        ASSERT_TRUE(t.GotoKey()) << id;
    }

    // The stored row, read past the table object.
    std::string stored(const char* id)
    {
        return storedText(db, std::string("SELECT Description || '|' || SortValue || '|' || BillingRate FROM Proj "
                                          "WHERE ProjID = '") + id + "'");
    }

    Database other{dir.path(), Database::OpenMode::Existing};
    Table mine{db, ViewId::ProjViaSort};
    Table theirs{other, ViewId::ProjViaSort};
};

TEST_F(SharedEditTest, PostWritesOnlyTheFieldsThisEditChanged)
{
    struct Case {
        const char* name;
        const char* theirField;   // what the other user changes and commits meanwhile
        const char* theirValue;
        const char* myField;      // what this edit changes
        const char* myValue;
        const char* expected;     // Description|SortValue|BillingRate afterwards
    };
    const Case cases[] = {
        {"other text field", "Description", "Theirs", "BillingRate", "12.5", "Theirs|SP2|12.5"},
        {"key field of the view", "SortValue", "SZ", "Description", "Mine", "Mine|SZ|10.0"},
        {"number field", "BillingRate", "20", "Description", "Mine", "Mine|SP2|20.0"},
        {"same field: the later Post wins", "Description", "Theirs", "Description", "Mine", "Mine|SP2|10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        goTo(mine, "P2");
        mine.Edit();
        goTo(theirs, "P2");
        theirs.Edit();
        theirs.setFieldText(c.theirField, c.theirValue);
        theirs.Post();
        mine.setFieldText(c.myField, c.myValue);
        mine.Post();
        EXPECT_EQ(stored("P2"), c.expected);
        // Mine stands on the row as stored, the other user's change included.
        const std::string expected(c.expected);
        EXPECT_EQ(trimmed(mine.fieldText("Description")), expected.substr(0, expected.find('|')));
        EXPECT_EQ(stored("P1"), "Project P1|SP1|10.0");
        EXPECT_EQ(stored("P3"), "Project P3|SP3|10.0");
        mine.Close();
        theirs.Close();
    }
}

// A field written since Edit is written by Post even when the caller writes
// the value the handle read: the user saw that value and posted it, so it
// replaces what another user committed meanwhile. The fields not written keep
// the other user's change.
TEST_F(SharedEditTest, FieldsWrittenWithTheValueReadAreWrittenOverTheOtherUsersChange)
{
    struct Case {
        const char* name;
        const char* field;       // what the other user changes after this handle read the row
        const char* theirValue;
        bool wholeRow;           // this edit writes every field back as read, BillingRate changed
        const char* expected;    // Description|SortValue|BillingRate afterwards
    };
    const Case cases[] = {
        {"text field written back", "Description", "Theirs", false, "Project P1|SP1|10.0"},
        {"key field of the view written back", "SortValue", "SZ", false, "Project P1|SP1|10.0"},
        {"number field written back", "BillingRate", "20", false, "Project P1|SP1|10.0"},
        {"whole row written back", "SortValue", "SZ", true, "Project P1|SP1|15.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        goTo(mine, "P1");
        mine.Edit();
        std::vector<std::string> row;
        for (int f = 0; f < static_cast<int>(mine.table().fields.size()); ++f) row.push_back(mine.fieldText(f));
        const std::string read = mine.fieldText(c.field);

        goTo(theirs, "P1");
        theirs.Edit();
        theirs.setFieldText(c.field, c.theirValue);
        theirs.Post();

        if (c.wholeRow) {
            for (int f = 0; f < static_cast<int>(row.size()); ++f) mine.setFieldText(f, row[static_cast<std::size_t>(f)]);
            mine.setFieldFloat("BillingRate", 15);
        } else {
            mine.setFieldText(c.field, read);
        }
        mine.Post();
        EXPECT_EQ(stored("P1"), c.expected);
        EXPECT_EQ(trimmed(mine.fieldText("SortValue")), "SP1");
        mine.Next();
        EXPECT_FALSE(mine.Eof());  // P1 keeps its place in the order
        EXPECT_EQ(trimmed(mine.fieldText("ProjID")), "P2");
        mine.Close();
        theirs.Close();
    }
}

// The other user's change to a field this edit does not write stays.
TEST_F(SharedEditTest, FieldsNotWrittenKeepTheOtherUsersChange)
{
    goTo(mine, "P1");
    mine.Edit();
    goTo(theirs, "P1");
    theirs.Edit();
    theirs.setFieldText("SortValue", "SZ");
    theirs.setFieldText("Description", "Theirs");
    theirs.Post();
    mine.setFieldFloat("BillingRate", 15);
    mine.Post();
    EXPECT_EQ(stored("P1"), "Theirs|SZ|15.0");
    EXPECT_EQ(trimmed(mine.fieldText("SortValue")), "SZ");
    mine.Next();
    EXPECT_TRUE(mine.Eof());  // P1 now sorts last
    EXPECT_EQ(trimmed(mine.fieldText("ProjID")), "P1");
}

TEST_F(SharedEditTest, ARowGoneMeanwhileRaisesRowGoneWithOrWithoutChanges)
{
    for (bool changing : {true, false}) {
        SCOPED_TRACE(changing ? "a field changed" : "nothing changed");
        SetUp();
        goTo(mine, "P2");
        mine.Edit();
        goTo(theirs, "P2");
        theirs.Delete();
        if (changing) mine.setFieldText("Description", "Mine");
        EXPECT_EQ(errorOf([&] { mine.Post(); }), DbErrorKind::RowGone);
        EXPECT_EQ(mine.mode(), zintu::platform::TableMode::Edit);
        mine.Cancel();
        EXPECT_EQ(stored("P2"), "<none>");
        mine.Close();
        theirs.Close();
    }
}

// A read transaction: its walk sees one snapshot, and no lock outlives the
// scope (or a pause), so the other user's writes go through at once after it.
TEST_F(SharingTest, AReadTransactionHoldsItsSnapshotOnlyWhileItLasts)
{
    using zintu::platform::ReadTransaction;
    other.setBusyTimeout(0);
    auto otherInserts = [&](const char* proj) {
        try {
            insertTaskDoc(theirs, proj, "T1", "D1");
            return true;
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Busy);
            theirs.Cancel();
            return false;
        }
    };
    {
        ReadTransaction reading(db);
        EXPECT_EQ(walkForward(mine), (Keys{"P1/T1/D1", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1"}));
        EXPECT_FALSE(otherInserts("P3"));  // the reader's lock keeps the commit out
        reading.pause();
        EXPECT_TRUE(otherInserts("P4"));
        reading.resume();
        EXPECT_EQ(walkBackward(mine), (Keys{"P4/T1/D1", "P2/T1/D1", "P1/T2/D2", "P1/T1/D3", "P1/T1/D1"}));
    }
    EXPECT_TRUE(otherInserts("P5"));
    {
        // Inside a write transaction the scope adds nothing; the write commits.
        Transaction writing(db);
        ReadTransaction reading(db);
        insertTaskDoc(mine, "P6", "T1", "D1");
        writing.commit();
    }
    EXPECT_TRUE(otherInserts("P7"));
    EXPECT_EQ(walkForward(theirs).size(), 8u);
}

// A read transaction begins and ends by statements compiled once per
// connection, not at every scope: a scope around one short read costs little
// more than the read. The scopes still hold and let go as above.
TEST_F(SharingTest, ReadTransactionsCompileTheirBeginAndCommitOnce)
{
    using zintu::platform::ReadTransaction;
    int compiled = 0;
    sqlite3_set_authorizer(
        db.connection(),
        [](void* count, int action, const char*, const char*, const char*, const char*) {
            if (action == SQLITE_TRANSACTION) ++*static_cast<int*>(count);
            return SQLITE_OK;
        },
        &compiled);
    other.setBusyTimeout(0);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ReadTransaction reading(db);
        mine.First();
        EXPECT_FALSE(mine.Eof());
        reading.pause();
        reading.resume();
        EXPECT_EQ(mine.RecordCount(), 4);
    }
    sqlite3_set_authorizer(db.connection(), nullptr, nullptr);
    EXPECT_LE(compiled, 2) << "BEGIN and COMMIT compiled per scope";
    insertTaskDoc(theirs, "P3", "T1", "D1");  // no lock outlived the scopes
    EXPECT_EQ(walkForward(mine).size(), 5u);
}
