// Reads that another user's lock holds up (another program holds the
// database with BEGIN EXCLUSIVE), on a real X server under a window manager
// (each run gets an Xvfb and openbox of its own, see with_x_server.sh), the
// boxes answered by key as a person answers them: once the read has waited
// its moment it asks whether to wait for the other user, with nothing held;
// No leaves the window as it was and says that nothing was read (or, on the
// way to a write, that nothing was stored); Yes waits in a box until the
// other user is done, then does what was asked. No box shows SQLite's words.
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

class HeldUpReadsOnXServer : public OfficeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(onOwnXServer());
    }
    // Waits for the question and checks its words.
    static void expectQuestion(RemoteProgram& zintu)
    {
        const std::string box = zintu.waitForBox();
        EXPECT_NE(std::string::npos, box.find("Another user is writing to the data directory.")) << box;
        EXPECT_NE(std::string::npos, box.find("Wait for them to finish?")) << box;
        EXPECT_EQ(std::string::npos, box.find("locked")) << box;
    }

    // No to the question: the box that says what came of it (by default
    // that nothing was read), closed by Enter.
    static void answerNo(RemoteProgram& zintu,
                         const std::string& told = "Nothing was read: another user is writing to the data "
                                                   "directory, and you chose not to wait.")
    {
        ASSERT_TRUE(zintu.key("n"));
        const std::string box = zintu.waitFor(
            "boxes", [](const std::string& a) { return a.find("you chose not to wait") != std::string::npos; });
        EXPECT_NE(std::string::npos, box.find(told)) << box;
        EXPECT_EQ(std::string::npos, box.find("locked")) << box;
        zintu.waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
        ASSERT_TRUE(zintu.key("Return"));
    }

    // The box after No on a road that would have stored nothing.
    static void expectNothingWasReadAlone(const std::string& told)
    {
        EXPECT_NE(std::string::npos, told.find("Nothing was read: another user is writing to the data directory, and "
                                               "you chose not to wait."))
            << told;
        EXPECT_EQ(std::string::npos, told.find("stored")) << told;
        EXPECT_EQ(std::string::npos, told.find("tries again")) << told;
    }

    AnotherUsersLock other_;
};

