// A write that another user holds up (another program holds the write lock
// with BEGIN IMMEDIATE, so reads go on), in the real program on a real X
// server under a window manager (see with_x_server.sh), the boxes answered
// by key as a person answers them: No to the question says what tries the
// write again on that road, and that road does, once the other user is done.
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

class NotWaitedWritesOnXServer : public OfficeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(onOwnXServer());
    }
    // D on the Projects grid and its question answered Yes by Enter.
    static void deleteByKey(RemoteProgram& zintu)
    {
        ASSERT_TRUE(zintu.key("d"));
        const std::string question = zintu.waitForBox();
        ASSERT_NE(std::string::npos, question.find("Delete Project?")) << question;
        ASSERT_TRUE(zintu.key("Return"));
    }

    // The question whether to wait, once it shows, answered by `key`
    // ("y" or "n"); its text.
    static std::string answerTheWaitQuestion(RemoteProgram& zintu, const std::string& key)
    {
        const std::string question = zintu.waitFor(
            "boxes", [](const std::string& a) { return a.find("Wait for them to finish?") != std::string::npos; });
        zintu.waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
        EXPECT_TRUE(zintu.key(key));
        return question;
    }

    AnotherUsersLock other_;
};

// The read before a write belongs to that write: whether the other user
// keeps out writers only (BEGIN IMMEDIATE) or readers too (BEGIN
// EXCLUSIVE), No says that nothing was stored and what tries again.
TEST_F(NotWaitedWritesOnXServer, NoOnEveryWritingRoadSaysNothingWasStoredWhateverTheHolder)
{
    struct Road {
        const char* name;
        bool inManager;          // the project's manager open, its OK pressed
        const char* retry;
    };
    const Road roads[] = {{"a page's Delete", false, "Delete tries again."}, {"a manager's OK", true, "OK tries again."}};
    for (const char* holder : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + " under " + holder);
            auto zintu = start();
            ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
            if (road.inManager) {
                ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
                ASSERT_TRUE(zintu->click("ProjDescriptionEdit"));
                zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjDescriptionEdit", 0) == 0; });
                ASSERT_TRUE(zintu->key("Ctrl+a"));
                ASSERT_TRUE(zintu->type("NOT STORED"));
                zintu->waitForText("ProjDescriptionEdit", [](const std::string& t) { return t == "NOT STORED"; });
                ASSERT_NO_FATAL_FAILURE(other_.hold(database, holder));
                ASSERT_TRUE(zintu->press("OKButton"));
            } else {
                ASSERT_NO_FATAL_FAILURE(selectFirstProject(*zintu));
                ASSERT_NO_FATAL_FAILURE(other_.hold(database, holder));
                ASSERT_NO_FATAL_FAILURE(deleteByKey(*zintu));
            }
            answerTheWaitQuestion(*zintu, "n");
            const std::string told = zintu->waitFor(
                "boxes", [](const std::string& a) { return a.find("you chose not to wait") != std::string::npos; });
            EXPECT_NE(std::string::npos, told.find("Nothing was stored: another user is using the data directory, "
                                                   "and you chose not to wait."))
                << told;
            EXPECT_NE(std::string::npos, told.find(road.retry)) << told;
            EXPECT_EQ(std::string::npos, told.find("Nothing was read")) << told;
            zintu->waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
            ASSERT_TRUE(zintu->key("Return"));
            other_.release();
            if (road.inManager) {
                ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
                ASSERT_TRUE(zintu->press("CancelButton"));
            }
            ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
            ASSERT_EQ("ok", zintu->ask("close"));
            EXPECT_EQ(0, zintu->exitCode());
        }
    }
}

