// A disk write that fails under SQLite inside a transaction: SQLite rolls the
// whole transaction back, and no later write of the scope may then commit
// on its own.
#include "support/failing_disk.h"
#include "table_fixture.h"

namespace {

using zintu::platform::DbError;
using zintu::platform::DbErrorKind;
using zintu::platform::ReadTransaction;
using zintu::platform::Table;
using zintu::platform::Transaction;
using zintu::schema::TableId;
using zintu::schema::ViewId;
using zintu::testing::FailingDisk;
using namespace zintu::test;

class FailingDiskTest : public TableTest {
protected:
    void SetUp() override
    {
            db.createTable(TableId::TaskDoc);
        db.createTable(TableId::TaskDesc);
        t.Open();
        lines.Open();
        insertTaskDocs(t, {"P1/T1/D1"});
    }
    void TearDown() override { FailingDisk::instance().failAt(0); }

    // The rows as another user sees them.
    std::string storedRows()
    {
        zintu::platform::Database other(dir.path(), zintu::platform::Database::OpenMode::Existing);
        return storedText(other, "SELECT group_concat(ProjID || TaskID || DocID, ' ') FROM TaskDoc");
    }

    // What a call raises: its kind and text.
    template <class F>
    static std::string raised(F&& f)
    {
        try {
            f();
        } catch (const DbError& error) {
            return std::string(error.kind() == DbErrorKind::Io ? "Io: " : "other: ") + error.what();
        }
        return "nothing";
    }

    // A description line: a write to a page the transaction has not touched.
    void insertLine()
    {
        lines.Insert();
        lines.setFieldText("ProjID", "P1");
        lines.setFieldText("TaskID", "T1");
        lines.setFieldText("LineNumber", "0001");
        lines.Post();
    }

    Table t{db, ViewId::TaskDoc};
    Table lines{db, ViewId::TaskDesc};
};

TEST_F(FailingDiskTest, WritesAfterAnErrorThatEndedTheTransactionStoreNothing)
{
    const std::string undone =
        "Io: The change was undone after an error: Cannot insert the row in table TaskDesc: disk I/O error; "
        "nothing of it was stored";
    {
        Transaction transaction(db);
        insertTaskDoc(t, "P1", "T1", "D2");
        // The next write to the file fails, as a broken disk would fail it.
        FailingDisk::instance().failAt(1);
        EXPECT_EQ(raised([&] { insertLine(); }), "Io: Cannot insert the row in table TaskDesc: disk I/O error");
        EXPECT_TRUE(FailingDisk::instance().failed());
        EXPECT_TRUE(db.transactionLost());
        lines.Cancel();
        // Each of these would otherwise be stored on its own.
        EXPECT_EQ(raised([&] { insertTaskDoc(t, "P1", "T1", "D4"); }), undone);
        t.Cancel();
        EXPECT_EQ(raised([&] { Transaction inner(db); }), undone);
        {
            // A read scope begins no transaction that would carry writes.
            ReadTransaction reading(db);
            EXPECT_EQ(raised([&] { insertTaskDoc(t, "P1", "T1", "D5"); }), undone);
            t.Cancel();
        }
        EXPECT_EQ(raised([&] { db.execute("DELETE FROM TaskDoc"); }), undone);
        EXPECT_EQ(raised([&] { transaction.commit(); }), undone);
    }
    EXPECT_FALSE(db.transactionLost());
    EXPECT_EQ(storedRows(), "P1T1D1");
    // The connection writes again once the scope has ended.
    insertTaskDoc(t, "P1", "T1", "D6");
    EXPECT_EQ(storedRows(), "P1T1D1 P1T1D6");
}

}  // namespace
