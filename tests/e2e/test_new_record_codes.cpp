// A newcomer's first records in the real program on a generated office: the
// codes the program gives a new project (class "0000", status "00", default
// task type "00") and a new task (status "00") show with their
// descriptions in the managers' lists, not as bare codes.
#include <string>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

class NewRecordCodes : public OfficeTest {
protected:
    NewRecordCodes() : OfficeTest(200) {}

    // The text a manager's list shows, once it is shown.
    static std::string listText(RemoteProgram& zintu, const std::string& list)
    {
        return zintu.waitForText(list, [](const std::string& t) { return !t.empty(); });
    }
};

TEST_F(NewRecordCodes, ANewProjectAndANewTaskShowTheirCodesDescribed)
{
    auto zintu = start();

    // Add on the Projects page: the Project manager on a new project.
    ASSERT_TRUE(zintu->clickTab("NBTS", "Projects"));
    zintu->waitForText("NBTS", [](const std::string& t) { return t == "Projects"; });
    ASSERT_TRUE(zintu->clickCell("ProjDG", 1));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjDG", 0) == 0; });
    ASSERT_TRUE(zintu->key("a"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    struct Row {
        const char* list;
        const char* shown;
    };
    for (const Row& row : {Row{"ProjPrjClsIDCboBx", "0000 Unclassified"}, Row{"ProjProjStatIDCboBx", "00 Active"},
                           Row{"ProjDefaultTaskTypeIDCboBx", "00 General"}}) {
        SCOPED_TRACE(row.list);
        EXPECT_EQ(row.shown, listText(*zintu, row.list));
    }
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();

    // Add on a project's Tasks: the Task manager on a new task.
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    ASSERT_TRUE(zintu->clickTab("NBTS", "Tasks"));
    zintu->waitFor("text NBTS", [](const std::string& a) { return a == "text Tasks"; });
    ASSERT_TRUE(zintu->clickCell("TaskDG", 1));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("TaskDG", 0) == 0; });
    ASSERT_TRUE(zintu->key("a"));
    ASSERT_EQ("BoxTaskMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxTaskMgrForm")));
    EXPECT_EQ("00 New", listText(*zintu, "TaskTaskStatIDCboBx"));
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();

    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
