// Keys hammered on the main window's grids: a command letter runs its
// command (whose dialog is closed again), every other key does nothing. No
// key shows an error box, leaves a window that cannot be closed, or ends the
// program.
#include <algorithm>
#include <string>
#include <vector>

#include "key_storm.h"
#include "office_fixture.h"

namespace zintu::testing {
namespace {

using KeyStorm = OfficeTest;

// Shows the page and puts the focus into its grid by a click.
void focusGrid(RemoteProgram& zintu, const std::string& page, const std::string& grid)
{
    if (zintu.ask("focus").rfind(grid + "View|", 0) == 0 && zintu.text("NBTS") == page) return;
    for (int tries = 0; tries < 4 && zintu.text("NBTS") != page; ++tries) {
        zintu.key("F6");
        zintu.settle();
    }
    ASSERT_EQ(page, zintu.text("NBTS"));
    ASSERT_TRUE(zintu.clickCell(grid, std::max(1, zintu.gridTop(grid))));
    const std::string focus = zintu.waitFor("focus", [&](const std::string& a) { return a.rfind(grid, 0) == 0; });
    ASSERT_EQ(0u, focus.rfind(grid, 0)) << "the click puts the focus into the grid";
}

TEST_F(KeyStorm, KeysThatAreNoCommandDoNothingOnTheActionsGrid)
{
    auto zintu = start();
    const std::string day = zintu->text("TitleDateWorkedLabel");
    for (const char* key : {"Escape", "Delete", "Tab", "5", "b", "x", "z", "Space", "Shift+Tab", "Ctrl+b", "#"}) {
        SCOPED_TRACE(key);
        focusGrid(*zintu, "Actions", "ActivityDG");
        ASSERT_TRUE(zintu->key(key));
        zintu->settle();
        EXPECT_EQ("0", zintu->boxes()) << "no box";
        EXPECT_EQ("MainForm", RemoteProgram::nameOf(zintu->window()));
        StormFindings findings;
        returnTo(*zintu, "MainForm", key, findings);
    }
    EXPECT_EQ(day, zintu->text("TitleDateWorkedLabel")) << "the day stays";
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

TEST_F(KeyStorm, EveryKeyOnEveryGridOfTheMainWindow)
{
    auto zintu = start();
    const std::string actions = "SELECT COUNT(*) FROM Action";
    const std::string projects = "SELECT COUNT(*) FROM Proj";
    const std::string customers = "SELECT COUNT(*) FROM Cust";
    const std::string counts[] = {one(database, actions), one(database, projects), one(database, customers)};
    const std::pair<const char*, const char*> grids[] = {
        {"Actions", "ActivityDG"}, {"Projects", "ProjDG"}, {"Customers", "CustDG"}};
    StormFindings findings;
    for (const auto& [page, grid] : grids) {
        SCOPED_TRACE(grid);
        for (const std::string& key : stormKeys()) {
            focusGrid(*zintu, page, grid);
            ASSERT_TRUE(zintu->key(key)) << key;
            if (!returnTo(*zintu, "MainForm", std::string(grid) + " " + key, findings) && findings.ended) break;
        }
        if (findings.ended) break;
    }
    EXPECT_EQ("", describe(findings));
    ASSERT_TRUE(zintu->running());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
    // Every dialog was cancelled and every question answered No.
    EXPECT_EQ(counts[0], one(database, actions));
    EXPECT_EQ(counts[1], one(database, projects));
    EXPECT_EQ(counts[2], one(database, customers));
}

}  // namespace
}  // namespace zintu::testing
