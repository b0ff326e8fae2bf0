// The exports: the files they write (golden files, byte for byte), the
// replace question, Cancel, and failures that must leave the previous file.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interchange_fixture.h"
#include "support/file_size_limit.h"
#include "zintu/operations/interchange.h"

namespace zintu::operations {
namespace {

using testing::Office;
using testing::readWhole;
using testing::ScratchDirectory;
using testing::ScriptedDialogs;
using testing::writeWhole;

const std::string golden = ZINTU_GOLDEN_DIR;

class ExportTest : public ::testing::Test {
public:
    ScriptedDialogs dialogs;
    Office office;
    ScratchDirectory scratch;

    void SetUp() override { office.seed(); }

    RunOutcome exportProjects(const std::string& file, bool& cancelled)
    {
        storage::ProjRing list = office.pickedProjects();
        return ExportProjects(office.env, "Exporting Projects to ", file, list.get(), cancelled, false);
    }
    RunOutcome exportHours(const std::string& file, bool& cancelled)
    {
        storage::ProjRing list = office.pickedProjects();
        return ExportHours(office.env, "Exporting Hours to ", file, list.get(), cancelled, false);
    }

    // Tasks enough for the second progress dialog, on a project not picked.
    void addTasks(int count)
    {
        office.direct.run("BEGIN");
        for (int i = 0; i < count; ++i)
            office.direct.run("INSERT INTO Task (ProjID, TaskID) VALUES ('P9', ?1)", {std::to_string(10000000 + i)});
        office.direct.run("COMMIT");
    }
};

// A table of cases with a pointer to a fixture method lets the same checks run for both exports:
// the projects export against projects.prj and the hours export against hours.znt.
TEST_F(ExportTest, WritesTheGoldenFiles)
{
    struct Case {
        const char* golden;
        RunOutcome (ExportTest::*run)(const std::string&, bool&);
        const char* caption;
    };
    const Case cases[] = {
        {"projects.prj", &ExportTest::exportProjects, "Exporting Projects to "},
        {"hours.znt", &ExportTest::exportHours, "Exporting Hours to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string file = scratch.file(c.golden);
        // Starts true so that the check below shows the export itself clears the flag on a
        // finished run.
        bool cancelled = true;
        EXPECT_EQ((this->*c.run)(file, cancelled), RunOutcome::Done);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(readWhole(file), readWhole(golden + "/" + c.golden));
        // Dialog 1 is the main progress dialog: it ends hidden and filled to its maximum, and the
        // seeded rows are too few to ever show dialog 2.
        EXPECT_EQ(dialogs.progress(1).caption, c.caption);
        EXPECT_FALSE(dialogs.progress(1).visible);
        EXPECT_EQ(dialogs.progress(1).position, dialogs.progress(1).maximum);
        EXPECT_EQ(dialogs.progress(2).shows, 0);
        EXPECT_FALSE(dialogs.busy());
        office.expectNoUses();
    }
    // Only the two outputs remain in the directory, so a finished export leaves no temporary file
    // next to its target.
    EXPECT_EQ(scratch.names(), (std::vector<std::string>{"hours.znt", "projects.prj"}));
}

// A name with a trailing blank is a file of its own: the file without the
// blank is neither asked about nor replaced.
TEST_F(ExportTest, AFileNameIsTakenAsGivenTrailingBlanksAndAll)
{
    const std::string file = scratch.file("x.out");
    writeWhole(file, "previous");
    bool cancelled = true;
    // The name with the blank is a new file, so no replace question is scripted and none may be
    // asked.
    EXPECT_EQ(exportHours(file + " ", cancelled), RunOutcome::Done);
    EXPECT_EQ(readWhole(file), "previous");
    EXPECT_EQ(readWhole(file + " "), readWhole(golden + "/hours.znt"));
    EXPECT_EQ(scratch.names(), (std::vector<std::string>{"x.out", "x.out "}));
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    const std::string file = scratch.file("out.prj");
    // No first, then Yes, on the same path; the file is written afresh as "previous" in each pass.
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        writeWhole(file, "previous");
        // Unreadable still exists: never replaced unasked.
        std::filesystem::permissions(file, std::filesystem::perms::none);
        dialogs.expectConfirm(100, 100, testing::boxText(file + "|This file already exists.|Do you want to replace it?"),
                              answer);
        bool cancelled = true;
        // Answering No gives Cancelled, but the cancelled flag stays false: the test shows the
        // flag is set only by Cancel during progress.
        EXPECT_EQ(exportProjects(file, cancelled), answer ? RunOutcome::Done : RunOutcome::Cancelled);
        EXPECT_FALSE(cancelled);
        // Read and write rights come back so that readWhole can check the content and the next
        // pass can write the file again.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(readWhole(file), answer ? readWhole(golden + "/projects.prj") : "previous");
        dialogs.verifyDone();
    }
}

TEST_F(ExportTest, CancelKeepsThePreviousFile)
{
    // 2,500 added tasks plus the 3 seeded ones give the 2,503 Task rows expected as dialog 2's
    // maximum, above the 1,000 that opens dialog 2.
    addTasks(2500);
    const std::string file = scratch.file("out.prj");
    writeWhole(file, "previous");
    // The second dialog opens for the Task block; Cancel at its second step.
    dialogs.pressCancelAt(2, 2);
    dialogs.expectConfirm(100, 100, testing::boxText(file + "|This file already exists.|Do you want to replace it?"), true);
    dialogs.expectConfirm(202 + 18, 302 - 54, "Cancel this Process?", true);
    dialogs.expectInfo(100, 100, "Exporting Projects to: Process Aborted.");
    bool cancelled = false;
    EXPECT_EQ(exportProjects(file, cancelled), RunOutcome::Cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(dialogs.progress(2).caption, "Task Records");
    EXPECT_EQ(dialogs.progress(2).maximum, 2503);
    // Cancel at the second step leaves the position at 2,000, two steps of 1,000 rows each.
    EXPECT_EQ(dialogs.progress(2).position, 2000);
    EXPECT_FALSE(dialogs.progress(2).visible);
    EXPECT_FALSE(dialogs.progress(1).visible);
    // The old content survives and no partial or temporary file is left beside it.
    EXPECT_EQ(readWhole(file), "previous");
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.prj"});
    office.expectNoUses();
}

TEST_F(ExportTest, SecondDialogOpensAboveAThousandRowsOfTheTable)
{
    // 1,000 rows must not open dialog 2 and 1,001 must: the table's whole count is what is
    // compared, since DELETE first clears the seeded tasks too.
    for (int tasks : {1000, 1001}) {
        SCOPED_TRACE(tasks);
        office.direct.run("DELETE FROM Task");
        addTasks(tasks);
        // A new ScriptedDialogs per pass, so progress(2).shows counts only this pass's export.
        ScriptedDialogs local;
        bool cancelled = false;
        // A distinct file per pass, so no replace question arises.
        EXPECT_EQ(exportProjects(scratch.file(std::to_string(tasks)), cancelled), RunOutcome::Done);
        EXPECT_EQ(local.progress(2).shows, tasks > 1000 ? 1 : 0);
    }
}

// Another user writes while a step of the second dialog runs, after the
// block's 1,000th row: the file holds the rows written before the step, that
// one included even when it is deleted meanwhile, then the rows after it as
// they stand once the step has run; none twice, also when the block's last
// row goes during the last step.
TEST_F(ExportTest, ALargeBlockGoesOnAfterItsLastRowAsTheRowsStandAfterAStep)
{
    // Tasks of the listed P1, two key steps apart; the 1,000th row of the
    // block is P1's 1,000th task: the seeded two, then 998 of these.
    office.direct.run("BEGIN");
    // TaskIDs 10000000, 10000002, … leave odd gaps for rows inserted later; the two seeded P1
    // tasks sort before all of them.
    for (int i = 0; i < 2500; ++i)
        office.direct.run("INSERT INTO Task (ProjID, TaskID) VALUES ('P1', ?1)", {std::to_string(10000000 + 2 * i)});
    office.direct.run("COMMIT");
    // P1's 1,000th task is the seeded two plus index 997: 10000000 + 2 × 997 = 10001994; next is
    // 10001996, and the odd neighbours are 10001995 and 10001993.
    const std::string lastBefore = std::to_string(10000000 + 2 * 997);
    const std::string next = std::to_string(10000000 + 2 * 998);
    const std::string justAfter = std::to_string(10000000 + 2 * 997 + 1);
    const std::string justBefore = std::to_string(10000000 + 2 * 997 - 1);
    struct Case {
        const char* name;
        std::vector<std::string> meanwhile;
        // Poll numbers count the steps of dialog 2; with 2,503 Task rows there are three steps
        // (1,000, 1,000, 503), so step 3 is the last.
        int step = 1;  // the step of the second dialog they run in
    };
    const Case cases[] = {
        {"nothing", {}},
        {"the last row written deleted", {"DELETE FROM Task WHERE TaskID = '" + lastBefore + "'"}},
        {"the next row deleted", {"DELETE FROM Task WHERE TaskID = '" + next + "'"}},
        {"rows added just after and just before",
         {"INSERT INTO Task (ProjID, TaskID) VALUES ('P1', '" + justAfter + "')",
          "INSERT INTO Task (ProjID, TaskID) VALUES ('P1', '" + justBefore + "')"}},
        // The block's last row (P3's, not listed) at the last step, after it.
        {"the block's last row deleted at the last step", {"DELETE FROM Task WHERE ProjID = 'P3'"}, 3},
    };
    // The TaskIDs of P1's rows in the file's Task block, in order.
    const auto writtenTasks = [](const std::string& file) {
        std::vector<std::string> ids;
        std::istringstream lines(file);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("\"Task\",\"P1\",\"", 0) == 0) ids.push_back(line.substr(13, line.find('"', 13) - 13));
        return ids;
    };
    const auto storedTasks = [&] {
        std::vector<std::string> ids;
        for (const std::string& row : office.direct.rows("SELECT TaskID FROM Task WHERE ProjID = 'P1' ORDER BY TaskID"))
            ids.push_back(row);
        return ids;
    };
    const std::vector<std::string> before = storedTasks();
    // Guards the boundary arithmetic: index 999, the 1,000th stored task, must be lastBefore for
    // the cases to hit the step edge.
    ASSERT_EQ(before[999], lastBefore);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs local;
        bool wrote = false;
        // The hook fires once, in dialog 2 at the case's poll, and runs the case's statements as
        // another user would; wrote proves it fired.
        local.duringPoll = [&](int dialog, int poll) {
            if (dialog != 2 || poll != c.step) return;
            for (const std::string& statement : c.meanwhile) office.direct.run(statement);
            wrote = true;
        };
        const std::string file = scratch.file("tasks" + std::to_string(++run) + ".prj");
        bool cancelled = false;
        ASSERT_EQ(exportProjects(file, cancelled), RunOutcome::Done);
        EXPECT_TRUE(wrote);
        // Expected = the first 1,000 as stored before the step, lastBefore included even if now
        // deleted, then the current rows above it. For the insert case that keeps 10001995 and
        // drops 10001993.
        std::vector<std::string> expected(before.begin(), before.begin() + 1000);
        for (const std::string& id : storedTasks())
            if (id > lastBefore) expected.push_back(id);
        EXPECT_EQ(writtenTasks(readWhole(file)), expected);
        // The rows as they were for the next case.
        office.direct.run("DELETE FROM Task WHERE ProjID = 'P1' AND TaskID IN ('" + justAfter + "', '" + justBefore + "')");
        for (const std::string& id : {lastBefore, next})
            office.direct.run("INSERT OR IGNORE INTO Task (ProjID, TaskID) VALUES ('P1', ?1)", {id});
        ASSERT_EQ(storedTasks(), before);
    }
    office.expectNoUses();
}

TEST_F(ExportTest, AFileThatCannotBeMadeOrWrittenKeepsThePreviousOne)
{
    bool cancelled = false;
    // Its directory does not exist, so the file cannot be created and no replace question is
    // asked.
    const std::string nowhere = scratch.file("missing/out.znt");
    dialogs.expectError(100, 100, testing::boxText("Unable to create file.|" + nowhere));
    EXPECT_EQ(exportHours(nowhere, cancelled), RunOutcome::Failed);
    dialogs.verifyDone();

    // A disk that fills up halfway: writes beyond a few bytes fail.
    const std::string file = scratch.file("out.znt");
    writeWhole(file, "previous");
    dialogs.expectConfirm(100, 100, testing::boxText(file + "|This file already exists.|Do you want to replace it?"), true);
    dialogs.expectError(100, 100, testing::boxText("Unable to create file.|" + file));
    {
        // The size limit is scoped to this block, so the reads after it are not affected.
        testing::FileSizeLimit small(100);
        EXPECT_EQ(exportHours(file, cancelled), RunOutcome::Failed);
    }
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(readWhole(file), "previous");
    // After the failed write only the old file remains; no temporary file is left.
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.znt"});
    EXPECT_FALSE(dialogs.progress(1).visible);
    office.expectNoUses();
}

TEST_F(ExportTest, AKilledRunsTemporaryFileGoesWithTheNextExport)
{
    const std::string file = scratch.file("out.znt");
    // A temporary file named after this target goes with the next export; one named after another
    // target stays.
    writeWhole(file + ".99999999.tmp", "left by a killed run");
    writeWhole(scratch.file("other.znt.99999999.tmp"), "another target's");
    bool cancelled = false;
    EXPECT_EQ(exportHours(file, cancelled), RunOutcome::Done);
    EXPECT_EQ(scratch.names(), (std::vector<std::string>{"other.znt.99999999.tmp", "out.znt"}));
}

TEST_F(ExportTest, BlockWritersAloneCreateOrAppend)
{
    const std::string file = scratch.file("blocks.prj");
    storage::ProjRing list = office.pickedProjects();
    bool cancelled = false;
    // Only the first call passes true and creates the file; the next three pass false and append,
    // in this order, to build the same bytes as the full export.
    EXPECT_EQ(ExportProjBlock(office.env, file, false, list.get(), cancelled, true), RunOutcome::Done);
    EXPECT_EQ(ExportProjDescBlock(office.env, file, false, list.get(), cancelled, false), RunOutcome::Done);
    EXPECT_EQ(ExportTaskBlock(office.env, file, false, list.get(), cancelled, false), RunOutcome::Done);
    EXPECT_EQ(ExportTaskDescBlock(office.env, file, false, list.get(), cancelled, false), RunOutcome::Done);
    EXPECT_EQ(readWhole(file), readWhole(golden + "/projects.prj"));

    const std::string missing = scratch.file("missing.prj");
    dialogs.expectError(100, 100, testing::boxText("Unable to append to file.|" + missing));
    // An append to a file that does not exist fails and must not create it.
    EXPECT_EQ(ExportTaskBlock(office.env, missing, false, list.get(), cancelled, false), RunOutcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ExportTest, HoursOfOtherPersonsStayOutAndEveryActionTypeGoesIn)
{
    const std::string file = scratch.file("hours.znt");
    bool cancelled = false;
    ASSERT_EQ(exportHours(file, cancelled), RunOutcome::Done);
    const std::string text = readWhole(file);
    // Seeded rows for BOB and for the unlisted project must not appear, while both seeded action
    // types must.
    EXPECT_EQ(text.find("BOB"), std::string::npos);
    EXPECT_EQ(text.find("Not listed"), std::string::npos);
    EXPECT_NE(text.find("\"ActType\",\"DESIGN\""), std::string::npos);
    EXPECT_NE(text.find("\"ActType\",\"SITE\""), std::string::npos);
}

}  // namespace
}  // namespace zintu::operations
