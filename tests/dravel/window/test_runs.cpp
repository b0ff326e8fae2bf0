/*
 * Drives the main window's table commands (rebuild, create, export, import, restructure) through
 * its buttons and menu actions. Every dialog a run will show is scripted with the fixture's
 * `dialogs` expectations before the click and checked with verifyDone after it. RunTest adds hooks
 * on the gauge's valueChanged signal, which advances GaugeStepsPerTable steps per table, so a test
 * can inspect or act on the window in the middle of a run. It also adds a shared check that the
 * window has returned to idle. Abort is pressed from these hooks, from zero-interval timers or
 * from the list model's dataChanged, each of which fires while the run processes window events.
 * WaitTest keeps a second connection in a read transaction so a restructure must wait, and bounds
 * each such run with RunBound so a wait that never ends cannot hang the test.
 */
#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "support/held_commit.h"
#include "support/paced_helpers.h"
#include "support/small_page_cache.h"
#include "support/wait_bound.h"
#include "window_fixture.h"

namespace zintu::dravel {
namespace {

namespace fs = std::filesystem;
using platform::BoxKind;

// Fixture with the run-time hooks and the idle check used by the run tests below.
class RunTest : public WindowTest {
protected:
    // Calls `each` with the window as it stands after each table's work.
    void duringRun(std::function<void(int processed)> each)
    {
        // The window is the connection's context, so the hook goes away with the window. A value
        // that is a positive multiple of GaugeStepsPerTable tells how many tables are done: with N
        // steps per table, a value of 2N reports 2. Values between the multiples, moved within a
        // large table, are ignored.
        QObject::connect(window->Gauge, &QProgressBar::valueChanged, window.get(), [each](int value) {
            if (value > 0 && value % TMainForm::GaugeStepsPerTable == 0) each(value / TMainForm::GaugeStepsPerTable);
        });
    }
    // Records the position label as each table's work ends.
    void recordLabelsDuringRun()
    {
        // Labels are pushed in gauge order, so a test can compare them with the list order of the
        // tables worked.
        duringRun([this](int) { labelsSeen_.push_back(window->LocationLabel->text()); });
    }
    // Filled by recordLabelsDuringRun; tests clear it before each run they check.
    std::vector<QString> labelsSeen_;

    // Checks every sign that the run has ended: the Idle flag, no running loop, gauge and Abort
    // hidden, the controls disabled during a run enabled again, and no dialog busy.
    void expectIdleAfterRun()
    {
        EXPECT_TRUE(window->Idle);
        EXPECT_FALSE(window->running());
        EXPECT_FALSE(window->Gauge->isVisible());
        EXPECT_FALSE(window->AbortButton->isVisible());
        EXPECT_TRUE(window->CreateButton->isEnabled());
        EXPECT_TRUE(window->ExportData1->isEnabled());
        EXPECT_TRUE(window->DG->isEnabled());
        EXPECT_FALSE(dialogs.busy());
        // The label no longer names the work nor a wait: it shows the
        // table's position (empty when no run began).
        const QString label = window->LocationLabel->text();
        // For instance, with the grid's current row 3 and 23 rows in the model, the only non-empty
        // text accepted is "Table 3 of 23".
        EXPECT_TRUE(label.isEmpty() ||
                    label == QString("Table %1 of %2").arg(window->currentGridRow()).arg(window->Model->rowCount()))
            << label.toStdString();
        // During a wait the tooltip carries WaitingHint; by the end it must be cleared.
        EXPECT_TRUE(window->LocationLabel->toolTip().isEmpty()) << window->LocationLabel->toolTip().toStdString();
    }
};


// Runs the commands in turn on one window, so later cases build on earlier ones: export writes
// Cust.exp, its check then empties Cust, and the import case brings the two rows back from that
// file.
TEST_F(RunTest, EachCommandWorksOnTheSelectedTablesInListOrder)
{
    setPassword();
    // Table numbers; other tests in this file use 5, 10 and 12 as Cust, Person and Proj.
    createTables({5, 10, 12});
    // The comma and the quotes in the description test that export and import keep such text
    // intact across the round trip.
    execute("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme, \"the\" company'), ('BETA', 'Beta')");
    // Removes table 10's index files, so the rebuild case can show them restored through Person's
    // mark in column 4.
    TableOperations(dataDirectory).DeleteIndexFiles(10);
    openWindow();
    recordLabelsDuringRun();

    // Each case gives the command's trigger, the tables to select, the closing message, the
    // per-table labels expected in order, and a check on the result.
    struct Case {
        const char* name;
        std::function<void()> start;
        std::vector<const char*> select;
        bool password;
        const char* complete;
        std::vector<QString> labels;
        std::function<void()> check;
    };
    // Selections are made out of list order (Person before Cust, Task before ActType), while the
    // expected labels follow the list. A run therefore walks tables in list order, not in the
    // order they were clicked.
    const Case cases[] = {
        {"rebuild", [this] { window->RebuildButton->click(); }, {"Person", "Cust"}, false,
         "Rebuild Process Complete.", {"Rebuilding Cust", "Rebuilding Person"},
         [this] {
             // After the rebuild Person's mark in column 4 is set again, and its count is 0 since
             // the table holds no rows.
             EXPECT_TRUE(mark(rowOf("Person"), 4));
             EXPECT_EQ("0", text(rowOf("Person"), 5));
         }},
        {"create", [this] { window->CreateRecreateTables1->trigger(); }, {"Task", "ActType"}, true,
         "Table Creation Process Complete.", {"Creating ActType", "Creating Task"},
         [this] {
             // Create marks Task in column 3 and ActType in column 4, and the new Task holds no
             // rows.
             EXPECT_TRUE(mark(rowOf("Task"), 3));
             EXPECT_TRUE(mark(rowOf("ActType"), 4));
             EXPECT_EQ("0", text(rowOf("Task"), 5));
         }},
        {"export", [this] { window->ExportButton->click(); }, {"Cust"}, false, "Data Export Process Complete.",
         {"Exporting Cust"},
         [this] {
             // The export file appears in the data directory under the table's name. Emptying Cust
             // afterwards lets the import case prove it reads the rows back from that file.
             EXPECT_TRUE(fs::exists(dataDirectory + "Cust.exp"));
             execute("DELETE FROM Cust");
         }},
        {"import", [this] { window->ImportData1->trigger(); }, {"Cust"}, false, "Data Import Process Complete.",
         {"Importing Cust"},
         [this] {
             // Both rows come back from Cust.exp: the list shows 2 and the table holds 2.
             EXPECT_EQ("2", text(rowOf("Cust"), 5));
             EXPECT_EQ(2u, rows("Cust", "CustID").size());
         }},
        {"restructure", [this] { window->RestructureButton->click(); }, {"Cust", "Proj"}, false,
         "Table Restructure Process Complete.", {"Restructuring Cust", "Restructuring Proj"},
         [this] { EXPECT_EQ(2u, rows("Cust", "CustID").size()); }},
    };
    // Clears the previous case's selection so each run sees only its own tables.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->UnselectAllSB->click();
        select(c.select);
        labelsSeen_.clear();
        // Create is the first case with a confirmation, so it alone expects the password dialog.
        if (c.name == std::string("create")) {
            dialogs.expectConfirm(300, 120, "Create/Recreate the selected tables?", true);
            dialogs.expectDialog("Enter Password", typePassword("abcdefgh"));
        }
        if (c.name == std::string("restructure"))  // the password holds for the rest of the run
            dialogs.expectConfirm(300, 120, "Restructure the selected tables?", true);
        // The closing message is expected after any confirmation and password dialogs; verifyDone
        // fails if an expected dialog did not appear.
        dialogs.expectInfo(100, 100, c.complete);
        c.start();
        dialogs.verifyDone();
        EXPECT_EQ(c.labels, labelsSeen_);
        // After the run the label is back in its position form, with the grid's 23 rows as the
        // total.
        EXPECT_EQ(QString("Table %1 of 23").arg(window->currentGridRow()), window->LocationLabel->text());
        expectIdleAfterRun();
        c.check();
    }
}

// With nothing selected, every command still completes. A confirmation and the password come first
// where the command needs them, then a "No Tables Selected!" notice, then the usual closing
// message.
TEST_F(RunTest, NoSelectionSaysSoAndEndsComplete)
{
    setPassword();
    openWindow();
    struct Case {
        const char* name;
        std::function<void()> start;
        const char* confirmation;
        const char* complete;
    };
    const Case cases[] = {
        {"rebuild", [this] { window->RebuildIndexes1->trigger(); }, nullptr, "Rebuild Process Complete."},
        {"create", [this] { window->CreateButton->click(); }, "Create/Recreate the selected tables?",
         "Table Creation Process Complete."},
        {"export", [this] { window->ExportData1->trigger(); }, nullptr, "Data Export Process Complete."},
        {"import", [this] { window->ImportButton->click(); }, nullptr, "Data Import Process Complete."},
        {"restructure", [this] { window->Restructure1->trigger(); }, "Restructure the selected tables?",
         "Table Restructure Process Complete."},
    };
    // The grant from the first confirmed command (create) holds for the window's life, so
    // restructure is not asked for the password again.
    bool passwordAsked = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.confirmation) {
            dialogs.expectConfirm(300, 120, c.confirmation, true);
            if (!passwordAsked) dialogs.expectDialog("Enter Password", typePassword(kPassword));
            passwordAsked = true;
        }
        dialogs.expectInfo(300, 200, "No Tables Selected!");
        dialogs.expectInfo(100, 100, c.complete);
        c.start();
        dialogs.verifyDone();
        expectIdleAfterRun();
    }
}

