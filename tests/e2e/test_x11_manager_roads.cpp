// Every Add, Copy, Edit and Delete that the main window's pages and the
// managers' child grids offer, driven in the real program on an X server of
// its own by key and mouse as a person drives them (a grid row clicked, a
// letter key or a button, values typed, OK), each road checked afterwards in
// the data directory's database. The roads run in order in one program: a
// later road works on a record an earlier one made. Then the saves that
// meet another user's change made meanwhile (a second connection), each in
// a program of its own.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

// Where a road's command is given: a page of the main window, or a tab of a
// manager opened from one.
enum class Place {
    ProjectsPage,
    CustomersPage,
    ActionsPage,
    ProjectTasks,
    ProjectInvoices,
    ProjectPersons,
    TaskActions,
    TaskDocuments,
    CustomerProjects,
    CustomerInvoices,
};

struct Road {
    const char* name;
    Place place;
    const char* grid;
    // The grid row the command is given on: the one showing `rowText` at
    // column `rowColumn`; the top row in view when rowText is empty.
    int rowColumn;
    std::string rowText;
    // The letter key on the grid, or the name of the button to click.
    std::string command;
    // What the person does in the window the command opens, up to OK.
    std::function<void()> inWindow;
    // The database afterwards: the query and its rows joined by " ; ".
    std::string query;
    std::string expected;
};

class ManagerRoads : public OfficeTest {
protected:
    ManagerRoads()
    {
        // Persons and documents that no project or task refers to yet.
        writeAsAnotherUser(database, "INSERT INTO Person (PersonID, Name) VALUES ('ZP1', 'Road One'), ('ZP2', 'Road Two')");
        writeAsAnotherUser(database, "INSERT INTO DwgDoc (DocID, Description, DocType, FileSpec) VALUES "
                                "('ZDOC1', 'Road drawing', 'D', 'road1.pdf'), ('ZDOC2', 'Road sketch', 'D', "
                                "'road2.pdf')");
    }

    void SetUp() override
    {
        ASSERT_TRUE(onOwnXServer());
    }

    std::string joined(const std::string& query)
    {
        std::string text;
        for (const std::string& row : rows(database, query)) text += (text.empty() ? "" : " ; ") + row;
        return text;
    }

    std::unique_ptr<RemoteProgram> zintu;
    // The first project of the Projects grid, its customer and first task.
    std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    std::string customer = one(database, "SELECT CustID FROM Proj WHERE ProjID = '" + project + "'");
    std::string task = one(database, "SELECT TaskID FROM Task WHERE ProjID = '" + project + "' ORDER BY TaskID LIMIT 1");
    // The place whose window has the keyboard, while the driver knows it.
    std::optional<Place> at;

    bool waitForWindowNamed(const std::string& name)
    {
        return RemoteProgram::nameOf(zintu->waitForWindow(name)) == name;
    }

    // The focus on a list grid's row, by a click on its first column,
    // which is always in view.
    bool clickRow(const std::string& grid, int row)
    {
        if (!zintu->clickCell(grid, row, 0)) return false;
        const std::string focus =
            zintu->waitFor("focus", [&](const std::string& a) { return a.rfind(grid, 0) == 0; }, willHappenWithin);
        return focus.rfind(grid, 0) == 0 && waitForRow(grid, row);
    }

    bool waitForRow(const std::string& grid, int row)
    {
        const std::string wanted = "row " + std::to_string(row) + " ";
        return zintu->waitFor("grid " + grid, [&](const std::string& a) { return a.rfind(wanted, 0) == 0; },
                              willHappenWithin)
                   .rfind(wanted, 0) == 0;
    }

    // The focus on the grid row showing `text` at `column`, looked for as a
    // person looks: from the first row (Ctrl+Home) page by page.
    bool clickRowShowing(const std::string& grid, int column, const std::string& text)
    {
        if (!clickRow(grid, std::max(1, zintu->gridTop(grid))) || !zintu->key("Ctrl+Home") || !waitForRow(grid, 1))
            return false;
        for (int page = 0; page < 100; ++page) {
            const int top = zintu->gridTop(grid);
            for (int row = top; row < top + 60; ++row) {
                const std::string shown = zintu->cell(grid, row, column);
                if (shown == text) return clickRow(grid, row);
                if (shown.empty() && zintu->cell(grid, row, 0).empty()) break;
            }
            if (!zintu->key("PageDown")) return false;
            const std::string before = " top " + std::to_string(top) + " ";
            const std::string moved = zintu->waitFor(
                "grid " + grid, [&](const std::string& a) { return a.find(before) == std::string::npos; },
                willHappenWithin);
            if (moved.find(before) != std::string::npos) return false;
        }
        return false;
    }

    // What a grid shows at a column, for a failure's message.
    std::string shownAt(const std::string& grid, int column)
    {
        std::string text = zintu->ask("grid " + grid) + ":";
        const int top = zintu->gridTop(grid);
        for (int row = top; row < top + 30; ++row) {
            const std::string shown = zintu->cell(grid, row, column);
            if (shown.empty()) break;
            text += " [" + shown + "]";
        }
        return text;
    }