// F6 moves from the Actions page to the Projects page.
TEST_F(HeldUpReadsOnXServer, APageChangeAsksNoStaysAndYesMoves)
{
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
    ASSERT_EQ("Actions", zintu->text("NBTS"));
    ASSERT_NO_FATAL_FAILURE(other_.hold(database));
    ASSERT_TRUE(zintu->key("F6"));
    expectQuestion(*zintu);
    ASSERT_NO_FATAL_FAILURE(answerNo(*zintu));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("Actions", zintu->text("NBTS"));

    ASSERT_TRUE(zintu->key("F6"));
    expectQuestion(*zintu);
    ASSERT_TRUE(zintu->key("y"));
    // Yes waits in a box while the other user still holds the database; the
    // page moves once they end.
    ASSERT_EQ("OtherUserWait", RemoteProgram::nameOf(zintu->waitForWindow("OtherUserWait")));
    other_.release();
    EXPECT_EQ("Projects", zintu->waitForText("NBTS", [](const std::string& t) { return t == "Projects"; }));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ(one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1"), zintu->cell("ProjDG", 1, 0));
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// A project's OK reads before it writes: the question comes before any
// write, and after Yes the save goes on as if nothing had held it up.
TEST_F(HeldUpReadsOnXServer, AProjectsSaveAsksBeforeItWritesAndYesStoresIt)
{
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    const std::string project = zintu->text("ProjProjIDEdit");
    ASSERT_TRUE(zintu->click("ProjDescriptionEdit"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjDescriptionEdit", 0) == 0; });
    ASSERT_TRUE(zintu->key("Ctrl+a"));
    ASSERT_TRUE(zintu->type("HELD UP ROAD"));
    zintu->waitForText("ProjDescriptionEdit", [](const std::string& t) { return t == "HELD UP ROAD"; });

    ASSERT_NO_FATAL_FAILURE(other_.hold(database));
    ASSERT_TRUE(zintu->press("OKButton"));
    expectQuestion(*zintu);
    ASSERT_NO_FATAL_FAILURE(answerNo(*zintu, "Nothing was stored: another user is using the data directory, and you "
                                             "chose not to wait."));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    EXPECT_EQ("HELD UP ROAD", zintu->text("ProjDescriptionEdit"));

    ASSERT_TRUE(zintu->press("OKButton"));
    expectQuestion(*zintu);
    other_.release();
    ASSERT_TRUE(zintu->key("y"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("HELD UP ROAD", one(database, "SELECT Description FROM Proj WHERE ProjID = '" + project + "'"));
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// Enter on a project while another user holds the database: a dialog
// shows only what it read. No: no Project manager opens, the window as it
// was; Yes: it waits, then opens filled.
TEST_F(HeldUpReadsOnXServer, EnterOnAProjectOpensNothingAfterNoAndTheFilledManagerAfterYes)
{
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
    ASSERT_NO_FATAL_FAILURE(selectFirstProject(*zintu));
    const std::string project = zintu->cell("ProjDG", 1, 0);

    ASSERT_NO_FATAL_FAILURE(other_.hold(database));
    ASSERT_TRUE(zintu->key("Return"));
    expectQuestion(*zintu);
    ASSERT_NO_FATAL_FAILURE(answerNo(*zintu));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("MainForm", RemoteProgram::nameOf(zintu->window()));

    ASSERT_TRUE(zintu->key("Return"));
    expectQuestion(*zintu);
    ASSERT_TRUE(zintu->key("y"));
    ASSERT_EQ("OtherUserWait", RemoteProgram::nameOf(zintu->waitForWindow("OtherUserWait")));
    other_.release();
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    EXPECT_EQ(project, zintu->text("ProjProjIDEdit"));
    EXPECT_EQ(one(database, "SELECT CustID FROM Proj WHERE ProjID = '" + project + "'"), zintu->text("ProjCustIDEdit"));
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// An answer stands for the click it was given in, and no later one: in the
// open Project manager, Next while another user holds the database, Yes,
// the wait, and the move once they end; then Next again under a new hold
// asks again. No there says that nothing was read (the person changed
// nothing, so nothing was to be stored, and nothing tries again), and the
// manager stays on the project it showed.
TEST_F(HeldUpReadsOnXServer, AYesStandsForItsOwnClickAloneAndANextThatStoresNothingSaysNothingWasRead)
{
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    const std::string first = zintu->text("ProjProjIDEdit");

    ASSERT_NO_FATAL_FAILURE(other_.hold(database));
    ASSERT_TRUE(zintu->press("DANextProjIDSB"));
    answerTheWaitQuestion(*zintu, "y");
    ASSERT_EQ("OtherUserWait", RemoteProgram::nameOf(zintu->waitForWindow("OtherUserWait")));
    other_.release();
    const std::string second =
        zintu->waitForText("ProjProjIDEdit", [&](const std::string& t) { return !t.empty() && t != first; });
    ASSERT_NE(first, second);
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));

    ASSERT_NO_FATAL_FAILURE(other_.hold(database));
    ASSERT_TRUE(zintu->press("DANextProjIDSB"));
    const std::string question = answerTheWaitQuestion(*zintu, "n");
    EXPECT_NE(std::string::npos, question.find("Another user is writing to the data directory.")) << question;
    expectNothingWasReadAlone(closeTheNotWaitedBox(*zintu));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    EXPECT_EQ(second, zintu->text("ProjProjIDEdit"));
    other_.release();
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// Find in the Project manager's Tasks grid with nothing changed reads only:
// No says that nothing was read, and names no Find that tries again.
TEST_F(HeldUpReadsOnXServer, AChildGridsFindThatStoresNothingSaysNothingWasRead)
{
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    ASSERT_TRUE(zintu->clickTab("NBTS", "Tasks"));
    zintu->waitFor("text NBTS", [](const std::string& a) { return a == "text Tasks"; });

    ASSERT_NO_FATAL_FAILURE(other_.hold(database));
    ASSERT_TRUE(zintu->press("TaskDGFindSB"));
    answerTheWaitQuestion(*zintu, "n");
    expectNothingWasReadAlone(closeTheNotWaitedBox(*zintu));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    zintu->settle();
    EXPECT_EQ("0", zintu->boxes());
    other_.release();
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