// Walks the password gate on one window in order: declining, cancelling, a wrong and then a right
// entry, and reuse of the grant.
TEST_F(RunTest, ThePasswordGuardsCreateAndRestructureOncePerProgramRun)
{
    setPassword();
    openWindow();
    select({"Cust"});

    // No to the question: nothing more.
    dialogs.expectConfirm(300, 120, "Create/Recreate the selected tables?", false);
    window->CreateButton->click();
    dialogs.verifyDone();
    // Declining the question ends the command before any other dialog.
    EXPECT_EQ(0, dialogs.dialogsShown());

    // Cancel at the password: no message, nothing created.
    dialogs.expectConfirm(300, 120, "Create/Recreate the selected tables?", true);
    dialogs.expectDialog("Enter Password", cancelPassword());
    window->CreateButton->click();
    dialogs.verifyDone();
    // Cancelling at the password leaves Cust unmarked in column 3 and shows no closing message.
    EXPECT_FALSE(mark(rowOf("Cust"), 3));

    // Asked again, empty; a wrong entry stays in the open dialog.
    dialogs.expectConfirm(300, 120, "Restructure the selected tables?", true);
    // The dialog stays open after a wrong entry, so both tries happen inside this one handler; the
    // returned result is what the window reads.
    dialogs.expectDialog("Enter Password", [](QDialog& dialog) {
        auto& form = static_cast<TPasswordForm&>(dialog);
        EXPECT_TRUE(form.PasswordEdit->text().isEmpty());
        // Typing "abcdefgx" shows as "ABCDEFGX" below, so the edit upper-cases its input; the
        // mixed-case right entry is then accepted as well.
        QTest::keyClicks(form.PasswordEdit, "abcdefgx");
        form.OKButton->click();
        EXPECT_TRUE(dialog.isVisible()) << "a wrong entry leaves the dialog open";
        EXPECT_EQ("ABCDEFGX", form.PasswordEdit->text());
        EXPECT_EQ(QLineEdit::Password, form.PasswordEdit->echoMode());
        form.PasswordEdit->clear();
        QTest::keyClicks(form.PasswordEdit, "AbCdEfGh");
        form.OKButton->click();
        return dialog.result();
    });
    // Expected in the order dialogs appear: the error comes during the handler's first OK, before
    // the closing message.
    dialogs.expectError(335, 100, "Invalid Password");
    dialogs.expectInfo(100, 100, "Table Restructure Process Complete.");
    window->RestructureButton->click();
    dialogs.verifyDone();
    // The form keeps the grant after its dialog has closed.
    EXPECT_TRUE(window->PasswordForm->Granted());

    // Accepted once: the next Create goes on without the dialog.
    dialogs.expectConfirm(300, 120, "Create/Recreate the selected tables?", true);
    dialogs.expectInfo(100, 100, "Table Creation Process Complete.");
    window->CreateButton->click();
    dialogs.verifyDone();
    EXPECT_TRUE(mark(rowOf("Cust"), 3));
}

// With no setPassword call there is nothing to check an entry against, so create stops with an
// error telling how to set a password, and it creates nothing.
TEST_F(RunTest, WithoutAPasswordSetCreateTellsHowToSetOne)
{
    openWindow();
    select({"Cust"});
    dialogs.expectConfirm(300, 120, "Create/Recreate the selected tables?", true);
    dialogs.expectError(100, 100, "No maintenance password is set.\r\nSet one with the command: scripts/run.sh --set-password");
    window->CreateButton->click();
    dialogs.verifyDone();
    EXPECT_FALSE(mark(rowOf("Cust"), 3));
    expectIdleAfterRun();
}