    // The database's answer to the query once it is `expected`, or after a
    // while as it is: the program's write may still be on its way when the
    // window it closed is gone.
    std::string settled(const std::string& query, const std::string& expected)
    {
        const auto until = std::chrono::steady_clock::now() + willHappenWithin;
        std::string answer = joined(query);
        while (answer != expected && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            answer = joined(query);
        }
        return answer;
    }

    // Clicks an edit, selects what it holds and types `text` over it.
    void typeInto(const std::string& edit, const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(testing::typeInto(*zintu, edit, text));
    }

    // The Invoices grid's Add: the note, the calendar's OK (today), and the
    // new invoice's manager OK'd back to the Project manager.
    void billToToday()
    {
        const std::string note = zintu->waitForBox();
        EXPECT_NE(std::string::npos, note.find("Select the Date")) << note;
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_TRUE(waitForWindowNamed("PelkCalForm")) << zintu->window();
        ASSERT_TRUE(zintu->click("OKButton"));
        ASSERT_TRUE(waitForWindowNamed("BoxPrjInvMgrForm")) << zintu->window();
        ASSERT_NO_FATAL_FAILURE(confirm("BoxPrjInvMgrForm", "BoxProjMgrForm"));
    }

    // OK clicked in the manager; the window under it comes back.
    void confirm(const std::string& manager, const std::string& under)
    {
        ASSERT_TRUE(zintu->press("OKButton")) << manager;
        const std::string back = zintu->waitFor("window", [&](const std::string& a) {
            return a.rfind(under + "|", 0) == 0 || a.find("|QMessageBox") != std::string::npos;
        });
        ASSERT_EQ(under, RemoteProgram::nameOf(back)) << manager << "'s OK: " << zintu->boxes();
    }

    // The question of a Delete answered Yes by Enter.
    void answerYes(const std::string& question, const std::string& under)
    {
        const std::string box = zintu->waitForBox();
        EXPECT_NE(std::string::npos, box.find(question)) << box;
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_TRUE(waitForWindowNamed(under)) << zintu->window();
    }

    // A picker: the search typed and Enter, which picks what it found.
    void pick(const std::string& picker, const std::string& search, const std::string& under)
    {
        ASSERT_TRUE(waitForWindowNamed(picker)) << zintu->window();
        ASSERT_TRUE(zintu->type(search));
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_TRUE(waitForWindowNamed(under)) << zintu->window();
    }

    // Back to the main window from wherever a road ended: a box closed with
    // Enter, a manager or picker with its Cancel.
    void backToMainWindow()
    {
        at.reset();
        for (int step = 0; step < 8; ++step) {
            const std::string window = zintu->window();
            if (window.rfind("MainForm|", 0) == 0 && zintu->ask("state") == "shown 1 modal -") return;
            if (window.find("|QMessageBox") != std::string::npos) zintu->key("Return");
            else if (!zintu->press("CancelButton")) zintu->key("Escape");
            zintu->waitFor("window", [&](const std::string& a) { return a != window; }, willHappenWithin);
        }
        ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
    }

    void openPage(const std::string& caption)
    {
        ASSERT_TRUE(zintu->clickTab("NBTS", caption));
        zintu->waitForText("NBTS", [&](const std::string& t) { return t == caption; });
    }

    void openTab(const std::string& caption)
    {
        ASSERT_TRUE(zintu->clickTab("NBTS", caption));
        zintu->waitFor("text NBTS", [&](const std::string& a) { return a == "text " + caption; });
    }

    // Opens the record shown at `column` as `text` in a grid with Enter.
    void openRecord(const std::string& grid, int column, const std::string& text, const std::string& manager)
    {
        ASSERT_TRUE(clickRowShowing(grid, column, text)) << text << " in " << grid;
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_TRUE(waitForWindowNamed(manager)) << zintu->window();
    }

    // Brings the keyboard to the place of a road, from the main window or
    // from the place the last road ended at.
    void enter(Place place)
    {
        const auto inProjectManager = [](Place p) {
            return p == Place::ProjectTasks || p == Place::ProjectInvoices || p == Place::ProjectPersons;
        };
        const auto inTaskManager = [](Place p) { return p == Place::TaskActions || p == Place::TaskDocuments; };
        const auto inCustomerManager = [](Place p) {
            return p == Place::CustomerProjects || p == Place::CustomerInvoices;
        };
        const bool stay = at.has_value() && ((inProjectManager(*at) && inProjectManager(place)) ||
                                             (inTaskManager(*at) && inTaskManager(place)) ||
                                             (inCustomerManager(*at) && inCustomerManager(place)) || *at == place);
        if (!stay) {
            ASSERT_NO_FATAL_FAILURE(backToMainWindow());
            switch (place) {
            case Place::ProjectsPage: openPage("Projects"); break;
            case Place::CustomersPage: openPage("Customers"); break;
            case Place::ActionsPage: openPage("Actions"); break;
            case Place::ProjectTasks:
            case Place::ProjectInvoices:
            case Place::ProjectPersons:
            case Place::TaskActions:
            case Place::TaskDocuments:
                ASSERT_NO_FATAL_FAILURE(openPage("Projects"));
                ASSERT_NO_FATAL_FAILURE(openRecord("ProjDG", 0, project, "BoxProjMgrForm"));
                if (inTaskManager(place)) {
                    ASSERT_NO_FATAL_FAILURE(openTab("Tasks"));
                    ASSERT_NO_FATAL_FAILURE(openRecord("TaskDG", 6, task, "BoxTaskMgrForm"));
                }
                break;
            case Place::CustomerProjects:
            case Place::CustomerInvoices:
                ASSERT_NO_FATAL_FAILURE(openPage("Customers"));
                ASSERT_NO_FATAL_FAILURE(openRecord("CustDG", 0, customer, "BoxCustMgrForm"));
                break;
            }
        }
        switch (place) {
        case Place::ProjectTasks: openTab("Tasks"); break;
        case Place::ProjectInvoices: openTab("Invoices"); break;
        case Place::ProjectPersons: openTab("Persons on Project"); break;
        case Place::TaskActions: openTab("Actions"); break;
        case Place::TaskDocuments: openTab("Documentation"); break;
        case Place::CustomerProjects: openTab("Projects"); break;
        case Place::CustomerInvoices: openTab("Invoices"); break;
        default: break;
        }
        at = place;
    }

