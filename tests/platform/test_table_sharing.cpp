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