// All, given once, answers the recreate question for every later table of the same run; the next
// run asks for each table again.
TEST_F(RunTest, AllAnswersEveryLaterQuestionOfThatRunOnly)
{
    setPassword();
    createTables({5, 10, 12});
    // Person and Proj get a row each, so their emptiness after the first run proves they were
    // recreated without a question.
    execute("INSERT INTO Person (PersonID, Name) VALUES ('JOE', 'Joe')");
    execute("INSERT INTO Proj (ProjID, Description) VALUES ('P1', 'One')");
    openWindow();
    select({"Cust", "Person", "Proj"});
    auto question = [](const char* name, const char* description) {
        return std::string("Table ") + name + " (" + description +
               ") already exists!  Recreate it and erase existing data in this table?";
    };

    dialogs.expectConfirm(300, 120, "Create/Recreate the selected tables?", true);
    dialogs.expectDialog("Enter Password", typePassword(kPassword));
    // Only Cust's question is expected; a question for Person or Proj would be an unexpected
    // dialog for verifyDone.
    dialogs.expectYesNoAll(200, 134, question("Cust", "Customer"), platform::YesNoAll::All);
    dialogs.expectInfo(100, 100, "Table Creation Process Complete.");
    window->CreateButton->click();
    dialogs.verifyDone();
    EXPECT_TRUE(rows("Person", "PersonID").empty());
    EXPECT_TRUE(rows("Proj", "ProjID").empty());

    // A fresh row in Proj lets the No answer below be seen as that row surviving.
    execute("INSERT INTO Proj (ProjID, Description) VALUES ('P2', 'Two')");
    dialogs.expectConfirm(300, 120, "Create/Recreate the selected tables?", true);
    dialogs.expectYesNoAll(200, 134, question("Cust", "Customer"), platform::YesNoAll::Yes);
    dialogs.expectYesNoAll(200, 134, question("Person", "Person"), platform::YesNoAll::Yes);
    dialogs.expectYesNoAll(200, 134, question("Proj", "Project"), platform::YesNoAll::No);
    dialogs.expectInfo(100, 100, "Table Creation Process Complete.");
    window->CreateButton->click();
    dialogs.verifyDone();
    EXPECT_EQ(1u, rows("Proj", "ProjID").size()) << "No kept that table's rows";
}

// Exports three tables and presses Abort after the first. Yes stops the run before Person; No lets
// it finish all three.
TEST_F(RunTest, AbortStopsBeforeTheNextTableAndNoGoesOn)
{
    createTables({5, 10, 12});
    openWindow();
    struct Case {
        const char* name;
        bool answer;
        std::vector<bool> exported;  // Cust, Person, Proj
        const char* end;
        int endX;
    };
    const Case cases[] = {
        {"yes", true, {true, false, false}, "Data Export Process was Aborted!", 300},
        {"no", false, {true, true, true}, "Data Export Process Complete.", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's export files so the existence checks reflect only this run.
        for (const char* file : {"Cust.exp", "Person.exp", "Proj.exp"}) fs::remove(dataDirectory + file);
        window->UnselectAllSB->click();
        select({"Proj", "Person", "Cust"});
        // The connection sits in a shared_ptr that the lambda captures by value, so the lambda can
        // disconnect itself on its first match and does not run again on later gauge steps.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window->Gauge, &QProgressBar::valueChanged, window.get(), [&, connection](int value) {
            // With list order Cust, Person, Proj, a value equal to GaugeStepsPerTable means Cust
            // alone is done.
            if (value != TMainForm::GaugeStepsPerTable) return;  // the first table is done
            QObject::disconnect(*connection);
            // What a person sees during the run, then the press of Abort.
            EXPECT_TRUE(window->AbortButton->isVisible());
            EXPECT_TRUE(window->AbortButton->isEnabled());
            EXPECT_FALSE(window->ExportButton->isEnabled());
            EXPECT_FALSE(window->SelectAllSB->isEnabled());
            EXPECT_FALSE(window->DG->isEnabled());
            EXPECT_FALSE(window->Exit1->isEnabled());
            EXPECT_FALSE(window->CreateRecreateTables1->isEnabled());
            EXPECT_TRUE(window->About1->isEnabled());
            EXPECT_TRUE(dialogs.busy());
            screenshot(*window, "during_run");
            // close() returns false while the run is active.
            EXPECT_FALSE(window->close()) << "the window stays while its run goes on";
            // Any box this call showed would be an unexpected dialog for verifyDone.
            window->RunCommand(Command::Rebuild);  // refused: no box, no nested run
            window->AbortButton->click();
            // The Abort question has already been answered inside click(), yet the controls stay
            // disabled until the run loop itself returns.
            EXPECT_FALSE(window->ExportButton->isEnabled()) << "controls return when the loop has ended";
        });
        dialogs.expectConfirm(300, 100, "Abort Data Export process?", c.answer);
        // The end message sits at x 300 when aborted and at x 100 when complete.
        dialogs.expectInfo(c.endX, 100, c.end);
        window->ExportButton->click();
        dialogs.verifyDone();
        EXPECT_EQ(c.exported[0], fs::exists(dataDirectory + "Cust.exp"));
        EXPECT_EQ(c.exported[1], fs::exists(dataDirectory + "Person.exp"));
        EXPECT_EQ(c.exported[2], fs::exists(dataDirectory + "Proj.exp"));
        expectIdleAfterRun();
        EXPECT_TRUE(window->isVisible());
    }
}

// Abort pressed in the middle of a large table's work: the question comes
// at once, in the work's poll, with the work standing where it is (its lock
// still held: nothing was rolled back before it). No goes on from there:
// the gauge never falls back and the run ends complete. Yes leaves the table
// as it was.
TEST_F(RunTest, AbortAsksWithTheWorkStandingAndNoGoesOnFromThere)
{
    setPassword();
    createTables({3});
    // Fills Action with 20000 rows so one table's work spans many gauge steps.
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, Description) "
            "SELECT 'P' || (i % 97), 'T' || (i % 7), printf('%016d', i), 'E' || (i % 13), "
            "'2026' || printf('%04d', i % 1200), printf('%04d', i % 2400), 'Action number ' || i FROM n");
    const auto before = rows("Action", "ActionID");
    openWindow();
    platform::Database third(dataDirectory, platform::Database::OpenMode::Existing);
    // With a zero busy timeout this connection fails at once on a lock. A read during the Abort
    // question therefore shows whether the work still holds its lock.
    third.setBusyTimeout(0);
    struct Case {
        const char* name;
        QPushButton* button;
        const char* confirmation;
        const char* question;
        bool abort;
        const char* end;
    };
    const Case cases[] = {
        {"rebuild, no", window->RebuildButton, nullptr, "Abort Index Rebuild process?", false,
         "Rebuild Process Complete."},
        {"rebuild, yes", window->RebuildButton, nullptr, "Abort Index Rebuild process?", true,
         "Rebuild Process was Aborted!\r\nTable Action was left as it was."},
        {"restructure, no", window->RestructureButton, "Restructure the selected tables?",
         "Abort Table Create process?", false, "Table Restructure Process Complete."},
        {"restructure, yes", window->RestructureButton, "Restructure the selected tables?",
         "Abort Table Create process?", true, "Table Restructure Process was Aborted!\r\nTable Action was left as it was."},
    };
    bool passwordGiven = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->UnselectAllSB->click();
        select({"Action"});
        // Every gauge value in order; it must stay sorted, so a restart of the work would show as
        // a fall.
        std::vector<int> gauge;
        bool pressed = false;
        bool asked = false;
        bool thirdRefused = false;
        const QMetaObject::Connection watching =
            QObject::connect(window->Gauge, &QProgressBar::valueChanged, window.get(), [&](int value) {
                gauge.push_back(value);
                // Presses once, only after the gauge has passed 150 and before the table's end, so
                // the press lands within the work.
                if (pressed || value <= 150 || value >= TMainForm::GaugeStepsPerTable) return;
                pressed = true;
                // The press comes in inside the work's poll, as one the
                // window's events take there does, however fast the work runs.
                dialogs.whileAsked = [&] {
                    asked = true;
                    try {
                        third.rowCount("Action");
                    } catch (const platform::DbError& error) {
                        thirdRefused = error.kind() == platform::DbErrorKind::Busy;
                    }
                };
                // The click arrives inside the gauge signal raised from the work's poll, so the
                // question opens while the work is mid-table.
                window->AbortButton->click();
            });
        if (c.confirmation) {
            dialogs.expectConfirm(300, 120, c.confirmation, true);
            // std::exchange returns the old value and sets it to true, so the password dialog is
            // expected only in the first restructure case; later cases reuse the grant.
            if (!std::exchange(passwordGiven, true)) dialogs.expectDialog("Enter Password", typePassword(kPassword));
        }
        dialogs.expectConfirm(300, 100, c.question, c.abort);
        // As elsewhere, the aborted message sits at x 300 and the complete one at x 100.
        dialogs.expectInfo(c.abort ? 300 : 100, 100, c.end);
        {
            // The work stands at each of its steps until it has been polled:
            // the gauge moves within the table however fast it runs.
            const zintu::testing::PacedHelpers paced;
            // Pacing is scoped to the click alone, so it ends with the run.
            c.button->click();
        }
        dialogs.verifyDone();
        QObject::disconnect(watching);
        EXPECT_TRUE(pressed) << "the gauge never moved within the table";
        EXPECT_TRUE(asked);
        EXPECT_TRUE(thirdRefused) << "the work was rolled back before the question";
        EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end())) << "the work began again";
        // Only a run that went on reaches the table's end; an aborted one stops short of
        // GaugeStepsPerTable.
        if (!c.abort) {
            EXPECT_EQ(TMainForm::GaugeStepsPerTable, gauge.back());
        }
        // Both outcomes keep Action's rows: going on ends with the same rows, and Yes leaves the
        // table untouched.
        EXPECT_EQ(before, rows("Action", "ActionID"));
        platform::Database database(dataDirectory, platform::Database::OpenMode::Existing);
        // Every index view in Action's schema must exist after each case, whether the work
        // finished or was aborted.
        for (const auto& index : schema::table(schema::TableId::Action).indexes())
            EXPECT_TRUE(database.indexPresent(index.view)) << index.name;
        expectIdleAfterRun();
    }
}