    // The window of a place: where a road comes back to.
    static std::string windowOf(Place place)
    {
        switch (place) {
        case Place::ProjectTasks:
        case Place::ProjectInvoices:
        case Place::ProjectPersons: return "BoxProjMgrForm";
        case Place::TaskActions:
        case Place::TaskDocuments: return "BoxTaskMgrForm";
        case Place::CustomerProjects:
        case Place::CustomerInvoices: return "BoxCustMgrForm";
        default: return "MainForm";
        }
    }

    void drive(const Road& road)
    {
        ASSERT_NO_FATAL_FAILURE(enter(road.place));
        if (road.command.size() == 1) {
            // A letter key on the grid's row.
            const bool onRow = road.rowText.empty() ? clickRow(road.grid, std::max(1, zintu->gridTop(road.grid)))
                                                    : clickRowShowing(road.grid, road.rowColumn, road.rowText);
            ASSERT_TRUE(onRow) << road.rowText << " in " << road.grid << " " << shownAt(road.grid, road.rowColumn)
                               << " " << zintu->window() << " " << zintu->ask("focus");
            ASSERT_TRUE(zintu->key(road.command));
        } else {
            ASSERT_TRUE(zintu->press(road.command)) << road.command;
        }
        road.inWindow();
    }
};

TEST_F(ManagerRoads, AddCopyEditAndDeleteInEveryGridThatOffersThem)
{
    ASSERT_FALSE(project.empty());
    ASSERT_FALSE(task.empty());
    const std::string p = "'" + project + "'";
    const std::string t = "'" + task + "'";
    const std::string main = "MainForm";
    const std::string projectManager = "BoxProjMgrForm";
    const std::string taskManager = "BoxTaskMgrForm";
    const std::string customerManager = "BoxCustMgrForm";
    const std::string taskCount = joined("SELECT COUNT(*) FROM Task WHERE ProjID = " + p);

    // In the Action manager: the description memo replaced, then OK.
    const auto describeAction = [&](const std::string& text, const std::string& under) {
        return [=, this] {
            ASSERT_TRUE(waitForWindowNamed("BoxActionMgrForm")) << zintu->window();
            typeInto("DescMemo", text);
            confirm("BoxActionMgrForm", under);
        };
    };
    const auto question = [&](const std::string& text, const std::string& under) {
        return [=, this] { answerYes(text, under); };
    };

    const std::vector<Road> roads = {
        // The Projects page.
        {"Projects: Add", Place::ProjectsPage, "ProjDG", 0, "", "a",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(projectManager));
             typeInto("ProjProjIDEdit", "ZADD");
             // Entering the empty customer opens its picker.
             ASSERT_TRUE(zintu->click("ProjCustIDEdit"));
             pick("PickCustForm", customer, projectManager);
             zintu->waitForText("ProjCustIDEdit", [&](const std::string& t) { return t == customer; });
             confirm(projectManager, main);
         },
         "SELECT ProjID, CustID FROM Proj WHERE ProjID = 'ZADD'", "ZADD|" + customer},
        {"Projects: Copy", Place::ProjectsPage, "ProjDG", 0, project, "c",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(projectManager));
             typeInto("ProjProjIDEdit", "ZCOPY");
             confirm(projectManager, main);
         },
         "SELECT COUNT(*) FROM Task WHERE ProjID = 'ZCOPY'", taskCount},
        {"Projects: Edit", Place::ProjectsPage, "ProjDG", 0, "ZADD", "e",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(projectManager));
             typeInto("ProjDescriptionEdit", "Road edited");
             confirm(projectManager, main);
         },
         "SELECT Description FROM Proj WHERE ProjID = 'ZADD'", "Road edited"},
        {"Projects: Delete", Place::ProjectsPage, "ProjDG", 0, "ZCOPY", "d", question("Delete Project?", main),
         "SELECT COUNT(*) FROM Proj WHERE ProjID = 'ZCOPY'", "0"},

        // The Customers page.
        {"Customers: Add", Place::CustomersPage, "CustDG", 0, "", "a",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(customerManager));
             typeInto("CustCustIDEdit", "ZCUST");
             confirm(customerManager, main);
         },
         "SELECT CustID FROM Cust WHERE CustID = 'ZCUST'", "ZCUST"},
        {"Customers: Copy", Place::CustomersPage, "CustDG", 0, customer, "c",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(customerManager));
             typeInto("CustCustIDEdit", "ZCUSTCOPY");
             confirm(customerManager, main);
         },
         "SELECT (SELECT COUNT(*) FROM CustAdd WHERE CustID = 'ZCUSTCOPY') = (SELECT COUNT(*) FROM CustAdd WHERE "
         "CustID = '" + customer + "'), COUNT(*) FROM Cust WHERE CustID = 'ZCUSTCOPY'",
         "1|1"},
        {"Customers: Edit", Place::CustomersPage, "CustDG", 0, "ZCUST", "e",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(customerManager));
             typeInto("CustDescriptionEdit", "Road customer");
             confirm(customerManager, main);
         },
         "SELECT Description FROM Cust WHERE CustID = 'ZCUST'", "Road customer"},
        {"Customers: Delete", Place::CustomersPage, "CustDG", 0, "ZCUSTCOPY", "d",
         question("Delete Customer?", main), "SELECT COUNT(*) FROM Cust WHERE CustID = 'ZCUSTCOPY'", "0"},

        // The Actions page: the project and task picked, then the Action manager.
        {"Actions: Add", Place::ActionsPage, "ActivityDG", 0, "", "a",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("PickProjForm")) << zintu->window();
             ASSERT_TRUE(zintu->key("Return"));
             const std::string next = zintu->waitFor("window", [](const std::string& a) {
                 return a.rfind("PickTaskForm|", 0) == 0 || a.rfind("BoxActionMgrForm|", 0) == 0;
             });
             if (next.rfind("PickTaskForm|", 0) == 0) {
                 ASSERT_TRUE(zintu->key("Return"));
             }
             describeAction("Road action", main)();
         },
         "SELECT COUNT(*) FROM Action WHERE Description = 'Road action'", "1"},
        {"Actions: Copy", Place::ActionsPage, "ActivityDG", 8, "Road action", "c",
         describeAction("Road action copy", main),
         "SELECT COUNT(*) FROM Action WHERE Description IN ('Road action', 'Road action copy')", "2"},
        {"Actions: Edit", Place::ActionsPage, "ActivityDG", 8, "Road action", "e",
         describeAction("Road action edited", main),
         "SELECT Description FROM Action WHERE Description LIKE 'Road action%' ORDER BY 1",
         "Road action copy ; Road action edited"},
        {"Actions: Delete", Place::ActionsPage, "ActivityDG", 8, "Road action copy", "d",
         question("Delete Action?", main), "SELECT Description FROM Action WHERE Description LIKE 'Road action%'",
         "Road action edited"},

        // The Project manager's Tasks: Add and Copy open the Task manager in
        // copy mode on a task prepared under the next number.
        {"Project manager, Tasks: Add", Place::ProjectTasks, "TaskDG", 6, "", "a",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(taskManager));
             typeInto("TaskDescriptionEdit", "Road task");
             confirm(taskManager, projectManager);
         },
         "SELECT COUNT(*) FROM Task WHERE Description = 'Road task' AND ProjID = " + p, "1"},
        {"Project manager, Tasks: Copy", Place::ProjectTasks, "TaskDG", 7, "Road task", "c",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(taskManager));
             typeInto("TaskDescriptionEdit", "Road task copy");
             confirm(taskManager, projectManager);
         },
         "SELECT COUNT(*) FROM Task WHERE Description IN ('Road task', 'Road task copy') AND ProjID = " + p, "2"},
        {"Project manager, Tasks: Edit", Place::ProjectTasks, "TaskDG", 7, "Road task", "e",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(taskManager));
             typeInto("TaskDescriptionEdit", "Road task edited");
             confirm(taskManager, projectManager);
         },
         "SELECT Description FROM Task WHERE Description LIKE 'Road task%' AND ProjID = " + p + " ORDER BY 1",
         "Road task copy ; Road task edited"},
        {"Project manager, Tasks: Delete", Place::ProjectTasks, "TaskDG", 7, "Road task copy", "d",
         question("Delete Task?", projectManager),
         "SELECT Description FROM Task WHERE Description LIKE 'Road task%' AND ProjID = " + p, "Road task edited"},

        // The Project manager's Invoices: Add bills the project up to the
        // date the calendar gives.
        {"Project manager, Invoices: Add", Place::ProjectInvoices, "PrjInvDG", 0, "", "PrjInvDGAddSB",
         [&] { billToToday(); },
         "SELECT InvoiceID, DateIssued FROM ProjInv WHERE ProjID = " + p, "0001|" + today},
        {"Project manager, Invoices: Copy", Place::ProjectInvoices, "PrjInvDG", 0, "0001", "c",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxPrjInvMgrForm"));
             typeInto("ProjInvInvoiceIDEdit", "0002");
             confirm("BoxPrjInvMgrForm", projectManager);
         },
         "SELECT InvoiceID FROM ProjInv WHERE ProjID = " + p + " ORDER BY 1", "0001 ; 0002"},
        {"Project manager, Invoices: Edit", Place::ProjectInvoices, "PrjInvDG", 0, "0002", "e",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxPrjInvMgrForm"));
             ASSERT_TRUE(zintu->click("ProjInvPaidChkBx"));
             confirm("BoxPrjInvMgrForm", projectManager);
         },
         "SELECT InvoiceID, Paid FROM ProjInv WHERE ProjID = " + p + " ORDER BY 1", "0001|N ; 0002|Y"},
        {"Project manager, Invoices: Delete", Place::ProjectInvoices, "PrjInvDG", 0, "0002", "d",
         question("Delete Project Invoice?", projectManager),
         "SELECT InvoiceID FROM ProjInv WHERE ProjID = " + p, "0001"},

        // The Project manager's Persons: the person picked on entering the
        // empty field.
        {"Project manager, Persons: Add", Place::ProjectPersons, "ProjPersDG", 0, "", "ProjPersDGAddSB",
         [&] {
             pick("PickPersonForm", "ZP1", "BoxProjPersMgrForm");
             zintu->waitForText("ProjPersPersonIDEdit", [](const std::string& t) { return t == "ZP1"; });
             confirm("BoxProjPersMgrForm", projectManager);
         },
         "SELECT PersonID FROM ProjPers WHERE PersonID LIKE 'ZP%' AND ProjID = " + p, "ZP1"},
        {"Project manager, Persons: Copy", Place::ProjectPersons, "ProjPersDG", 0, "ZP1", "c",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxProjPersMgrForm"));
             typeInto("ProjPersPersonIDEdit", "ZP2");
             confirm("BoxProjPersMgrForm", projectManager);
         },
         "SELECT PersonID FROM ProjPers WHERE PersonID LIKE 'ZP%' AND ProjID = " + p + " ORDER BY 1", "ZP1 ; ZP2"},
        {"Project manager, Persons: Edit", Place::ProjectPersons, "ProjPersDG", 0, "ZP1", "e",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxProjPersMgrForm"));
             typeInto("ProjPersBillingRateEdit", "123.45");
             confirm("BoxProjPersMgrForm", projectManager);
         },
         "SELECT PersonID, BillingRate FROM ProjPers WHERE PersonID = 'ZP1' AND ProjID = " + p, "ZP1|123.45"},
        {"Project manager, Persons: Delete", Place::ProjectPersons, "ProjPersDG", 0, "ZP2", "d",
         question("Delete Project Person Relationship?", projectManager),
         "SELECT PersonID FROM ProjPers WHERE PersonID LIKE 'ZP%' AND ProjID = " + p, "ZP1"},

        // The Task manager's Actions: Copy opens the Action manager in copy
        // mode on an action stamped anew.
        {"Task manager, Actions: Add", Place::TaskActions, "ActionDG", 0, "", "ActionDGAddSB",
         describeAction("Road task action", taskManager),
         "SELECT COUNT(*) FROM Action WHERE Description = 'Road task action' AND TaskID = " + t, "1"},
        {"Task manager, Actions: Copy", Place::TaskActions, "ActionDG", 5, "Road task action", "c",
         describeAction("Road task action copy", taskManager),
         "SELECT COUNT(*) FROM Action WHERE Description LIKE 'Road task action%' AND TaskID = " + t, "2"},
        {"Task manager, Actions: Edit", Place::TaskActions, "ActionDG", 5, "Road task action", "e",
         describeAction("Road task action edited", taskManager),
         "SELECT Description FROM Action WHERE Description LIKE 'Road task action%' ORDER BY 1",
         "Road task action copy ; Road task action edited"},
        {"Task manager, Actions: Delete", Place::TaskActions, "ActionDG", 5, "Road task action copy", "d",
         question("Delete Action?", taskManager),
         "SELECT Description FROM Action WHERE Description LIKE 'Road task action%'", "Road task action edited"},

        // The Task manager's Documentation: Add links the documents picked.
        {"Task manager, Documents: Add", Place::TaskDocuments, "TaskDocDG", 0, "", "TaskDocDGAddSB",
         [&] { pick("PickDwgDocForm", "ZDOC1", taskManager); },
         "SELECT DocID FROM TaskDoc WHERE DocID LIKE 'ZDOC%' AND ProjID = " + p + " AND TaskID = " + t, "ZDOC1"},
        {"Task manager, Documents: Copy", Place::TaskDocuments, "TaskDocDG", 0, "ZDOC1", "c",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxTaskDocMgrForm"));
             typeInto("TaskDocDocIDEdit", "ZDOC2");
             confirm("BoxTaskDocMgrForm", taskManager);
         },
         "SELECT DocID FROM TaskDoc WHERE DocID LIKE 'ZDOC%' AND ProjID = " + p + " AND TaskID = " + t + " ORDER BY 1",
         "ZDOC1 ; ZDOC2"},
        {"Task manager, Documents: Edit", Place::TaskDocuments, "TaskDocDG", 0, "ZDOC2", "e",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxTaskDocMgrForm"));
             confirm("BoxTaskDocMgrForm", taskManager);
         },
         "SELECT DocID FROM TaskDoc WHERE DocID LIKE 'ZDOC%' AND ProjID = " + p + " AND TaskID = " + t + " ORDER BY 1",
         "ZDOC1 ; ZDOC2"},
        {"Task manager, Documents: Delete", Place::TaskDocuments, "TaskDocDG", 0, "ZDOC2", "d",
         question("Delete Task Document Reference?", taskManager),
         "SELECT DocID FROM TaskDoc WHERE DocID LIKE 'ZDOC%'", "ZDOC1"},

        // The Customer manager's Projects: a new one is the customer's.
        {"Customer manager, Projects: Add", Place::CustomerProjects, "ProjDG", 0, "", "a",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(projectManager));
             typeInto("ProjProjIDEdit", "ZCADD");
             // A new project starts without a customer: the person picks it.
             ASSERT_TRUE(zintu->click("ProjCustIDEdit"));
             pick("PickCustForm", customer, projectManager);
             zintu->waitForText("ProjCustIDEdit", [&](const std::string& t) { return t == customer; });
             confirm(projectManager, customerManager);
         },
         "SELECT ProjID, CustID FROM Proj WHERE ProjID = 'ZCADD'", "ZCADD|" + customer},
        {"Customer manager, Projects: Copy", Place::CustomerProjects, "ProjDG", 0, "ZCADD", "c",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(projectManager));
             typeInto("ProjProjIDEdit", "ZCCOPY");
             confirm(projectManager, customerManager);
         },
         "SELECT ProjID, CustID FROM Proj WHERE ProjID LIKE 'ZC%' ORDER BY 1",
         "ZCADD|" + customer + " ; ZCCOPY|" + customer},
        {"Customer manager, Projects: Edit", Place::CustomerProjects, "ProjDG", 0, "ZCADD", "e",
         [&] {
             ASSERT_TRUE(waitForWindowNamed(projectManager));
             typeInto("ProjDescriptionEdit", "Road customer project");
             confirm(projectManager, customerManager);
         },
         "SELECT Description FROM Proj WHERE ProjID = 'ZCADD'", "Road customer project"},
        {"Customer manager, Projects: Delete", Place::CustomerProjects, "ProjDG", 0, "ZCCOPY", "d",
         question("Delete Project?", customerManager), "SELECT ProjID FROM Proj WHERE ProjID LIKE 'ZC%'", "ZCADD"},

        // The Customer manager's Invoices: a new one belongs to the project
        // of the invoice in the grid's first row.
        {"Customer manager, Invoices: Add", Place::CustomerInvoices, "ProjInvDG", 1, "", "a",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxInvoiceMgrForm"));
             typeInto("ProjInvInvoiceIDEdit", "0005");
             confirm("BoxInvoiceMgrForm", customerManager);
         },
         "SELECT InvoiceID FROM ProjInv WHERE ProjID = " + p + " ORDER BY 1", "0001 ; 0005"},
        {"Customer manager, Invoices: Copy", Place::CustomerInvoices, "ProjInvDG", 1, "0001", "c",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxInvoiceMgrForm"));
             typeInto("ProjInvInvoiceIDEdit", "0003");
             confirm("BoxInvoiceMgrForm", customerManager);
         },
         "SELECT InvoiceID FROM ProjInv WHERE ProjID = " + p + " ORDER BY 1", "0001 ; 0003 ; 0005"},
        {"Customer manager, Invoices: Edit", Place::CustomerInvoices, "ProjInvDG", 1, "0003", "e",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("BoxInvoiceMgrForm"));
             ASSERT_TRUE(zintu->click("ProjInvPaidChkBx"));
             confirm("BoxInvoiceMgrForm", customerManager);
         },
         "SELECT InvoiceID, Paid FROM ProjInv WHERE InvoiceID = '0003' AND ProjID = " + p, "0003|Y"},
        {"Customer manager, Invoices: Delete", Place::CustomerInvoices, "ProjInvDG", 1, "0003", "d",
         question("Delete Project Invoice?", customerManager),
         "SELECT InvoiceID FROM ProjInv WHERE ProjID = " + p + " ORDER BY 1", "0001 ; 0005"},

        // A picker's Add: the customer picker of Find on the Customers page.
        {"Customer picker: Add", Place::CustomersPage, "CustDG", 0, "", "f",
         [&] {
             ASSERT_TRUE(waitForWindowNamed("PickCustForm")) << zintu->window();
             ASSERT_TRUE(zintu->press("AddButton"));
             ASSERT_TRUE(waitForWindowNamed(customerManager));
             typeInto("CustCustIDEdit", "ZPICKED");
             ASSERT_TRUE(zintu->press("OKButton"));
         },
         "SELECT CustID FROM Cust WHERE CustID = 'ZPICKED'", "ZPICKED"},
    };

    zintu = start();
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        drive(road);
        if (::testing::Test::HasFatalFailure()) {
            // The next road starts from the main window whatever this one left.
            at.reset();
        }
        EXPECT_EQ(road.expected, settled(road.query, road.expected)) << road.name;
        const std::string window = zintu->window();
        if (RemoteProgram::nameOf(window) != windowOf(road.place)) at.reset();
    }
    backToMainWindow();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// The invoice text of a project invoice left as it was read: a letter
