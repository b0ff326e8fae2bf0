// The wait for another user, asked where the statement that met them
// stands: one question per action, then a box that waits, holding nothing,
// until the other user is done, and the road goes on from the very
// statement that was held up. No or Cancel says what came of the action.
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/event_guard.h"
#include "common/core/other_user.h"
#include "common/core/wait_for_other_user.h"
#include "operations_fixture.h"
#include "platform/table/other_user_lock.h"
#include "platform/table/statement_watch.h"
#include "support/scripted_wait.h"
#include "zintu/operations/checked_writes.h"

namespace zintu::operations {
namespace {

using Rows = std::vector<std::string>;
using platform::WaitFor;

class OtherUserWaitTest : public OperationsTest {
protected:
    common::AskingOtherUserWait asking;
    testing::ScriptedWait waits;
    platform::Database& database = storage.ShareDatabase->connection();
    const std::string path = database.path();

    OtherUserWaitTest()
    {
        direct.run("INSERT INTO Proj (ProjID, Description) VALUES ('P1', 'Harbour footbridge')");
    }

    // The other user's end, from the wait box: they held the database
    // until then.
    std::function<void()> ends(WaitFor what)
    {
        return [this, what] {
            EXPECT_FALSE(platform::otherUserDone(path, what)) << "the other user still holds it";
            ++released;
            direct.endHold();
            releasedAt = std::chrono::steady_clock::now();
        };
    }
    std::int64_t read() { return database.rowCount("Proj"); }
    int released = 0;
    std::chrono::steady_clock::time_point releasedAt;

    // How long the road took to go on after the other user's end: recorded
    // for the report, never asserted (no timed tests).
    void recordDelay(const char* name)
    {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - releasedAt);
        RecordProperty(name, static_cast<int>(ms.count()));
        std::cout << name << ": " << ms.count() << " ms after the release\n";
    }
};

// A read held up by another user's BEGIN EXCLUSIVE: one question; Yes waits
// until they end, and the same read gives its rows. A second hold-up in the
// same action waits without asking again.
TEST_F(OtherUserWaitTest, AReadAsksOnceWaitsAndGoesOnFromTheSameStatement)
{
    std::vector<std::int64_t> counts;
    direct.holdExclusiveLock();
    dialogs.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), true);
    waits.expectWait(ends(WaitFor::Reading));
    waits.expectWait(ends(WaitFor::Reading));
    common::guarded([&] {
        counts.push_back(read());
        recordDelay("read");
        direct.holdExclusiveLock();
        counts.push_back(read());
    });
    dialogs.verifyDone();
    EXPECT_EQ((std::vector<std::int64_t>{1, 1}), counts);
    EXPECT_EQ(2, released);
    EXPECT_EQ(2, waits.done());

    // A new action asks again.
    direct.holdExclusiveLock();
    dialogs.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), true);
    waits.expectWait(ends(WaitFor::Reading));
    common::guarded([&] { counts.push_back(read()); });
    dialogs.verifyDone();
    EXPECT_EQ(3u, counts.size());
}

// A write whose start or commit another user holds up: one question; Yes
// waits with nothing held, then the whole write runs once from a fresh read.
TEST_F(OtherUserWaitTest, AWriteAsksOnceWaitsAndRunsOnceTheOtherUserEnds)
{
    struct Case {
        const char* holder;
        std::function<void()> hold;
        std::string_view question;
        WaitFor what;
    };
    const Case cases[] = {
        {"BEGIN IMMEDIATE", [&] { direct.holdWriteLock(); }, common::WaitForWriterQuestion, WaitFor::Writing},
        {"BEGIN EXCLUSIVE", [&] { direct.holdExclusiveLock(); }, common::WaitForWriterQuestion, WaitFor::Writing},
        {"a reader at the commit",
         [&] {
             direct.run("BEGIN");
             EXPECT_EQ(Rows{"1"}, direct.rows("SELECT count(*) FROM Proj WHERE ProjID = 'P1'"));
         },
         common::WaitForReadersQuestion, WaitFor::Committing},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        const std::string id = "W" + std::to_string(++n);
        c.hold();
        dialogs.expectConfirm(100, 100, testing::boxText(std::string(c.question)), true);
        waits.expectWait(ends(c.what));
        int bodies = 0;
        bool stored = false;
        common::guarded([&] {
            stored = runWrite(database, [&] {
                ++bodies;
                database.execute("INSERT INTO Proj (ProjID) VALUES ('" + id + "')");
                return true;
            });
            recordDelay("write");
        });
        dialogs.verifyDone();
        EXPECT_TRUE(stored);
        EXPECT_EQ(Rows{"1"}, direct.rows("SELECT count(*) FROM Proj WHERE ProjID = '" + id + "'"));
        // The body ran again only after the wait.
        EXPECT_EQ(c.what == WaitFor::Committing ? 2 : 1, bodies);
    }
}