// Abort answered Yes while the table's commit is already under way: the
// work cannot be stopped any more and ends whole. The box says so, and the
// list shows the table as the work left it; with a selected table after it,
// the run stops there and says the one before was completed.
TEST_F(RunTest, AbortAnsweredAsTheCommitLandsSaysTheWorkWasCompleted)
{
    setPassword();
    createTables({5, 10, 12});
    // Five Person rows are exported to Person.exp and then three are deleted. The table holds 2
    // rows while the file holds 5, so the import case shows the file's count.
    execute("INSERT INTO Person (PersonID, Name) VALUES ('P1', 'One'), ('P2', 'Two'), ('P3', 'Three'), "
            "('P4', 'Four'), ('P5', 'Five')");
    {
        TTableNode person;
        person.tableNumber = 10;
        TableOperations(dataDirectory).ExportTable(person);
    }
    execute("DELETE FROM Person WHERE PersonID > 'P2'");
    // Clearing Person's indexes makes its mark in column 4 false, as the ASSERT checks; each case
    // must set it again.
    TableOperations(dataDirectory).DeleteIndexFiles(10);
    openWindow();
    ASSERT_FALSE(mark(rowOf("Person"), 4));
    // Stops the next armed commit from finishing until release(), which leaves time for the press
    // to arrive during the commit.
    testing::HeldCommit held;
    struct Case {
        const char* name;
        QPushButton* button;
        const char* confirmation;
        std::vector<const char*> select;
        const char* question;
        const char* end;
        const char* records;  // Person's record count in the list after
        std::size_t rows;     // Person's rows in the table after
    };
    // The cases run in order on the same table: rebuild keeps 2 rows, import loads the file's 5,
    // restructure keeps those 5, create empties the table to 0, and the last import loads 5 again
    // with Proj after it.
    const Case cases[] = {
        {"rebuild", window->RebuildButton, nullptr, {"Person"}, "Abort Index Rebuild process?",
         "Rebuild Process was completed before it could be aborted.\r\nTable Person holds the whole work.", "2", 2},
        {"import", window->ImportButton, nullptr, {"Person"}, "Abort Data Import process?",
         "Data Import Process was completed before it could be aborted.\r\nTable Person holds the whole work.", "5",
         5},
        {"restructure", window->RestructureButton, "Restructure the selected tables?", {"Person"},
         "Abort Table Create process?",
         "Table Restructure Process was completed before it could be aborted.\r\nTable Person holds the whole work.",
         "5", 5},
        {"create", window->CreateButton, "Create/Recreate the selected tables?", {"Person"},
         "Abort Table Create process?",
         "Table Creation Process was completed before it could be aborted.\r\nTable Person holds the whole work.",
         "0", 0},
        {"import, a table after it", window->ImportButton, nullptr, {"Person", "Proj"}, "Abort Data Import process?",
         "Data Import Process was Aborted!\r\nTable Person was completed before it could be aborted.", "5", 5},
    };
    bool passwordGiven = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->UnselectAllSB->click();
        select(c.select);
        bool pressed = false;
        bool heldWhileAsked = false;
        // A zero-interval timer fires whenever the window processes events, including during the
        // run, so it catches the first moment the commit is held.
        QTimer tick;
        // The press comes in with the window's events while the commit stands held.
        QObject::connect(&tick, &QTimer::timeout, window.get(), [&] {
            if (pressed || !held.holding()) return;
            pressed = true;
            // Records whether the commit was still held while the question was open, proving the
            // question came during the commit.
            dialogs.whileAsked = [&] { heldWhileAsked = held.holding(); };
            window->AbortButton->click();
            // Cleared so later dialogs of the run do not call this hook.
            dialogs.whileAsked = nullptr;
            // Lets the held commit finish after the answer, so the work completes whole.
            held.release();
        });
        tick.start(0);
        if (c.confirmation) {
            dialogs.expectConfirm(300, 120, c.confirmation, true);
            if (!std::exchange(passwordGiven, true)) dialogs.expectDialog("Enter Password", typePassword(kPassword));
        }
        if (std::string(c.name) == "create")
            dialogs.expectYesNoAll(200, 134, "Table Person (Person) already exists!  Recreate it and erase existing "
                                             "data in this table?", platform::YesNoAll::Yes);
        dialogs.expectConfirm(300, 100, c.question, true);
        dialogs.expectInfo(300, 100, c.end);
        // Arms the hold for the next commit the work makes.
        held.holdNext();
        c.button->click();
        tick.stop();
        // Released again for the case where the tick never fired, so a held commit cannot outlive
        // the case.
        held.release();
        dialogs.verifyDone();
        EXPECT_TRUE(pressed) << "no commit was held";
        EXPECT_TRUE(heldWhileAsked) << "the question came after the commit";
        EXPECT_EQ(c.rows, rows("Person", "PersonID").size());
        EXPECT_TRUE(mark(rowOf("Person"), 4));
        EXPECT_EQ(c.records, text(rowOf("Person"), 5));
        // No case writes an export file of Proj, the last one included, since its run stops before
        // Proj.
        EXPECT_FALSE(fs::exists(dataDirectory + "Proj.exp"));
        expectIdleAfterRun();
    }
}