// typed in it and erased, then OK clicked, while another user billed the
// invoice again. The invoice keeps that billing's text beside its amount.
TEST_F(ManagerRoads, AnInvoiceTextLeftAsReadKeepsAnotherUsersBilling)
{
    ASSERT_FALSE(project.empty());
    const std::string p = "'" + project + "'";
    zintu = start();
    // The project billed by the person: invoice 0001 with its text.
    ASSERT_NO_FATAL_FAILURE(enter(Place::ProjectInvoices));
    ASSERT_TRUE(zintu->press("PrjInvDGAddSB"));
    ASSERT_NO_FATAL_FAILURE(billToToday());
    const std::string invoice = "SELECT Amount FROM ProjInv WHERE InvoiceID = '0001' AND ProjID = " + p +
                                " UNION ALL SELECT LineNumber || ' ' || Text FROM PIText WHERE InvoiceID = '0001' "
                                "AND ProjID = " + p;
    ASSERT_NE("", joined(invoice));

    // Opened again; meanwhile another user bills it again.
    ASSERT_TRUE(clickRowShowing("PrjInvDG", 0, "0001")) << shownAt("PrjInvDG", 0);
    ASSERT_TRUE(zintu->key("e"));
    ASSERT_TRUE(waitForWindowNamed("BoxPrjInvMgrForm")) << zintu->window();
    zintu->waitForText("DescMemo", [](const std::string& t) { return !t.empty(); });
    writeAsAnotherUser(database, "UPDATE ProjInv SET Amount = 12345.67 WHERE InvoiceID = '0001' AND ProjID = " + p);
    writeAsAnotherUser(database, "DELETE FROM PIText WHERE InvoiceID = '0001' AND ProjID = " + p);
    writeAsAnotherUser(database, "INSERT INTO PIText (ProjID, InvoiceID, LineNumber, Text) VALUES (" + p +
                                     ", '0001', '0001', 'Billed again:;Total 12,345.67')");
    const std::string billedAgain = "12345.67 ; 0001 Billed again:;Total 12,345.67";
    ASSERT_EQ(billedAgain, joined(invoice));

    // A letter typed at the end of the text and erased, then OK by the mouse.
    const std::string shown = zintu->text("DescMemo");
    ASSERT_TRUE(zintu->click("DescMemo"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("DescMemo|", 0) == 0; }, willHappenWithin);
    ASSERT_TRUE(zintu->key("Ctrl+End"));
    ASSERT_TRUE(zintu->type("x"));
    zintu->waitForText("DescMemo", [&](const std::string& t) { return t != shown; });
    ASSERT_TRUE(zintu->key("Backspace"));
    ASSERT_EQ(shown, zintu->waitForText("DescMemo", [&](const std::string& t) { return t == shown; }));
    ASSERT_TRUE(zintu->click("DAOKButton"));
    const std::string back = zintu->waitFor("window", [](const std::string& a) {
        return a.rfind("BoxProjMgrForm|", 0) == 0 || a.find("|QMessageBox") != std::string::npos;
    });
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(back)) << zintu->boxes();
    EXPECT_EQ(billedAgain, joined(invoice));

    backToMainWindow();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// OK after the box that refuses a save because another user changed the
