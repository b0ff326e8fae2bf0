// A description memo written back to its lines: the new lines stored, the
// lines past them erased, and a failure at any point of the write leaving
// every old line as it was.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations_fixture.h"
#include "pelk/numbers.h"
#include "support/file_size_limit.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/memo_save.h"
#include "zintu/storage/record_ring.h"

namespace zintu::operations {
namespace {

using testing::boxText;

class MemoSaveTest : public OperationsTest {
protected:
    MemoSaveTest()
    {
        direct.run("INSERT INTO Proj (ProjID, Description) VALUES ('P1', 'One'), ('P2', 'Two')");
        direct.run("INSERT INTO ProjDesc VALUES ('P2', '0001', 'Other project')");
    }

    void storeOld(int count)
    {
        direct.run("DELETE FROM ProjDesc WHERE ProjID = 'P1'");
        for (int n = 1; n <= count; ++n)
            direct.run("INSERT INTO ProjDesc VALUES ('P1', ?, ?)", {pelk::Strng0000(n), "old " + std::to_string(n)});
    }

    bool save(const std::vector<std::string>& lines)
    {
        pelk::TextRing text = pelk::TheBaseTextRing();
        for (const std::string& line : lines) pelk::AddTextRing(text, line);
        storage::RecordRing<storage::TProjDescNode> owner = storage::Ring<storage::TProjDescNode>::theBase();
        owner->Rec.ProjID = "P1";
        return SaveMemoLines<TableId::ProjDesc>(operations, *owner, 1, text);
    }

    std::vector<std::string> lines() { return direct.rows("SELECT * FROM ProjDesc ORDER BY ProjID, LineNumber"); }

    static std::vector<std::string> numbered(const char* word, int count)
    {
        std::vector<std::string> result;
        for (int n = 1; n <= count; ++n) result.push_back(word + std::string(" ") + std::to_string(n));
        return result;
    }
};

TEST_F(MemoSaveTest, StoresTheNewLinesAndErasesThoseAfterThem)
{
    struct Case {
        int old;
        int now;
    };
    for (const Case c : {Case{5, 3}, Case{2, 4}, Case{3, 0}, Case{0, 2}}) {
        SCOPED_TRACE(std::to_string(c.old) + " lines, then " + std::to_string(c.now));
        storeOld(c.old);
        EXPECT_TRUE(save(numbered("new", c.now)));
        std::vector<std::string> expected;
        for (int n = 1; n <= c.now; ++n) expected.push_back("P1|" + pelk::Strng0000(n) + "|new " + std::to_string(n));
        expected.push_back("P2|0001|Other project");
        EXPECT_EQ(lines(), expected);
        EXPECT_EQ(counts(), "");
    }
    dialogs.verifyDone();
}

// A line refused by the database halfway (a trigger raises on one line
// number), or another user holding the database: the box names the row and
// the reason, and every old line is there as it was.
TEST_F(MemoSaveTest, AFailureHalfwayKeepsEveryOldLine)
{
    struct Case {
        const char* name;
        std::string trigger;  // empty: another connection holds the database
        int now;
        std::string box;
    };
    const std::string refused = "BEGIN SELECT RAISE(ABORT, 'refused here'); END";
    const Case cases[] = {
        {"the third line updated", "CREATE TRIGGER fail BEFORE UPDATE ON ProjDesc WHEN NEW.LineNumber = '0003' " + refused,
         4, "Error in Post ProjDesc|ProjID P1|LineNumber 0003|Cannot update the row in table ProjDesc: refused here"},
        {"a line added", "CREATE TRIGGER fail BEFORE INSERT ON ProjDesc WHEN NEW.LineNumber = '0007' " + refused, 8,
         "Error in Post ProjDesc|ProjID P1|LineNumber 0007|Cannot insert the row in table ProjDesc: refused here"},
        {"the last old line erased",
         "CREATE TRIGGER fail BEFORE DELETE ON ProjDesc WHEN OLD.LineNumber = '0005' " + refused, 2,
         "Cannot Delete this Record|ProjID P1|LineNumber 0005|Cannot delete the row in table ProjDesc: refused here"},
        {"another user holding the database", "", 4, std::string(notWaitedText)},
    };
    storeOld(5);
    const std::vector<std::string> old = lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trigger.empty()) {
            direct.holdWriteLock();
            dialogs.expectConfirm(100, 100, boxText(std::string(common::WaitForWriterQuestion)), false);
        } else {
            direct.run(c.trigger);
        }
        dialogs.expectError(10, 10, boxText(c.box));
        EXPECT_FALSE(save(numbered("new", c.now)));
        dialogs.verifyDone();
        if (c.trigger.empty())
            direct.endHold();
        else
            direct.run("DROP TRIGGER fail");
        EXPECT_EQ(lines(), old);
        EXPECT_EQ(counts(), "");
    }
}

// The disk fills up while the lines are written: the database meets the
// failure itself, and the old lines stay.
TEST_F(MemoSaveTest, AFullDiskKeepsEveryOldLine)
{
    storeOld(5);
    const std::vector<std::string> old = lines();
    const auto databaseSize = std::filesystem::file_size(data.path() + "zintu.db");
    dialogs.expectError(10, 10, boxText("Error in Post ProjDesc|ProjID P1|Cannot run the statement: disk I/O error"));
    bool saved = true;
    {
        testing::FileSizeLimit full(databaseSize);
        saved = save(numbered(std::string(230, 'x').c_str(), 400));
    }
    EXPECT_FALSE(saved);
    dialogs.verifyDone();
    EXPECT_EQ(lines(), old);
    EXPECT_EQ(counts(), "");
}

}  // namespace
}  // namespace zintu::operations