// Abort answered Yes as the run ends, after its last table, whose work was
// not done: its recreate answered No, its import file missing or without a
// header line, its export file's place taken by a directory, its restructure
// refused, or a restructure of an absent table. That table holds none of the
// work, so the box says the run was aborted, and the tables, their rows and
// the list stand as the run left them. A last table whose work was done is
// still told as holding it.
TEST_F(RunTest, AbortAnsweredAsTheRunEndsAfterWorkNotDoneSaysTheRunWasAborted)
{
    setPassword();
    createTables({5, 10});
    openWindow();
    const auto question = [](const char* name, const char* description) {
        return std::string("Table ") + name + " (" + description +
               ") already exists!  Recreate it and erase existing data in this table?";
    };
    const std::string wideName(41, 'x');  // one wider than the field: a restructure would cut it
    using platform::YesNoAll;
    struct Case {
        const char* name;
        QPushButton* button;
        const char* confirmation;
        std::vector<const char*> select;
        std::function<void()> prepare;                           // beside two Cust and three Person rows
        std::vector<std::pair<std::string, YesNoAll>> recreate;  // the questions, with the answers
        std::string error;                                       // the work's own box, if any
        const char* question;
        const char* end;
        std::size_t custRows;
        std::size_t personRows;
    };
    const Case cases[] = {
        {"create, declined", window->CreateButton, "Create/Recreate the selected tables?", {"Person"}, nullptr,
         {{question("Person", "Person"), YesNoAll::No}}, "", "Abort Table Create process?",
         "Table Creation Process was Aborted!", 2, 3},
        {"create, one recreated and the last declined", window->CreateButton, "Create/Recreate the selected tables?",
         {"Cust", "Person"}, nullptr,
         {{question("Cust", "Customer"), YesNoAll::Yes}, {question("Person", "Person"), YesNoAll::No}}, "",
         "Abort Table Create process?", "Table Creation Process was Aborted!", 0, 3},
        {"create, one declined and the last recreated", window->CreateButton, "Create/Recreate the selected tables?",
         {"Cust", "Person"}, nullptr,
         {{question("Cust", "Customer"), YesNoAll::No}, {question("Person", "Person"), YesNoAll::Yes}}, "",
         "Abort Table Create process?",
         "Table Creation Process was completed before it could be aborted.\r\nTable Person holds the whole work.", 2, 0},
        {"import, no file", window->ImportButton, nullptr, {"Person"}, nullptr, {},
         "Import file " + dataDirectory + "Person.exp not found.", "Abort Data Import process?",
         "Data Import Process was Aborted!", 2, 3},
        {"import, no header line", window->ImportButton, nullptr, {"Person"},
         [this] { std::ofstream(dataDirectory + "Person.exp", std::ios::binary) << "\"Cust\",\"ACME\"\r\n"; }, {},
         "Import file " + dataDirectory + "Person.exp has no header line of table Person.\r\nNo line was imported.",
         "Abort Data Import process?", "Data Import Process was Aborted!", 2, 3},
        {"export, a directory in the file's place", window->ExportButton, nullptr, {"Cust"},
         [this] { fs::create_directories(dataDirectory + "Cust.exp/kept"); }, {},
         "Unable to create export file " + dataDirectory + "Cust.exp", "Abort Data Export process?",
         "Data Export Process was Aborted!", 2, 3},
        {"restructure, refused", window->RestructureButton, "Restructure the selected tables?", {"Person"},
         [&] { execute("INSERT INTO Person (PersonID, Name) VALUES ('P4', '" + wideName + "')"); }, {},
         "Table Person was not restructured: 1 of its 4 rows would change.\r\nThe table was left as it was.",
         "Abort Table Create process?", "Table Restructure Process was Aborted!", 2, 4},
        {"restructure, an absent table", window->RestructureButton, "Restructure the selected tables?", {"Task"},
         nullptr, {}, "", "Abort Table Create process?", "Table Restructure Process was Aborted!", 2, 3},
    };
    bool passwordGiven = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from two Cust rows and three Person rows, whatever the previous case
        // left.
        execute("DELETE FROM Cust");
        execute("DELETE FROM Person");
        execute("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme'), ('BETA', 'Beta')");
        execute("INSERT INTO Person (PersonID, Name) VALUES ('P1', 'One'), ('P2', 'Two'), ('P3', 'Three')");
        // Removes Person.exp so that only a case's own prepare step can supply one.
        fs::remove(dataDirectory + "Person.exp");
        if (c.prepare) c.prepare();
        // Refreshes the list after the direct SQL above, so its marks and counts match the tables
        // before the run.
        window->CheckAllTables();
        window->UnselectAllSB->click();
        select(c.select);
        const auto custBefore = rows("Cust", "CustID");
        const auto personBefore = rows("Person", "PersonID");
        // The press comes in as the run reads the list again after its last
        // table: that table's work has returned and nothing is left to stop.
        bool pressed = false;
        const QMetaObject::Connection watching =
            QObject::connect(window->Model, &QAbstractItemModel::dataChanged, window.get(), [&] {
                if (pressed || !window->running() || window->Idle || !window->Gauge->isVisible() ||
                    window->Gauge->value() != window->Gauge->maximum())
                    return;
                pressed = true;
                window->AbortButton->click();
            });
        if (c.confirmation) {
            dialogs.expectConfirm(300, 120, c.confirmation, true);
            if (!std::exchange(passwordGiven, true)) dialogs.expectDialog("Enter Password", typePassword(kPassword));
        }
        // The recreate questions in the order the run meets the selected tables, each with its
        // scripted answer.
        for (const auto& [text, answer] : c.recreate) dialogs.expectYesNoAll(200, 134, text, answer);
        // A case whose work raises its own error box expects that box before the Abort question.
        if (!c.error.empty()) dialogs.expectError(100, 100, c.error);
        dialogs.expectConfirm(300, 100, c.question, true);
        dialogs.expectInfo(300, 100, c.end);
        c.button->click();
        dialogs.verifyDone();
        QObject::disconnect(watching);
        // remove_all also removes the directory a prepare step put in Cust.exp's place, so the
        // next case can write the file.
        fs::remove_all(dataDirectory + "Cust.exp");

        EXPECT_TRUE(pressed) << "the run never reached its last table's end";
        EXPECT_EQ(c.custRows, rows("Cust", "CustID").size());
        EXPECT_EQ(c.personRows, rows("Person", "PersonID").size());
        // A table emptied by a recreate has no rows to compare; otherwise the rows must match one
        // for one.
        if (c.custRows != 0) {
            EXPECT_EQ(custBefore, rows("Cust", "CustID"));
        }
        if (c.personRows != 0) {
            EXPECT_EQ(personBefore, rows("Person", "PersonID"));
        }
        // The list shows every table as it now is.
        for (const char* table : {"Cust", "Person"}) {
            EXPECT_TRUE(mark(rowOf(table), 3)) << table;
            EXPECT_TRUE(mark(rowOf(table), 4)) << table;
        }
        EXPECT_EQ(QString::number(c.custRows), text(rowOf("Cust"), 5));
        EXPECT_EQ(QString::number(c.personRows), text(rowOf("Person"), 5));
        // Task was never created, so the absent-table restructure must not have created it.
        EXPECT_FALSE(mark(rowOf("Task"), 3));
        expectIdleAfterRun();
    }
}

