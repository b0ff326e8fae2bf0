// The pickers as a person uses them (typing in the search edit, Enter, Down
// into the grid, Ctrl and Shift selections), seen through what the picks
// do: the Customers grid moved to the found customer, and the projects
// written by Export Project through Qt's real save dialog; Import Projects
// through the real open dialog brings a deleted project back. On an X
// server, for the file dialogs (see test_x11_reports.cpp).
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

class PickersAndExchange : public OfficeTest {
protected:
    // Opens an item of the Tools menu with the mouse.
    static void openTool(RemoteProgram& zintu, const std::string& item)
    {
        ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(zintu));
        ASSERT_TRUE(zintu.clickMenu("Tools"));
        zintu.waitFor("window", [](const std::string& a) { return a.find("|QMenu") != std::string::npos; });
        ASSERT_TRUE(zintu.clickMenu(item)) << zintu.window();
    }

    // The closing box of an exchange command, answered with Enter.
    static void expectClosingBox(RemoteProgram& zintu, const std::string& text)
    {
        const std::string box = zintu.waitForBox(std::chrono::seconds(60));
        EXPECT_NE(std::string::npos, box.find(text)) << box;
        zintu.waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
        ASSERT_TRUE(zintu.key("Return"));
        ASSERT_TRUE(zintu.waitForMainWindow()) << zintu.window() << " " << zintu.boxes();
    }

    // The projects of an interchange file: the second value of each row of
    // its "Proj" block.
    static std::set<std::string> projectsIn(const std::string& path)
    {
        std::set<std::string> found;
        std::ifstream in(path);
        std::string line;
        bool header = true;
        while (std::getline(in, line)) {
            if (line.rfind("\"Proj\",", 0) != 0) continue;
            const auto start = line.find('"', 7);
            const auto end = line.find('"', start + 1);
            const std::string value = line.substr(start + 1, end - start - 1);
            if (header && value == "ProjID") continue;
            header = false;
            found.insert(value.substr(0, value.find_last_not_of(' ') + 1));
        }
        return found;
    }

    // The Proj ID shown in a row of the picker's sort page.
    static std::string pickedRow(RemoteProgram& zintu, int row) { return zintu.cell("ProjViaSortDG", row, 0); }

    // Waits for the picker's grid to have the focus; its current row, or -1
    // when the focus stays elsewhere.
    static int gridFocused(RemoteProgram& zintu)
    {
        const auto inGrid = [](const std::string& a) { return a.rfind("ProjViaSortView|", 0) == 0; };
        const std::string focus = zintu.waitFor("focus", inGrid, willHappenWithin);
        EXPECT_TRUE(inGrid(focus)) << "Down moves from the search edit into the grid: " << focus;
        return inGrid(focus) ? zintu.gridRow("ProjViaSortDG") : -1;
    }
};

