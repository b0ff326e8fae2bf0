// The real program, started on a generated data directory and driven
// through its remote control: it adds an action through the Actions page
// (project picker, task picker, Action manager), and the action is found in
// the table.
#include <algorithm>
#include <string>
#include <vector>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

using EndToEnd = OfficeTest;

TEST_F(EndToEnd, AnActionAddedOnTheActionsPageIsInTheTable)
{
    const std::string mine = "SELECT ActionID FROM Action WHERE PersonID = '" + user + "' AND DateWorked = '" +
                             today + "' ORDER BY ActionID";
    const std::vector<std::string> before = rows(database, mine);

    auto zintu = start();
    ASSERT_TRUE(zintu->press("AddSB"));
    // The project picker, the task picker when the project has more than
    // one task, then the Action manager on the new action.
    std::string dialogs;  // what showed, for the failure messages
    std::string window = zintu->waitFor("window", [](const std::string& a) { return a.rfind("Pick", 0) == 0; });
    for (int picker = 0; picker < 2 && window.rfind("Pick", 0) == 0; ++picker) {
        dialogs += window + "; ";
        ASSERT_TRUE(zintu->press("OKButton")) << dialogs;
        const std::string previous = RemoteProgram::nameOf(window);
        window = zintu->waitFor("window", [&](const std::string& a) {
            const std::string name = RemoteProgram::nameOf(a);
            return name != previous && name != "MainForm" && a != "-" && !a.empty();
        });
    }
    dialogs += window;
    ASSERT_EQ("BoxActionMgrForm", RemoteProgram::nameOf(window)) << "the Action manager opens: " << dialogs;
    ASSERT_TRUE(zintu->press("OKButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());

    const std::vector<std::string> after = rows(database, mine);
    ASSERT_EQ(before.size() + 1, after.size()) << dialogs;
    std::string added;
    for (const std::string& id : after)
        if (std::find(before.begin(), before.end(), id) == before.end()) added = id;
    EXPECT_EQ(16u, added.size());
    EXPECT_EQ(today, added.substr(0, 8)) << "the stamp of its creation";
}

}  // namespace
}  // namespace zintu::testing