// Without a database file, rebuild throws on its first table. The window shows the exception's
// text and ends aborted without going on to Proj.
TEST_F(RunTest, AnErrorEndsTheRunAbortedAndSaysWhy)
{
    openWindow();  // no database file: every table is absent
    select({"Cust", "Proj"});
    std::string why;
    // Gets the expected reason by running the same operation outside the window on table 5, Cust.
    try {
        TTableNode entry;
        entry.tableNumber = 5;
        TableOperations(dataDirectory).RebuildIndexes(entry);
    } catch (const std::exception& error) {
        why = error.what();
    }
    ASSERT_FALSE(why.empty());
    dialogs.expectError(100, 100, why);
    dialogs.expectInfo(300, 100, "Rebuild Process was Aborted!");
    window->RebuildButton->click();
    dialogs.verifyDone();
    // The data directory in the reason is named as it is.
    ASSERT_EQ(2u, dialogs.shown().size());
    // The first box's names list holds exactly the data directory that its text mentions.
    EXPECT_EQ(std::vector<std::string>{dataDirectory}, dialogs.shown()[0].names) << why;
    expectIdleAfterRun();

    // A failure an operation reports itself is shown, and the run goes on.
    dialogs.expectError(100, 100, "Import file " + dataDirectory + "Cust.exp not found.");
    dialogs.expectError(100, 100, "Import file " + dataDirectory + "Proj.exp not found.");
    dialogs.expectInfo(100, 100, "Data Import Process Complete.");
    window->ImportButton->click();
    dialogs.verifyDone();
}

TEST_F(RunTest, RestructureThroughTheWindowKeepsEveryRow)
{
    setPassword();
    // Person (table 10) is not created here, which the selection below relies on.
    createTables({5, 12, 18});
    std::string insert =
        "INSERT INTO Proj (ProjID, Description, CustID, BillingRate, PO, PaymentDays, LastReference) VALUES ";
    // Builds one INSERT of 300 Proj rows. For i = 3 the tuple is ('P3', 'Project, "3" with a
    // comma', 'CUST3', 3.750000, '', 3, '20261214063'), since std::to_string prints six decimals.
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        // A comma goes before every tuple but the first.
        insert += (i ? ",(" : "(");
        insert += "'P" + n + "', 'Project, \"" + n + "\" with a comma', 'CUST" + std::to_string(i % 7) + "', " +
                  std::to_string(i * 1.25) + ", '', " + std::to_string(i % 60) + ", '2026121406" + n + "')";
    }
    execute(insert);
    // Only CUST0 and CUST1 exist in Cust, while Proj rows name CUST0 to CUST6; the restructure
    // must keep them all the same.
    execute("INSERT INTO Cust (CustID, Description) VALUES ('CUST0', 'Zero'), ('CUST1', 'One, two')");
    const auto projBefore = rows("Proj", "ProjID");
    const auto custBefore = rows("Cust", "CustID");
    openWindow();
    EXPECT_EQ("300", text(rowOf("Proj"), 5));
    select({"Proj", "Cust", "Task", "Person"});  // Person is absent: passed over

    dialogs.expectConfirm(300, 120, "Restructure the selected tables?", true);
    dialogs.expectDialog("Enter Password", typePassword(kPassword));
    dialogs.expectInfo(100, 100, "Table Restructure Process Complete.");
    window->RestructureButton->click();
    dialogs.verifyDone();

    // Whole rows are compared before and after, so every field was kept, not only the count.
    EXPECT_EQ(projBefore, rows("Proj", "ProjID"));
    EXPECT_EQ(custBefore, rows("Cust", "CustID"));
    EXPECT_EQ("300", text(rowOf("Proj"), 5));
    EXPECT_EQ("2", text(rowOf("Cust"), 5));
    EXPECT_FALSE(mark(rowOf("Person"), 3));
    // The restructure leaves an export file of Proj behind.
    EXPECT_TRUE(fs::exists(dataDirectory + "Proj.exp"));
}

TEST_F(RunTest, AfterARunTheGridHasTheFocus)
{
    createTables({5});
    openWindow();
    select({"Cust"});
    // Focus is moved away first, so the check shows that the run puts it on the grid.
    window->SelectPathSB->setFocus();
    dialogs.expectInfo(100, 100, "Data Export Process Complete.");
    window->ExportButton->click();
    dialogs.verifyDone();
    EXPECT_TRUE(window->DG->hasFocus());
}

TEST_F(RunTest, WindowEventsRunInsideALongTable)
{
    setPassword();
    createTables({3});
    // Enough rows that one table's work takes many event intervals.
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, Description) "
            "SELECT 'P' || (i % 97), 'T' || (i % 7), printf('%016d', i), 'ME', '2026' || printf('%04d', i % 1200), "
            "printf('%04d', i % 2400), 'Action number ' || i FROM n");
    const auto before = rows("Action", "rowid");
    openWindow();
    select({"Action"});
    // Counts timer ticks seen while Action's table is mid-work, up to 3.
    int duringTheTable = 0;
    QTimer tick;
    // The timer fires only when the window processes events, so each counted tick is an event run
    // inside the table's work.
    QObject::connect(&tick, &QTimer::timeout, window.get(), [&] {
        // A tick counts only while running, before the gauge reaches the table's end, with
        // Action's label shown, and while fewer than three have counted.
        if (!window->running() || window->Gauge->value() >= TMainForm::GaugeStepsPerTable ||
            window->LocationLabel->text() != "Restructuring Action" || duringTheTable >= 3)
            return;
        if (++duringTheTable == 3) screenshot(*window, "inside_a_table");
        // The work stands meanwhile (paced below), so its next poll comes
        // after the window's interval between event runs, however fast the
        // machine is.
        std::this_thread::sleep_for(std::chrono::milliseconds(TMainForm::EventIntervalMs + 5));
    });
    tick.start(0);
    dialogs.expectConfirm(300, 120, "Restructure the selected tables?", true);
    dialogs.expectDialog("Enter Password", typePassword(kPassword));
    dialogs.expectInfo(100, 100, "Table Restructure Process Complete.");
    {
        const zintu::testing::PacedHelpers paced;
        window->RestructureButton->click();
    }
    dialogs.verifyDone();
    // Once as the table's label is shown, then again and again while it works.
    EXPECT_GE(duringTheTable, 3) << "events ran " << duringTheTable << " times";
    // Compared by rowid, so the restructure also kept each row's rowid.
    EXPECT_EQ(before, rows("Action", "rowid"));
}