TEST_F(PickersAndExchange, FindCustomerSearchesAsTypedAndEnterPicks)
{
    const std::string wanted = one(database, "SELECT CustID FROM Cust ORDER BY CustID LIMIT 1 OFFSET 2");
    ASSERT_FALSE(wanted.empty());
    auto zintu = start();
    ASSERT_TRUE(zintu->clickTab("NBTS", "Customers"));
    zintu->waitForText("NBTS", [](const std::string& t) { return t == "Customers"; });
    ASSERT_TRUE(zintu->clickCell("CustDG", 1));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("CustDG", 0) == 0; });
    ASSERT_TRUE(zintu->key("f"));
    ASSERT_EQ("PickCustForm", RemoteProgram::nameOf(zintu->waitForWindow("PickCustForm")));
    const std::string edit = zintu->waitFor("focus", [](const std::string& a) { return a.find("IDEdit|") != std::string::npos; });
    ASSERT_NE(std::string::npos, edit.find("IDEdit|")) << "the search edit has the focus: " << edit;
    ASSERT_TRUE(zintu->type(wanted));
    // The typed key's record comes to the grid's current row.
    const std::string row = zintu->waitFor("grid CustDG", [&](const std::string& a) {
        return a.rfind("row ", 0) == 0 && zintu->cell("CustDG", std::atoi(a.c_str() + 4), 0) == wanted;
    });
    EXPECT_EQ(wanted, zintu->cell("CustDG", zintu->gridRow("CustDG"), 0)) << row;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
    EXPECT_EQ(wanted, zintu->cell("CustDG", zintu->gridRow("CustDG"), 0)) << "the Customers grid moves to it";
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// Export Project with the picks made in each way a person makes them; the
// file holds exactly the projects picked.
TEST_F(PickersAndExchange, ExportProjectWritesTheProjectsPickedBySearchEnterDownCtrlAndShift)
{
    // The last in sort order: typing its ID must find it, however far the
    // sort values of the projects before it lead from its ID.
    const std::string searched = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue DESC, ProjID DESC LIMIT 1");
    auto zintu = start();
    struct Way {
        const char* name;
        std::size_t picks;
    };
    for (const auto& [way, picks] : {Way{"search and Enter", 1}, Way{"Down, Space, Shift+Down twice, Enter", 3},
                                     Way{"click, Ctrl+click, OK", 2}}) {
        SCOPED_TRACE(way);
        const std::string file = (root / ("picked-" + std::to_string(picks) + ".prj")).string();
        openTool(*zintu, "Export Project...");
        ASSERT_EQ("PickProjForm", RemoteProgram::nameOf(zintu->waitForWindow("PickProjForm")));
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjViaSortProjIDEdit", 0) == 0; });
        std::set<std::string> picked;
        const std::string w = way;
        if (w == "search and Enter") {
            ASSERT_TRUE(zintu->type(searched));
            zintu->waitFor("grid ProjViaSortDG", [&](const std::string& a) {
                return a.rfind("row ", 0) == 0 && pickedRow(*zintu, std::atoi(a.c_str() + 4)) == searched;
            });
            picked.insert(pickedRow(*zintu, zintu->gridRow("ProjViaSortDG")));
            EXPECT_EQ(std::set<std::string>{searched}, picked);
            ASSERT_TRUE(zintu->key("Return"));
        } else if (w == "Down, Space, Shift+Down twice, Enter") {
            ASSERT_TRUE(zintu->key("Down"));
            int row = gridFocused(*zintu);
            if (row < 1) {
                // Into the grid by the mouse, to try the Shift range anyway.
                ASSERT_TRUE(zintu->clickCell("ProjViaSortDG", zintu->gridTop("ProjViaSortDG")));
                row = zintu->gridRow("ProjViaSortDG");
            } else {
                // Typing emptied the selection: Space selects the current
                // row, the anchor the Shift moves extend from.
                ASSERT_TRUE(zintu->key("Space"));
            }
            ASSERT_TRUE(zintu->key("Shift+Down"));
            ASSERT_TRUE(zintu->key("Shift+Down"));
            zintu->waitFor("grid ProjViaSortDG",
                           [&](const std::string& a) { return a.rfind("row " + std::to_string(row + 2) + " ", 0) == 0; });
            for (int r = row; r <= row + 2; ++r) picked.insert(pickedRow(*zintu, r));
            ASSERT_TRUE(zintu->key("Return"));
        } else {
            const int top = zintu->gridTop("ProjViaSortDG");
            ASSERT_TRUE(zintu->clickCell("ProjViaSortDG", top));
            // Ctrl held on the grid, then the click.
            ASSERT_EQ("ok", zintu->ask("keydown Ctrl"));
            ASSERT_TRUE(zintu->clickCell("ProjViaSortDG", top + 2));
            ASSERT_EQ("ok", zintu->ask("keyup Ctrl"));
            zintu->waitFor("grid ProjViaSortDG",
                           [&](const std::string& a) { return a.rfind("row " + std::to_string(top + 2) + " ", 0) == 0; });
            picked = {pickedRow(*zintu, top), pickedRow(*zintu, top + 2)};
            ASSERT_TRUE(zintu->press("OKButton"));
        }
        // A pick that did not close the picker is no pick: the picker is
        // cancelled and the next way tried.
        const std::string next = zintu->waitFor(
            "window", [](const std::string& a) { return a.rfind("PickProjForm|", 0) != 0; }, willHappenWithin);
        if (next.rfind("PickProjForm|", 0) == 0) {
            ADD_FAILURE() << "the picker did not pick";
            zintu->press("CancelButton");
            ASSERT_TRUE(zintu->waitForMainWindow());
            continue;
        }
        chooseFile(*zintu, file);
        expectClosingBox(*zintu, "Project Export Completed.");
        EXPECT_EQ(picked, projectsIn(file));
        EXPECT_EQ(picks, picked.size());
    }
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

TEST_F(PickersAndExchange, ADeletedProjectComesBackByImportProjects)
{
    const std::string first = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    const std::string tasks = "SELECT TaskID FROM Task WHERE ProjID = '" + first + "' ORDER BY TaskID";
    const std::vector<std::string> tasksBefore = rows(database, tasks);
    const std::string file = (root / "first.prj").string();
    auto zintu = start();

    // Export the first project: the picker's first row, picked by Down and Enter.
    openTool(*zintu, "Export Project...");
    ASSERT_EQ("PickProjForm", RemoteProgram::nameOf(zintu->waitForWindow("PickProjForm")));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjViaSortProjIDEdit", 0) == 0; });
    ASSERT_TRUE(zintu->clickCell("ProjViaSortDG", 1));
    zintu->waitFor("grid ProjViaSortDG", [](const std::string& a) { return a.rfind("row 1 ", 0) == 0; });
    ASSERT_EQ(first, pickedRow(*zintu, 1));
    ASSERT_TRUE(zintu->press("OKButton"));
    chooseFile(*zintu, file);
    expectClosingBox(*zintu, "Project Export Completed.");
    ASSERT_EQ(std::set<std::string>{first}, projectsIn(file));

    // Delete it on the Projects page.
    ASSERT_TRUE(zintu->clickTab("NBTS", "Projects"));
    zintu->waitForText("NBTS", [](const std::string& t) { return t == "Projects"; });
    ASSERT_TRUE(zintu->clickCell("ProjDG", 1));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjDG", 0) == 0; });
    ASSERT_TRUE(zintu->key("d"));
    const std::string question = zintu->waitForBox();
    ASSERT_NE(std::string::npos, question.find("Delete Project?")) << question;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(zintu->waitForMainWindow());
    ASSERT_TRUE(rows(database, "SELECT ProjID FROM Proj WHERE ProjID = '" + first + "'").empty());

    // Import the file: the project and its tasks are back.
    openTool(*zintu, "Import Projects...");
    chooseFile(*zintu, file);
    expectClosingBox(*zintu, "Project Import Completed.");
    EXPECT_EQ(first, one(database, "SELECT ProjID FROM Proj WHERE ProjID = '" + first + "'"));
    EXPECT_EQ(tasksBefore, rows(database, tasks));
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
