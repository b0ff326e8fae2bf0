// A write that another user holds up (another program holds the database
// with BEGIN IMMEDIATE, so reads go on, or BEGIN EXCLUSIVE), in the real
// program on a real X server under a window manager (see
// with_x_server.sh), the boxes answered by key as a person answers them: No
// to the question says what tries the write again on that road, and that
// road does, once the other user is done.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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

    // In the open Project manager, its Tasks tab, D on the first task (one
    // without actions, see the test) and "Delete Task?" answered Yes: a
    // change stored in the dialog.
    static void deleteTheFirstTask(RemoteProgram& zintu)
    {
        ASSERT_TRUE(zintu.clickTab("NBTS", "Tasks"));
        zintu.waitFor("text NBTS", [](const std::string& a) { return a == "text Tasks"; });
        ASSERT_TRUE(zintu.clickCell("TaskDG", 1));
        zintu.waitFor("focus", [](const std::string& a) { return a.rfind("TaskDG", 0) == 0; });
        ASSERT_TRUE(zintu.key("d"));
        const std::string question = zintu.waitForBox();
        ASSERT_NE(std::string::npos, question.find("Delete Task?")) << question;
        ASSERT_TRUE(zintu.key("Return"));
        ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu.waitForWindow("BoxProjMgrForm")));
    }

    AnotherUsersLock other_;
};