// Yes to the wait after a Delete answered: the program waits in a box with
// nothing held, and once the other user ends the delete is done, its
// question not asked again.
TEST_F(NotWaitedWritesOnXServer, YesWaitsInABoxAndTheDeleteGoesOnWithoutAskingAgain)
{
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
    ASSERT_NO_FATAL_FAILURE(selectFirstProject(*zintu));
    const std::string project = zintu->cell("ProjDG", 1, 0);
    const std::string count = "SELECT COUNT(*) FROM Proj WHERE ProjID = '" + project + "'";
    ASSERT_EQ("1", one(database, count));

    ASSERT_NO_FATAL_FAILURE(other_.hold(database));
    ASSERT_NO_FATAL_FAILURE(deleteByKey(*zintu));
    answerTheWaitQuestion(*zintu, "y");
    // The box that waits, while the other user still holds the database.
    ASSERT_EQ("OtherUserWait", RemoteProgram::nameOf(zintu->waitForWindow("OtherUserWait")));
    other_.release();
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("0", one(database, count));
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// Cancel in the box that waits, by Escape or by a click on its button, is
// No: nothing was stored, Delete tries again, and the project stays.
TEST_F(NotWaitedWritesOnXServer, CancelInTheWaitBoxByKeyOrMouseStoresNothing)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Escape" : "a click on Cancel");
        auto zintu = start();
        ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
        ASSERT_NO_FATAL_FAILURE(selectFirstProject(*zintu));
        const std::string count = "SELECT COUNT(*) FROM Proj WHERE ProjID = '" + zintu->cell("ProjDG", 1, 0) + "'";

        ASSERT_NO_FATAL_FAILURE(other_.hold(database));
        ASSERT_NO_FATAL_FAILURE(deleteByKey(*zintu));
        answerTheWaitQuestion(*zintu, "y");
        ASSERT_EQ("OtherUserWait", RemoteProgram::nameOf(zintu->waitForWindow("OtherUserWait")));
        ASSERT_TRUE(byKey ? zintu->key("Escape") : zintu->clickButton("Cancel"));
        const std::string told = zintu->waitFor(
            "boxes", [](const std::string& a) { return a.find("you chose not to wait") != std::string::npos; });
        EXPECT_NE(std::string::npos, told.find("Nothing was stored: another user is using the data directory, and "
                                               "you chose not to wait."))
            << told;
        EXPECT_NE(std::string::npos, told.find("Delete tries again.")) << told;
        zintu->waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
        ASSERT_TRUE(zintu->key("Return"));
        other_.release();
        ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
        EXPECT_EQ("1", one(database, count));
        EXPECT_EQ("0", zintu->boxes());
        ASSERT_EQ("ok", zintu->ask("close"));
        EXPECT_EQ(0, zintu->exitCode());
    }
}

TEST_F(NotWaitedWritesOnXServer, NoToTheWaitAfterAPagesDeleteNamesDeleteAndDeleteTriesAgain)
{
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
    ASSERT_NO_FATAL_FAILURE(selectFirstProject(*zintu));
    const std::string project = zintu->cell("ProjDG", 1, 0);
    const std::string count = "SELECT COUNT(*) FROM Proj WHERE ProjID = '" + project + "'";
    ASSERT_EQ("1", one(database, count));

    ASSERT_NO_FATAL_FAILURE(other_.hold(database, "BEGIN IMMEDIATE"));
    ASSERT_NO_FATAL_FAILURE(deleteByKey(*zintu));
    const std::string question = answerTheWaitQuestion(*zintu, "n");
    EXPECT_NE(std::string::npos, question.find("Another user is writing to the data directory.")) << question;
    const std::string told = zintu->waitFor(
        "boxes", [](const std::string& a) { return a.find("Nothing was stored") != std::string::npos; });
    EXPECT_NE(std::string::npos, told.find("Nothing was stored: another user is using the data directory, and you "
                                           "chose not to wait."))
        << told;
    EXPECT_NE(std::string::npos, told.find("Delete tries again.")) << told;
    EXPECT_EQ(std::string::npos, told.find("OK tries again.")) << told;
    zintu->waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    other_.release();
    EXPECT_EQ("1", one(database, count));

    // Delete again, with the other user gone.
    ASSERT_EQ(project, zintu->cell("ProjDG", 1, 0));
    ASSERT_NO_FATAL_FAILURE(deleteByKey(*zintu));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("0", one(database, count));
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