// The gauge moves within a large table, in steps up to the table's end.
TEST_F(RunTest, TheGaugeMovesWithinALargeTable)
{
    setPassword();
    createTables({3});
    // 5000 Action rows give the work enough steps for several gauge values within the table.
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO Action (ProjID, TaskID, ActionID, Description) "
            "SELECT 'P' || (i % 97), 'T' || (i % 7), printf('%016d', i), 'Action number ' || i FROM n");
    openWindow();
    select({"Action"});
    std::vector<int> values;
    QObject::connect(window->Gauge, &QProgressBar::valueChanged, window.get(),
                     [&](int value) { values.push_back(value); });
    struct Case {
        const char* name;
        QPushButton* button;
        bool confirm;
        const char* complete;
    };
    // Export runs first, so the import case has that export file to read back.
    const Case cases[] = {
        {"export", window->ExportButton, false, "Data Export Process Complete."},
        {"import", window->ImportButton, false, "Data Import Process Complete."},
        {"restructure", window->RestructureButton, true, "Table Restructure Process Complete."},
        {"rebuild", window->RebuildButton, false, "Rebuild Process Complete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values.clear();
        if (c.confirm) {
            dialogs.expectConfirm(300, 120, "Restructure the selected tables?", true);
            dialogs.expectDialog("Enter Password", typePassword(kPassword));
        }
        dialogs.expectInfo(100, 100, c.complete);
        {
            // The work stands at each of its steps until it has been polled,
            // so the gauge moves within it however fast it runs.
            const zintu::testing::PacedHelpers paced;
            c.button->click();
        }
        dialogs.verifyDone();
        // At least three values: a step inside the table and its end.
        ASSERT_GE(values.size(), 3u) << "no step within the table";
        EXPECT_EQ(TMainForm::GaugeStepsPerTable, values.back());
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        // The value before the last must lie strictly between 0 and the end: a step shown within
        // the table, not only at its bounds.
        EXPECT_GT(values[values.size() - 2], 0);
        EXPECT_LT(values[values.size() - 2], TMainForm::GaugeStepsPerTable);
    }
}

// An export file whose name a directory holds: its box, and the run goes on
// with the next table and ends complete; a restructure leaves that table.
TEST_F(RunTest, AnExportFileTakenByADirectoryIsSaidAndTheRunGoesOn)
{
    setPassword();
    createTables({5, 10});
    execute("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme')");
    execute("INSERT INTO Person (PersonID, Name) VALUES ('P1', 'One')");
    // Adds a column the schema lacks, so Cust's stored columns show whether the restructure
    // rebuilt the table.
    execute("ALTER TABLE Cust ADD COLUMN Extra TEXT");
    // A directory with content holds Cust.exp's name, so the export file cannot be created.
    fs::create_directories(dataDirectory + "Cust.exp/kept");
    openWindow();
    struct Case {
        const char* name;
        QPushButton* button;
        const char* complete;
    };
    const Case cases[] = {
        {"export", window->ExportButton, "Data Export Process Complete."},
        {"restructure", window->RestructureButton, "Table Restructure Process Complete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dataDirectory + "Person.exp");
        window->UnselectAllSB->click();
        select({"Cust", "Person"});
        if (c.button == window->RestructureButton) {
            dialogs.expectConfirm(300, 120, "Restructure the selected tables?", true);
            dialogs.expectDialog("Enter Password", typePassword(kPassword));
        }
        dialogs.expectError(100, 100, "Unable to create export file " + dataDirectory + "Cust.exp");
        dialogs.expectInfo(100, 100, c.complete);
        c.button->click();
        dialogs.verifyDone();
        expectIdleAfterRun();
        // The directory and its content are left in place.
        EXPECT_TRUE(fs::is_directory(dataDirectory + "Cust.exp/kept"));
        // Person, after Cust, is still worked.
        EXPECT_TRUE(fs::is_regular_file(dataDirectory + "Person.exp"));
        EXPECT_EQ(1u, rows("Cust", "CustID").size());
        platform::Database database(dataDirectory, platform::Database::OpenMode::Existing);
        // The export of Cust failed, so the restructure left Cust alone and Extra is still its
        // last stored column.
        EXPECT_EQ("Extra", database.storedColumns("Cust").back().name);
    }
}

// Another user reads the data directory inside a transaction of their own
// while a restructure needs to write.
class WaitTest : public RunTest {
protected:
    // Opens a second connection and starts a transaction with a read in it, so that connection
    // holds its read until it commits or rolls back.
    void SetUp() override
    {
        RunTest::SetUp();
        setPassword();
        createTables({12});
        execute("INSERT INTO Proj (ProjID, Description) VALUES ('P1', 'One'), ('P2', 'Two')");
        other = std::make_unique<platform::Database>(dataDirectory, platform::Database::OpenMode::Existing);
        other->execute("BEGIN");
        other->execute("SELECT count(*) FROM Proj");
    }
    void TearDown() override
    {
        // Closes the other connection, ending any transaction it still holds, before the fixture's
        // own teardown.
        other.reset();
        RunTest::TearDown();
    }
    // Ends a run that another user's lock keeps waiting past the bound: the
    // test fails, the polls of whenWaiting stop, and the other user lets go,
    // so the run ends rather than waiting for ever for a moment or a
    // question that never came. The polls also stop when it ends.
    class RunBound {
    public:
        // A single-shot timer of willHappenWithin starts as the run begins. The object is
        // destroyed when the click returns, so only a run that outlasts the bound trips it.
        explicit RunBound(WaitTest& test) : test_(test)
        {
            timer_.setSingleShot(true);
            // On timeout: record a failure, stop any waiting poll, and roll back the other
            // connection's transaction so the blocked work can go on and the click returns.
            QObject::connect(&timer_, &QTimer::timeout, [this] {
                ADD_FAILURE() << "the run still waited after " << zintu::testing::willHappenWithin.count()
                              << " s: the wait or the question never came";
                stopPolls();
                if (test_.other->transactionOpen()) test_.other->execute("ROLLBACK");
            });
            timer_.start(zintu::testing::willHappenWithin);
        }
        // Deleting the polls on exit also removes one whose wait never came, so it cannot fire in
        // a later run.
        ~RunBound() { stopPolls(); }
        // Not copyable: it holds a reference to the test and owns a QTimer whose timeout lambda
        // captures this object.
        RunBound(const RunBound&) = delete;
        RunBound& operator=(const RunBound&) = delete;

    private:
        void stopPolls()
        {
            // Finds the polls by object name among the window's children and deletes them, which
            // stops them too.
            for (QTimer* poll : test_.window->findChildren<QTimer*>(waitPollName)) delete poll;
        }
        WaitTest& test_;
        QTimer timer_;
    };
    // The object name set by whenWaiting and searched for by stopPolls.
    static constexpr const char* waitPollName = "whenWaiting";

    // Calls `seen` once, at the first moment the window says it waits.
    void whenWaiting(std::function<void()> seen)
    {
        // Parented to the window, which owns it; the name lets RunBound find and delete it.
        auto* poll = new QTimer(window.get());
        poll->setObjectName(waitPollName);
        QObject::connect(poll, &QTimer::timeout, window.get(), [this, poll, seen] {
            // Ticks until the label shows WaitingText; stopping right after ensures `seen` runs
            // only once.
            if (window->LocationLabel->text() != TMainForm::WaitingText) return;
            poll->stop();
            EXPECT_TRUE(window->AbortButton->isVisible());
            EXPECT_TRUE(window->AbortButton->isEnabled());
            const QLabel& label = *window->LocationLabel;
            // The whole waiting text must fit the label's width in its font.
            EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.width()) << "the whole text shows";
            EXPECT_EQ(TMainForm::WaitingHint, label.toolTip().toStdString());
            screenshot(*window, "waiting");
            seen();
        });
        // A zero interval checks on every event run the window makes during the run.
        poll->start(0);
    }
    // Selects Proj and runs a restructure, scripting the confirmation, the password and, when
    // abort is true, a Yes to the Abort question. The caller arranges what happens once the wait
    // shows.
    void restructure(bool abort, const char* end)
    {
        select({"Proj"});
        dialogs.expectConfirm(300, 120, "Restructure the selected tables?", true);
        // The password is expected on every call, so a test calls this once per window.
        dialogs.expectDialog("Enter Password", typePassword(kPassword));
        if (abort) dialogs.expectConfirm(300, 100, "Abort Table Create process?", true);
        dialogs.expectInfo(abort ? 300 : 100, 100, end);
        // The bound covers exactly the click, which returns only when the run ends.
        const RunBound bound(*this);
        window->RestructureButton->click();
        dialogs.verifyDone();
    }
    std::unique_ptr<platform::Database> other;
};

