// The real program, started on a generated data directory and driven
// through its remote control: it adds an action through the Actions page
// (project picker, task picker, Action manager), and the action is found in
// the table.
#include <algorithm>
#include <chrono>
#include <cstdio>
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

// A project's description typed key by key with characters no stored text
// holds ("Łódź Ωmega 東京"): each is refused as it is typed and shown in a
// box; the others are stored, none of them changed.
TEST_F(EndToEnd, CharactersNoTextHoldsAreRefusedAsTheyAreTyped)
{
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    ASSERT_TRUE(zintu->click("ProjDescriptionEdit"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjDescriptionEdit", 0) == 0; });
    ASSERT_TRUE(zintu->key("Ctrl+a"));
    ASSERT_TRUE(zintu->key("Delete"));
    const struct {
        const char* utf8;
        int key;              // the key the window system gives it
        const char* refused;  // the code point named; null: it goes in
    } keys[] = {
        {"\xC5\x81", 0x141, "U+0141"}, {"\xC3\xB3", 0xD3, nullptr}, {"d", 'D', nullptr},
        {"\xC5\xBA", 0x179, "U+017A"}, {" ", ' ', nullptr},          {"\xCE\xA9", 0x3A9, "U+03A9"},
        {"m", 'M', nullptr},           {"e", 'E', nullptr},           {"g", 'G', nullptr},
        {"a", 'A', nullptr},           {" ", ' ', nullptr},           {"\xE6\x9D\xB1", 0x6771, "U+6771"},
        {"\xE4\xBA\xAC", 0x4EAC, "U+4EAC"},
    };
    for (const auto& typed : keys) {
        SCOPED_TRACE(typed.utf8);
        std::string hex;
        for (const char c : std::string(typed.utf8)) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
            hex += two;
        }
        ASSERT_EQ("ok", zintu->ask("keycode " + std::to_string(typed.key) + " 0 " + hex));
        if (typed.refused == nullptr) continue;
        const std::string box = zintu->waitForBox(willHappenWithin);
        // The character itself beside its code.
        EXPECT_NE(std::string::npos,
                  box.find(std::string("not entered: ") + typed.utf8 + " (" + typed.refused + ")"))
            << box;
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjDescriptionEdit", 0) == 0; });
    }
    EXPECT_EQ("text \xC3\xB3" "d mega ", zintu->ask("text ProjDescriptionEdit"));
    ASSERT_TRUE(zintu->press("OKButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
    EXPECT_EQ("\xF3" "d mega", one(database, "SELECT Description FROM Proj WHERE ProjID = '" + project + "'"));
}

// The stop time of an action retyped key by key in the Action manager: a
// part of a time and no time of day are refused beside the edit and nothing
// is stored; a whole time is stored with the hours it gives.
TEST_F(EndToEnd, AnActionsStopTimeIsStoredOnlyWhenWhole)
{
    auto zintu = start();
    std::string action;
    std::string before;
    const auto times = [&] {
        return one(database, "SELECT StartTime || '|' || StopTime || '|' || TotalHours FROM Action WHERE ActionID = '" +
                                 action + "'");
    };
    const struct {
        const char* keys;
        bool stored;
    } stops[] = {{"93", false}, {"25:99", false}, {"23:58", true}};
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.keys);
        ASSERT_TRUE(zintu->clickCell("ActivityDG", 1));
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ActivityDG", 0) == 0; });
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_EQ("BoxActionMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxActionMgrForm")));
        if (action.empty()) {
            action = zintu->text("ActionIDLabel");
            before = times();
            ASSERT_FALSE(before.empty()) << action;
        }
        ASSERT_EQ(action, zintu->text("ActionIDLabel"));
        ASSERT_TRUE(zintu->click("ActionStopTimeEdit"));
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ActionStopTimeEdit", 0) == 0; });
        ASSERT_TRUE(zintu->key("Ctrl+a"));
        ASSERT_TRUE(zintu->key("Backspace"));
        ASSERT_TRUE(zintu->type(stop.keys));
        ASSERT_TRUE(zintu->press("OKButton"));
        if (stop.stored) {
            ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
            continue;
        }
        const std::string box = zintu->waitForBox(willHappenWithin);
        EXPECT_NE(std::string::npos, box.find("Invalid value: Stop Time")) << box;
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_EQ("BoxActionMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxActionMgrForm")));
        ASSERT_TRUE(zintu->key("Escape"));
        ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
        EXPECT_EQ(before, times());
    }
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
    const int start = std::stoi(before.substr(0, 2)) * 60 + std::stoi(before.substr(2, 2));
    const int minutes = 23 * 60 + 58 - start;
    char total[16];
    std::snprintf(total, sizeof total, "%02d%02d", minutes / 60, minutes % 60);
    EXPECT_EQ(before.substr(0, 4) + "|2358|" + total, times());
}

// Find on the Projects page: its picker opens on the sort-order page, where
// text typed key by key that is no whole ID locates after the sort value of
// the row last located ("3" is past every ID of this office, whose sort
// values are the IDs: it lands on the second project), and a whole ID goes
// to its project; Enter picks the project the page shows.
TEST_F(EndToEnd, FindOnTheProjectsPageGoesByTheSortOrder)
{
    const std::vector<std::string> sorted = rows(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID");
    ASSERT_GE(sorted.size(), 3u);
    auto zintu = start();
    ASSERT_TRUE(zintu->clickTab("NBTS", "Projects"));
    zintu->waitForText("NBTS", [](const std::string& t) { return t == "Projects"; });
    const struct {
        std::string typed;
        std::string found;
    } finds[] = {{"3", sorted[1]}, {sorted[2], sorted[2]}};
    ASSERT_TRUE(zintu->clickCell("ProjDG", 1));
    ASSERT_EQ(sorted[0], zintu->cell("ProjDG", 1, 0));
    for (const auto& find : finds) {
        SCOPED_TRACE(find.typed);
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjDG", 0) == 0; });
        ASSERT_TRUE(zintu->key("f"));
        ASSERT_EQ("PickProjForm", RemoteProgram::nameOf(zintu->waitForWindow("PickProjForm")));
        zintu->waitFor("focus", [](const std::string& a) { return a.find("|PickProjForm") != std::string::npos &&
                                                                  a.find("Edit|") != std::string::npos; });
        ASSERT_TRUE(zintu->type(find.typed));
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
        EXPECT_EQ(find.found, zintu->cell("ProjDG", zintu->gridRow("ProjDG"), 0));
    }
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