// The read before a write belongs to that write: whether the other user
// keeps out writers only (BEGIN IMMEDIATE) or readers too (BEGIN
// EXCLUSIVE), and whether or not an earlier click in the same dialog stored
// a change, No says that nothing was stored and what tries again, once:
// one question, one box. The road then tries again and stores.
TEST_F(NotWaitedWritesOnXServer, NoOnEveryWritingRoadSaysNothingWasStoredWhateverTheHolderAndTheDialog)
{
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    struct Road {
        const char* name;
        bool inManager;  // in the first project's manager, where a change can be stored first
        const char* retry;
        // Up to the write's click, the other user taking the database just
        // before it; the window the road stays in after No.
        std::function<void(RemoteProgram&, const char* holder)> go;
        const char* stays;
        // The road once more, the other user gone: it stores.
        std::function<void(RemoteProgram&)> again;
        std::string stored;  // what the road stores: a query
    };
    const std::string description = "SELECT Description FROM Proj WHERE ProjID = '" + project + "'";
    const std::string typedTask = "SELECT COUNT(*) FROM Task WHERE ProjID = '" + project + "' AND Description = 'TYPED'";
    const std::string invoices = "SELECT COUNT(*) FROM ProjInv WHERE ProjID = '" + project + "'";
    const Road roads[] = {
        {"a page's Delete", false, "Delete tries again.",
         [&](RemoteProgram& zintu, const char* holder) {
             ASSERT_NO_FATAL_FAILURE(selectFirstProject(zintu));
             ASSERT_NO_FATAL_FAILURE(other_.hold(database, holder));
             ASSERT_NO_FATAL_FAILURE(deleteByKey(zintu));
         },
         "MainForm", [](RemoteProgram& zintu) { ASSERT_NO_FATAL_FAILURE(deleteByKey(zintu)); },
         "SELECT COUNT(*) FROM Proj WHERE ProjID = '" + project + "'"},
        {"a manager's OK", true, "OK tries again.",
         [&](RemoteProgram& zintu, const char* holder) {
             ASSERT_NO_FATAL_FAILURE(typeInto(zintu, "ProjDescriptionEdit", "TYPED"));
             ASSERT_NO_FATAL_FAILURE(other_.hold(database, holder));
             ASSERT_TRUE(zintu.press("OKButton"));
         },
         "BoxProjMgrForm",
         [](RemoteProgram& zintu) {
             EXPECT_EQ("TYPED", zintu.text("ProjDescriptionEdit"));
             ASSERT_TRUE(zintu.press("OKButton"));
         },
         description},
        {"a child grid's Add", true, "OK tries again.",
         [&](RemoteProgram& zintu, const char* holder) {
             ASSERT_TRUE(zintu.clickTab("NBTS", "Tasks"));
             zintu.waitFor("text NBTS", [](const std::string& a) { return a == "text Tasks"; });
             ASSERT_TRUE(zintu.press("TaskDGAddSB"));
             ASSERT_EQ("BoxTaskMgrForm", RemoteProgram::nameOf(zintu.waitForWindow("BoxTaskMgrForm")));
             ASSERT_NO_FATAL_FAILURE(typeInto(zintu, "TaskDescriptionEdit", "TYPED"));
             ASSERT_NO_FATAL_FAILURE(other_.hold(database, holder));
             ASSERT_TRUE(zintu.press("OKButton"));
         },
         "BoxTaskMgrForm",
         [](RemoteProgram& zintu) {
             ASSERT_TRUE(zintu.press("OKButton"));
             ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu.waitForWindow("BoxProjMgrForm")));
             ASSERT_TRUE(zintu.press("CancelButton"));
         },
         typedTask},
        {"a billing", true, "Add tries again.",
         [&](RemoteProgram& zintu, const char* holder) {
             ASSERT_NO_FATAL_FAILURE(openTheBillingsCalendar(zintu));
             ASSERT_NO_FATAL_FAILURE(other_.hold(database, holder));
             ASSERT_TRUE(zintu.click("OKButton"));
         },
         "BoxProjMgrForm",
         [](RemoteProgram& zintu) {
             ASSERT_NO_FATAL_FAILURE(openTheBillingsCalendar(zintu));
             ASSERT_TRUE(zintu.click("OKButton"));
             ASSERT_EQ("BoxPrjInvMgrForm", RemoteProgram::nameOf(zintu.waitForWindow("BoxPrjInvMgrForm")));
             ASSERT_TRUE(zintu.press("OKButton"));
             ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu.waitForWindow("BoxProjMgrForm")));
             ASSERT_TRUE(zintu.press("CancelButton"));
         },
         invoices},
    };
    // Each road starts on the office as generated, with a first task to delete.
    writeAsAnotherUser(database, "INSERT INTO Task (ProjID, TaskID, Description, SortValue, DueDate, TaskStatID, "
                                 "TaskTypeID) VALUES ('" + project + "', 'T000', 'To delete', '0000', '', 'OP', 'EN')");
    const std::filesystem::path generated = root / "generated.db";
    std::filesystem::copy_file(database, generated);
    for (const char* holder : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        for (const Road& road : roads) {
            for (const bool storedBefore : {false, true}) {
                if (storedBefore && !road.inManager) continue;
                SCOPED_TRACE(std::string(road.name) + " under " + holder +
                             (storedBefore ? ", a task deleted before in the dialog" : ""));
                std::filesystem::copy_file(generated, database, std::filesystem::copy_options::overwrite_existing);
                const std::string before = one(database, road.stored);
                auto zintu = start();
                ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
                if (road.inManager) {
                    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
                }
                if (storedBefore) {
                    ASSERT_NO_FATAL_FAILURE(deleteTheFirstTask(*zintu));
                    zintu->settle();
                    EXPECT_EQ("0", one(database, "SELECT COUNT(*) FROM Task WHERE TaskID = 'T000'"));
                }
                ASSERT_NO_FATAL_FAILURE(road.go(*zintu, holder));
                const std::string question = answerTheWaitQuestion(*zintu, "n");
                EXPECT_NE(std::string::npos, question.find("Another user is writing to the data directory."))
                    << question;
                const std::string told = closeTheNotWaitedBox(*zintu);
                EXPECT_NE(std::string::npos, told.find("Nothing was stored: another user is using the data directory, "
                                                       "and you chose not to wait."))
                    << told;
                EXPECT_NE(std::string::npos, told.find(road.retry)) << told;
                EXPECT_EQ(std::string::npos, told.find("was read")) << told;
                // No second question, no second box: the road stays where it was.
                ASSERT_EQ(road.stays, RemoteProgram::nameOf(zintu->waitForWindow(road.stays)));
                zintu->settle();
                EXPECT_EQ("0", zintu->boxes());
                other_.release();
                EXPECT_EQ(before, one(database, road.stored));

                ASSERT_NO_FATAL_FAILURE(road.again(*zintu));
                ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
                EXPECT_EQ("0", zintu->boxes());
                EXPECT_NE(before, one(database, road.stored));
                ASSERT_EQ("ok", zintu->ask("close"));
                EXPECT_EQ(0, zintu->exitCode());
            }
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

// A child grid's Edit on a new project stores the project first: under
// another user's write, No says nothing was stored and that Edit tries
// again, and the next Edit stores it.
TEST_F(NotWaitedWritesOnXServer, AChildGridsEditOnANewProjectNamesEditAndEditStoresIt)
{
    const std::string customer = one(database, "SELECT CustID FROM Cust ORDER BY CustID LIMIT 1");
    const std::string stored = "SELECT COUNT(*) FROM Proj WHERE ProjID = 'ZNEW'";
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
    ASSERT_NO_FATAL_FAILURE(selectFirstProject(*zintu));
    ASSERT_TRUE(zintu->key("a"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    ASSERT_NO_FATAL_FAILURE(typeInto(*zintu, "ProjProjIDEdit", "ZNEW"));
    // Entering the empty customer opens its picker; Enter picks what was typed.
    ASSERT_TRUE(zintu->click("ProjCustIDEdit"));
    ASSERT_EQ("PickCustForm", RemoteProgram::nameOf(zintu->waitForWindow("PickCustForm")));
    ASSERT_TRUE(zintu->type(customer));
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    zintu->waitForText("ProjCustIDEdit", [&](const std::string& t) { return t == customer; });
    ASSERT_TRUE(zintu->clickTab("NBTS", "Tasks"));
    zintu->waitFor("text NBTS", [](const std::string& a) { return a == "text Tasks"; });

    ASSERT_NO_FATAL_FAILURE(other_.hold(database, "BEGIN IMMEDIATE"));
    ASSERT_TRUE(zintu->press("TaskDGEditSB"));
    answerTheWaitQuestion(*zintu, "n");
    const std::string told = closeTheNotWaitedBox(*zintu);
    EXPECT_NE(std::string::npos, told.find("Nothing was stored: another user is using the data directory, and you "
                                           "chose not to wait.\\nEdit tries again."))
        << told;
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    other_.release();
    EXPECT_EQ("0", one(database, stored));

    ASSERT_TRUE(zintu->press("TaskDGEditSB"));
    zintu->settle();
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    EXPECT_EQ("0", zintu->boxes());
    EXPECT_EQ("1", one(database, stored));
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// A billing answered No while another user holds the database leaves the
// Project manager due to be read again. D on an invoice asks "Delete
// Project Invoice?"; while it is on screen the other user ends, writes an
// invoice, and a key of the person's is handled in the question's own loop.
// The manager is not read under its question (its grid lists what the
// person chose from) but once its own loop has control again, and Yes
// deletes the invoice asked about.
TEST_F(NotWaitedWritesOnXServer, AManagerDueToBeReadAgainIsReadOnlyOnceItsOwnQuestionIsAnswered)
{
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    writeAsAnotherUser(database, "DELETE FROM ProjInv WHERE ProjID = '" + project + "'");
    writeAsAnotherUser(database, "INSERT INTO ProjInv (ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid) VALUES ('" +
                                     project + "', '0001', '20260101', '20260131', 10, 'N'), ('" + project +
                                     "', '0002', '20260101', '20260131', 10, 'N')");
    const auto listed = [&](RemoteProgram& zintu) {
        return zintu.cell("PrjInvDG", 1, 0) + " " + zintu.cell("PrjInvDG", 2, 0) + " " + zintu.cell("PrjInvDG", 3, 0);
    };
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    ASSERT_NO_FATAL_FAILURE(openTheBillingsCalendar(*zintu));
    ASSERT_NO_FATAL_FAILURE(other_.hold(database));
    ASSERT_TRUE(zintu->click("OKButton"));
    answerTheWaitQuestion(*zintu, "n");
    closeTheNotWaitedBox(*zintu);
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    ASSERT_EQ("0001 0002 ", listed(*zintu));

    ASSERT_TRUE(zintu->clickCell("PrjInvDG", 1));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("PrjInvDG", 0) == 0; });
    ASSERT_TRUE(zintu->key("d"));
    const std::string question = zintu->waitForBox();
    ASSERT_NE(std::string::npos, question.find("Delete Project Invoice?")) << question;
    other_.release();
    writeAsAnotherUser(database, "INSERT INTO ProjInv (ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid) VALUES ('" +
                                     project + "', '0003', '20260201', '20260228', 20, 'N')");
    ASSERT_EQ("ok", zintu->ask("keydown Shift"));
    ASSERT_EQ("ok", zintu->ask("keyup Shift"));
    zintu->settle();
    // Still the one question, answered by nothing but Enter.
    EXPECT_EQ(0u, zintu->boxes().rfind("1 ;; Confirm|Delete Project Invoice?|", 0)) << zintu->boxes();
    EXPECT_EQ("0001 0002 ", listed(*zintu));

    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    zintu->settle();
    EXPECT_EQ("0", zintu->boxes());
    EXPECT_EQ("0002 0003 ", listed(*zintu));
    EXPECT_EQ("0002|0003", one(database, "SELECT group_concat(InvoiceID, '|') FROM (SELECT InvoiceID FROM ProjInv "
                                         "WHERE ProjID = '" + project + "' ORDER BY 1)"));
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