TEST_F(WaitTest, TheWindowSaysItWaitsUntilTheOtherUserIsDone)
{
    openWindow();
    const auto before = rows("Proj", "ProjID");
    // Committing once the wait shows ends the other user's read, so the restructure goes on and
    // completes.
    whenWaiting([this] { other->execute("COMMIT"); });
    restructure(false, "Table Restructure Process Complete.");
    EXPECT_EQ(before, rows("Proj", "ProjID"));
    expectIdleAfterRun();
}

// While the window says it waits for another user's read, a third user
// reads at once: the run holds nothing meanwhile, also where its changes
// outgrow the page cache before the commit. The reader done, the import or
// restructure ends with every row as it was.
TEST_F(WaitTest, AThirdUserReadsWhileTheWindowWaits)
{
    // Ends SetUp's transaction so the bulk insert and export below are not blocked.
    other->execute("COMMIT");
    // Adds P10 to P1500, 1491 rows, beside SetUp's P1 and P2: 1493 in all, as asserted below.
    execute("INSERT INTO Proj (ProjID, Description) WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 "
            "FROM n WHERE i < 1500) SELECT 'P' || i, 'Project ' || i FROM n");
    TTableNode proj;
    proj.tableNumber = 12;
    // Writes Proj.exp beforehand so the import case has a file to read.
    TableOperations(dataDirectory).ExportTable(proj);
    ASSERT_TRUE(fs::is_regular_file(dataDirectory + "Proj.exp"));
    const auto before = rows("Proj", "ProjID");
    ASSERT_EQ(1493u, before.size());
    openWindow();
    platform::Database third(dataDirectory, platform::Database::OpenMode::Existing);
    // Held for both cases, so each run's changes outgrow the cache before its commit.
    const testing::SmallPageCaches smallCaches;
    struct Case {
        const char* name;
        QPushButton* button;
        const char* confirmation;
        const char* complete;
    };
    const Case cases[] = {
        {"import", window->ImportButton, nullptr, "Data Import Process Complete."},
        {"restructure", window->RestructureButton, "Restructure the selected tables?",
         "Table Restructure Process Complete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh read transaction for each case, since the wait handler commits the previous one.
        other->execute("BEGIN");
        other->execute("SELECT count(*) FROM Proj");
        bool thirdRead = false;
        whenWaiting([&] {
            // The third user reads while the window still waits; only afterwards does the other
            // user commit.
            thirdRead = thirdUserReads(third);
            other->execute("COMMIT");  // the other user is done
        });
        select({"Proj"});
        if (c.confirmation) {
            dialogs.expectConfirm(300, 120, c.confirmation, true);
            dialogs.expectDialog("Enter Password", typePassword(kPassword));
        }
        dialogs.expectInfo(100, 100, c.complete);
        {
            const RunBound bound(*this);
            c.button->click();
        }
        dialogs.verifyDone();
        EXPECT_TRUE(thirdRead);
        EXPECT_EQ(before, rows("Proj", "ProjID"));
        expectIdleAfterRun();
    }
}

// Abort pressed while the restructure waits for the reader, before it has
// begun: the question comes with nothing held, so while it is open others
// read and write as usual. Yes leaves the table as it was; No goes on
// waiting, and the table's work keeps every row, theirs too.
TEST_F(WaitTest, AbortWhileWaitingAsksWithNothingHeld)
{
    openWindow();
    struct Case {
        const char* name;
        bool abort;
        const char* end;
    };
    const Case cases[] = {
        {"abort", true, "Table Restructure Process was Aborted!\r\nTable Proj was left as it was."},
        {"go on", false, "Table Restructure Process Complete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the transaction SetUp left open; the second needs a new one, since
        // the first committed it.
        if (!c.abort) {
            other->execute("BEGIN");
            other->execute("SELECT count(*) FROM Proj");
        }
        // A different key per case: the abort case's row stays in Proj, so the second case's row
        // must not clash with it.
        const std::string theirs = c.abort ? "P3" : "P4";
        whenWaiting([&] {
            // whileAsked runs while the Abort question is open, so the third user's read and write
            // both happen with the question up.
            dialogs.whileAsked = [&] {
                // A third user reads at once (no busy timeout) ...
                platform::Database third(dataDirectory, platform::Database::OpenMode::Existing);
                thirdUserReads(third);
                // ... and, the reader gone, writes.
                other->execute("COMMIT");
                // No throw means the run holds no lock that would block this write while its
                // question is open.
                EXPECT_NO_THROW(
                    third.execute("INSERT INTO Proj (ProjID, Description) VALUES ('" + theirs + "', 'Theirs')"));
            };
            window->AbortButton->click();
        });
        const auto before = rows("Proj", "ProjID");
        select({"Proj"});
        dialogs.expectConfirm(300, 120, "Restructure the selected tables?", true);
        // Only the first case is asked for the password; the second reuses the grant.
        if (c.abort) dialogs.expectDialog("Enter Password", typePassword(kPassword));
        dialogs.expectConfirm(300, 100, "Abort Table Create process?", c.abort);
        dialogs.expectInfo(c.abort ? 300 : 100, 100, c.end);
        {
            const RunBound bound(*this);
            window->RestructureButton->click();
        }
        dialogs.verifyDone();
        const auto after = rows("Proj", "ProjID");
        // Exactly one row more than before, the third user's, placed last, with every earlier row
        // unchanged.
        ASSERT_EQ(before.size() + 1, after.size());
        EXPECT_EQ(before, std::vector<std::string>(after.begin(), after.end() - 1));
        // The last row's text begins with the third user's key followed by a bar, so that row is
        // theirs.
        EXPECT_EQ(0u, after.back().rfind(theirs + "|", 0)) << after.back();
        platform::Database database(dataDirectory, platform::Database::OpenMode::Existing);
        // Proj's index view must be present after both the abort case and the go-on case.
        EXPECT_TRUE(database.indexPresent(schema::ViewId::ProjViaSort));
        expectIdleAfterRun();
    }
}

}  // namespace
}  // namespace zintu::dravel