// No, or Cancel in the wait box, says what came of the person's action: a
// read before a write belongs to that write; a change already stored is
// told as stored; else nothing was read.
TEST_F(OtherUserWaitTest, NoOrCancelTellsWhatCameOfTheAction)
{
    struct Case {
        const char* road;
        std::function<void()> work;
        std::string told;
    };
    // The read after a write of `sql`, the other user taken away meanwhile.
    const auto readAfterWrite = [&](std::string sql) {
        return std::function<void()>([&, sql] {
            direct.endHold();
            runWrite(database, [&] {
                database.execute(sql);
                return true;
            });
            direct.holdExclusiveLock();
            read();
        });
    };
    const Case cases[] = {
        {"a read", [&] { read(); }, common::NothingReadText},
        {"a read before a Delete",
         [&] {
             const RetryNamed retry(retryDelete);
             read();
         },
         notWaitedBox(retryDelete)},
        {"a read after a stored change", readAfterWrite("UPDATE Proj SET Description = 'Quay' WHERE ProjID = 'P1'"),
         common::StoredButNotReadText},
        {"a read after a write that changed nothing",
         readAfterWrite("UPDATE Proj SET Description = 'None' WHERE ProjID = 'none'"), common::NothingReadText},
    };
    for (const Case& c : cases) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::string(c.road) + (cancel ? ", Cancel" : ", No"));
            direct.holdExclusiveLock();
            dialogs.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), cancel);
            if (cancel) waits.expectWaitCancelled();
            dialogs.expectError(10, 10, testing::boxText(c.told));
            common::guarded(c.work);
            dialogs.verifyDone();
            direct.endHold();
        }
    }
}

// Only a commit that changed a row counts as a change stored, and it counts
// once stored: a statement run outside a transaction commits as it ends,
// through the connection or the table object alike. A later write that
// changed nothing never counts it again.
TEST_F(OtherUserWaitTest, OnlyACommitThatChangedARowCountsAsStored)
{
    enum class Run { Committed, RolledBack, Alone, InReadScope };
    struct Case {
        const char* name;
        std::function<void()> write;
        Run run;
        bool counts;
    };
    const auto sql = [&](std::string text) { return std::function<void()>([&, text] { database.execute(text); }); };
    platform::Table proj(database, schema::ViewId::Proj);
    proj.Open();
    const Case cases[] = {
        {"an update of a row", sql("UPDATE Proj SET Description = 'Quay' WHERE ProjID = 'P1'"), Run::Committed, true},
        {"an update of no row", sql("UPDATE Proj SET Description = 'Quay' WHERE ProjID = 'none'"), Run::Committed,
         false},
        {"a write rolled back", sql("UPDATE Proj SET Description = 'Pier' WHERE ProjID = 'P1'"), Run::RolledBack,
         false},
        // A transaction inside a read scope is stored as the scope ends.
        {"an update of a row in a read scope", sql("UPDATE Proj SET Description = 'Wharf' WHERE ProjID = 'P1'"),
         Run::InReadScope, true},
        {"an insert alone", sql("INSERT INTO Proj (ProjID, Description) VALUES ('P2', 'Weir')"), Run::Alone, true},
        {"an update of a row alone", sql("UPDATE Proj SET Description = 'Sluice' WHERE ProjID = 'P2'"), Run::Alone,
         true},
        {"a delete alone", sql("DELETE FROM Proj WHERE ProjID = 'P2'"), Run::Alone, true},
        {"an update of no row alone", sql("UPDATE Proj SET Description = 'Quay' WHERE ProjID = 'none'"), Run::Alone,
         false},
        {"a delete of no row alone", sql("DELETE FROM Proj WHERE ProjID = 'none'"), Run::Alone, false},
        // No trigger writes a row before the commit begins.
        {"an update of a table without triggers alone",
         sql("UPDATE zintu_write_times SET lastWrite = 0 WHERE tableName = 'Proj'"), Run::Alone, true},
        {"the table's insert alone",
         [&] {
             proj.Insert();
             proj.setFieldText("ProjID", "P3");
             proj.setFieldText("Description", "Dam");
             proj.Post();
         },
         Run::Alone, true},
        {"the table's edit alone",
         [&] {
             proj.Edit();
             proj.setFieldText("Description", "Dyke");
             proj.Post();
         },
         Run::Alone, true},
        {"the table's delete alone", [&] { proj.Delete(); }, Run::Alone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = platform::committedWrites();
        if (c.run == Run::Alone) {
            c.write();
        } else if (c.run == Run::InReadScope) {
            const platform::ReadTransaction read(database);
            platform::Transaction transaction(database);
            c.write();
            transaction.commit();
        } else {
            platform::Transaction transaction(database);
            c.write();
            if (c.run == Run::Committed) transaction.commit();
        }
        const std::uint64_t counted = c.counts ? before + 1 : before;
        EXPECT_EQ(counted, platform::committedWrites());
        {
            platform::Transaction nothing(database);
            nothing.commit();
        }
        EXPECT_EQ(counted, platform::committedWrites()) << "counted again by a later write that changed nothing";
    }
    EXPECT_EQ(Rows{"P1|Wharf"}, direct.rows("SELECT ProjID, Description FROM Proj"));
}

// A statement under a watch that waits by itself (the start, dravel) is
// never asked about by the installed wait.
TEST_F(OtherUserWaitTest, AWatchThatWaitsByItselfIsNotAskedAbout)
{
    direct.holdExclusiveLock();
    int waits = 0;
    bool failed = false;
    {
        platform::StatementWatch watch(database, nullptr, [&] { return ++waits < 3; });
        try {
            read();
        } catch (const platform::DbError& error) {
            failed = error.kind() == platform::DbErrorKind::Busy;
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(3, waits);
    EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
}  // namespace zintu::operations