// record meanwhile: in the Project manager and the Task manager, whose
// child grids (Tasks, Actions) open their current row on OK while they have
// the keyboard, the keyboard stays where the person left it, so that OK
// clicked again, or Enter pressed again, ends the dialog as OK did before
// the box, keeping the other user's lines.
TEST_F(ManagerRoads, OKAfterTheChangedMeanwhileBoxEndsTheDialog)
{
    ASSERT_FALSE(project.empty());
    ASSERT_FALSE(task.empty());
    const std::string p = "'" + project + "'";
    const std::string t = "'" + task + "'";
    struct Row {
        const char* name;
        Place place;
        std::string manager;
        std::string under;
        std::string otherUser;
        const char* noun;
        bool byMouse;
        std::string lines;  // the memo's lines afterwards
        std::string expected;
    };
    const Row table[] = {
        {"Project manager, OK clicked", Place::ProjectTasks, "BoxProjMgrForm", "MainForm",
         "DELETE FROM ProjDesc WHERE ProjID = " + p + "; INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES (" + p +
             ", '0001', 'Theirs one')",
         "project", true, "SELECT Text FROM ProjDesc WHERE ProjID = " + p, "Theirs one"},
        {"Project manager, Enter", Place::ProjectTasks, "BoxProjMgrForm", "MainForm",
         "DELETE FROM ProjDesc WHERE ProjID = " + p + "; INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES (" + p +
             ", '0001', 'Theirs two')",
         "project", false, "SELECT Text FROM ProjDesc WHERE ProjID = " + p, "Theirs two"},
        {"Task manager, OK clicked", Place::TaskActions, "BoxTaskMgrForm", "BoxProjMgrForm",
         "DELETE FROM TaskDesc WHERE ProjID = " + p + " AND TaskID = " + t +
             "; INSERT INTO TaskDesc (ProjID, TaskID, LineNumber, Text) VALUES (" + p + ", " + t +
             ", '0001', 'Theirs one')",
         "task", true, "SELECT Text FROM TaskDesc WHERE ProjID = " + p + " AND TaskID = " + t, "Theirs one"},
        {"Task manager, Enter", Place::TaskActions, "BoxTaskMgrForm", "BoxProjMgrForm",
         "DELETE FROM TaskDesc WHERE ProjID = " + p + " AND TaskID = " + t +
             "; INSERT INTO TaskDesc (ProjID, TaskID, LineNumber, Text) VALUES (" + p + ", " + t +
             ", '0001', 'Theirs two')",
         "task", false, "SELECT Text FROM TaskDesc WHERE ProjID = " + p + " AND TaskID = " + t, "Theirs two"},
    };
    zintu = start();
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        at.reset();
        ASSERT_NO_FATAL_FAILURE(enter(row.place));
        writeAsAnotherUser(database, row.otherUser);
        // The description memo changed by the person too.
        ASSERT_TRUE(zintu->click("DescMemo"));
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("DescMemo|", 0) == 0; }, willHappenWithin);
        ASSERT_TRUE(zintu->key("Ctrl+End"));
        ASSERT_TRUE(zintu->type(" mine"));
        ASSERT_TRUE(zintu->click("DAOKButton"));
        const std::string box = zintu->waitForBox();
        EXPECT_NE(std::string::npos, box.find(std::string("Another user changed this ") + row.noun)) << box;
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_TRUE(waitForWindowNamed(row.manager)) << zintu->window();
        if (row.byMouse)
            ASSERT_TRUE(zintu->click("DAOKButton"));
        else
            ASSERT_TRUE(zintu->key("Return"));
        const std::string next = zintu->waitFor("window", [&](const std::string& a) {
            return RemoteProgram::nameOf(a) != row.manager;
        });
        EXPECT_EQ(row.under, RemoteProgram::nameOf(next)) << zintu->boxes();
        EXPECT_EQ(row.expected, settled(row.lines, row.expected));
    }
    backToMainWindow();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// Alt with a letter, a digit and a sign typed into the Project manager's
// description memo, among letters typed plainly: the Alt keys type nothing,
// and OK stores the memo as the plain letters left it.
TEST_F(ManagerRoads, AltWithALetterTypesNothingInAMemo)
{
    ASSERT_FALSE(project.empty());
    zintu = start();
    ASSERT_NO_FATAL_FAILURE(enter(Place::ProjectTasks));
    ASSERT_TRUE(zintu->click("DescMemo"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("DescMemo|", 0) == 0; }, willHappenWithin);
    ASSERT_TRUE(zintu->key("Ctrl+a"));
    ASSERT_TRUE(zintu->type("Road"));
    for (const char* key : {"Alt+q", "Alt+5", "Alt+-", "Shift+Alt+z"}) ASSERT_TRUE(zintu->key(key)) << key;
    ASSERT_TRUE(zintu->type(" memo"));
    EXPECT_EQ("Road memo", zintu->waitForText("DescMemo", [](const std::string& t) { return t.size() >= 9; }));
    ASSERT_NO_FATAL_FAILURE(confirm("BoxProjMgrForm", "MainForm"));
    at.reset();
    EXPECT_EQ("Road memo", settled("SELECT Text FROM ProjDesc WHERE ProjID = '" + project + "' ORDER BY LineNumber",
                                   "Road memo"));
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// The Customer invoice manager shows an invoice's amount but not its text,
// which the amount is the total of: an amount typed while another user
// changed the text is refused, and the box names the text as what changed.
TEST_F(ManagerRoads, TheCustomerInvoiceManagerNamesTheTextAnotherUserChanged)
{
    ASSERT_FALSE(project.empty());
    const std::string p = "'" + project + "'";
    writeAsAnotherUser(database, "INSERT INTO ProjInv (ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid) VALUES (" +
                                     p + ", '0001', '" + today + "', '" + today + "', 90, 'N')");
    writeAsAnotherUser(database, "INSERT INTO PIText (ProjID, InvoiceID, LineNumber, Text) VALUES (" + p +
                                     ", '0001', '0001', 'Total 90.00')");
    zintu = start();
    ASSERT_NO_FATAL_FAILURE(enter(Place::CustomerInvoices));
    ASSERT_TRUE(clickRowShowing("ProjInvDG", 1, "0001")) << shownAt("ProjInvDG", 1);
    ASSERT_TRUE(zintu->key("e"));
    ASSERT_TRUE(waitForWindowNamed("BoxInvoiceMgrForm")) << zintu->window();
    writeAsAnotherUser(database, "UPDATE PIText SET Text = 'Total 95.00' WHERE InvoiceID = '0001' AND ProjID = " + p);
    ASSERT_NO_FATAL_FAILURE(typeInto("ProjInvAmountEdit", "95"));
    ASSERT_TRUE(zintu->click("DAOKButton"));
    const std::string box = zintu->waitForBox();
    EXPECT_NE(std::string::npos,
              box.find("Another user changed this project invoice since you opened it (its invoice text, which this "
                       "form does not show). Nothing was stored."))
        << box;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(waitForWindowNamed("BoxInvoiceMgrForm")) << zintu->window();
    ASSERT_TRUE(zintu->click("DAOKButton"));
    ASSERT_TRUE(waitForWindowNamed("BoxCustMgrForm")) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("90.0 ; Total 95.00",
              joined("SELECT Amount FROM ProjInv WHERE InvoiceID = '0001' AND ProjID = " + p +
                     " UNION ALL SELECT Text FROM PIText WHERE InvoiceID = '0001' AND ProjID = " + p));

    backToMainWindow();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
