/*
 * Drives the main recovery window through the WindowTest fixture. The tests cover the table grid's
 * names, headers, marks, counts and alignment, and selection by space, shifted space, double click
 * and the select-all and clear actions. They also cover a damaged database file, shortening of a
 * long path label, picking a data directory (including refusal of one over 100 bytes) and the
 * About box. Each test queues the boxes it expects on the scripted dialogs before the action that
 * shows them. The helpers text, mark and rowOf take 0-based model rows, while currentGridRow and
 * the selection steps count from 1.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>

#include "common/gui/pick_dir_form.h"
#include "dravel/window/about_form.h"
#include "window_fixture.h"

namespace zintu::dravel {
namespace {

using GridTest = WindowTest;

TEST_F(GridTest, ListsTheTablesInNameOrderWithTheirState)
{
    setPassword();
    // Three tables are made; the cases below expect Cust, Proj and Person to have one and Task
    // not.
    createTables({5, 12, 10});
    std::string insert = "INSERT INTO Proj (ProjID, Description) VALUES ";
    // One INSERT carries 1234 rows with distinct eight-digit IDs from 10000000 up, so the Records
    // column must show the count with a thousands separator as "1,234".
    for (int i = 0; i < 1234; ++i) insert += (i ? ",('" : "('") + std::to_string(10000000 + i) + "', 'P')";
    execute(insert);
    TableOperations(dataDirectory).DeleteIndexFiles(10);  // Person keeps its rows, loses its index

    openWindow();
    EXPECT_EQ("Table Recovery Program", window->windowTitle());
    EXPECT_FALSE(window->AboutForm->isVisible()) << "the splash is gone";
    EXPECT_TRUE(window->AboutForm->OKButton->isVisibleTo(window->AboutForm));
    EXPECT_TRUE(window->CurPathLabel->text().toStdString() == dataDirectory);

    const char* names[] = {"ActDesc", "Action", "ActType", "CfgParam", "Cust",     "CustAdd",  "DwgDoc",   "Period",
                           "Person",  "PIText", "PrjCls",  "Proj",     "ProjDesc", "ProjInv",  "ProjPers", "ProjStat",
                           "SysRec",  "Task",   "TaskDesc", "TaskDoc", "TaskStat", "TaskType", "XPeriod"};
    // All 23 known tables are listed, including ones with no table at all, such as Task.
    ASSERT_EQ(23, window->Model->rowCount());
    // The order ignores case: "Action" comes before "ActType" because i precedes t, and "Person"
    // comes before "PIText" because e precedes i.
    for (int row = 0; row < 23; ++row) EXPECT_EQ(names[row], text(row, 1)) << "row " << row;
    QStringList headers;
    for (int column = 0; column < 7; ++column)
        headers << window->Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(QStringList({" ", "Table Name", "Description", "Table", "Index", "Records", "Last Used"}), headers);

    struct Case {
        const char* name;
        const char* description;
        bool table;
        bool index;
        const char* count;
        bool lastUsed;
    };
    const Case cases[] = {
        {"Proj", "Project", true, true, "1,234", true},
        {"Cust", "Customer", true, true, "0", true},
        {"Person", "Person", true, false, "???", true},
        {"Task", "Task", false, false, "???", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = rowOf(c.name);
        EXPECT_EQ(c.description, text(row, 2));
        EXPECT_EQ(c.table, mark(row, 3));
        EXPECT_EQ(c.index, mark(row, 4));
        EXPECT_EQ(c.count, text(row, 5));
        // Only presence is checked for Last Used; the streamed text shows the value on failure.
        EXPECT_EQ(c.lastUsed, !text(row, 6).isEmpty()) << text(row, 6).toStdString();
        // Column 0 is the selection mark, and nothing is selected when the window opens.
        EXPECT_FALSE(mark(row, 0));
        EXPECT_EQ(int(Qt::AlignRight | Qt::AlignTop),
                  window->Model->data(window->Model->index(row, 5), Qt::TextAlignmentRole).toInt());
    }
    screenshot(*window, "table_list");
}

TEST_F(GridTest, BlankAndDoubleClickFlipTheSelectionAndTheLabelShowsThePosition)
{
    openWindow();
    // The grid opens with its first row current.
    EXPECT_EQ(1, window->currentGridRow());
    struct Step {
        const char* name;
        std::function<void()> act;
        int row;                   // current row afterwards, 1-based
        std::vector<int> selected; // selected rows afterwards, 1-based
    };
    // key(k) returns an action instead of sending the key, so each step can hold it until the loop
    // runs it.
    auto key = [this](Qt::Key k) { return [this, k] { QTest::keyClick(window->DG, k); }; };
    auto doubleClick = [this](int row, Qt::MouseButton button = Qt::LeftButton) {
        return [this, row, button] {
            // The click that precedes the double click makes the cell under the pointer current
            // before the double click acts on it.
            const QRect cell = window->DG->visualRect(window->Model->index(row - 1, 2));
            QTest::mouseClick(window->DG->viewport(), button, {}, cell.center());
            QTest::mouseDClick(window->DG->viewport(), button, {}, cell.center());
        };
    };
    // Space flips the current row's mark and moves down one; on row 23 it flips without moving.
    // Shift+Space acts like Space. A left double click on row N flips N and leaves it current,
    // while a right double click changes neither the current row nor the marks.
    const Step steps[] = {
        {"blank on row 1", key(Qt::Key_Space), 2, {1}},
        {"blank on row 2", key(Qt::Key_Space), 3, {1, 2}},
        {"shifted blank on row 3", [this] { QTest::keyClick(window->DG, Qt::Key_Space, Qt::ShiftModifier); }, 4,
         {1, 2, 3}},
        {"arrow up", key(Qt::Key_Up), 3, {1, 2, 3}},
        {"blank back on row 3", key(Qt::Key_Space), 4, {1, 2}},
        {"arrow up to row 3", key(Qt::Key_Up), 3, {1, 2}},
        {"arrow up", key(Qt::Key_Up), 2, {1, 2}},
        {"blank again", key(Qt::Key_Space), 3, {1}},
        {"end", [this] { QTest::keyClick(window->DG, Qt::Key_End, Qt::ControlModifier); }, 23, {1}},
        {"blank on the last row", key(Qt::Key_Space), 23, {1, 23}},
        {"blank there again", key(Qt::Key_Space), 23, {1}},
        {"double click row 5", doubleClick(5), 5, {1, 5}},
        {"right double click row 9", doubleClick(9, Qt::RightButton), 5, {1, 5}},
        {"double click row 1", doubleClick(1), 1, {5}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(step.row, window->currentGridRow());
        // The location label always shows the 1-based current row out of 23.
        EXPECT_EQ(QString("Table %1 of 23").arg(step.row), window->LocationLabel->text());
        std::vector<int> selected;
        for (int row = 0; row < 23; ++row)
            if (mark(row, 0)) selected.push_back(row + 1);
        EXPECT_EQ(step.selected, selected);
        // The window's table list must count the same selections as the grid's marks.
        EXPECT_EQ(static_cast<int>(step.selected.size()), CountSelectedTables(window->TableRing()));
    }

    // The toolbar buttons and the menu actions each set or clear every mark.
    window->SelectAllSB->click();
    EXPECT_EQ(23, CountSelectedTables(window->TableRing()));
    window->ClearSelections1->trigger();
    EXPECT_EQ(0, CountSelectedTables(window->TableRing()));
    window->SelectAll1->trigger();
    EXPECT_EQ(23, CountSelectedTables(window->TableRing()));
    window->UnselectAllSB->click();
    EXPECT_EQ(0, CountSelectedTables(window->TableRing()));
}

TEST_F(GridTest, ADamagedDatabaseShowsQuestionMarksAndTheSplashStillCloses)
{
    {
        // Text replaces the shared database file, so every table read from it fails.
        std::ofstream damaged(dataDirectory + "zintu.db", std::ios::binary);
        damaged << "this is not a database, only text that is long enough to be read as a header......";
    }
    // The reason shows once, naming the file; the other tables are still read.
    dialogs.expectError(100, 100,
                        "The tables in " + dataDirectory + "zintu.db cannot be read:\r\n"
                        "Cannot run the statement: file is not a database");
    openWindow();
    dialogs.verifyDone();
    EXPECT_FALSE(window->AboutForm->isVisible());
    for (int row = 0; row < 23; ++row) EXPECT_EQ("???", text(row, 5)) << "row " << row;
    // The window still reaches its idle state after the failed read.
    EXPECT_TRUE(window->Idle);
    screenshot(*window, "damaged_database");
}

TEST_F(GridTest, ALongPathLeavesOutItsMiddle)
{
    // Three extra levels make a path too wide for the label at the window's starting size.
    const std::string deep = dataDirectory + "a-rather-long-directory-name/of-several-levels/that-ends-here/";
    std::filesystem::create_directories(deep);
    dataDirectory = deep;
    openWindow();
    const QString shown = window->CurPathLabel->text();
    EXPECT_EQ(QString::fromStdString(deep), window->currentPath());
    // The start and the end of the path, with an ellipsis between.
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    ASSERT_GT(cut, 0) << shown.toStdString();
    EXPECT_TRUE(window->currentPath().startsWith(shown.left(cut))) << shown.toStdString();
    EXPECT_TRUE(window->currentPath().endsWith(shown.mid(cut + 1))) << shown.toStdString();
    // At least eight characters after the ellipsis are kept.
    EXPECT_GE(shown.size() - cut - 1, 8) << "the end of the path shows";
    EXPECT_LE(window->CurPathLabel->fontMetrics().horizontalAdvance(shown), window->CurPathLabel->width());
    // The tooltip always carries the full path, whatever the label shows.
    EXPECT_EQ(QString::fromStdString(deep), window->CurPathLabel->toolTip());
    screenshot(*window, "long_path");

    // A wider window shows more of it.
    window->resize(1400, 300);
    // At 1400 wide the whole path fits, so no ellipsis is left.
    EXPECT_EQ(QString::fromStdString(deep), window->CurPathLabel->text());
}

TEST_F(GridTest, APickedDirectoryBecomesTheDataDirectoryAndIsChecked)
{
    openWindow();
    // The fixture's directory has no Cust table, so a later mark proves the grid was reread from
    // the new directory.
    EXPECT_FALSE(mark(rowOf("Cust"), 3));
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // The canonical path resolves links, so the comparisons below use the same spelling the window
    // stores.
    const QString otherPath = QDir(other.path()).canonicalPath();
    {
        // The block ends this object's lifetime before the directory is picked.
        TableOperations operations(otherPath.toStdString());
        TTableNode entry;
        entry.tableNumber = 5;
        operations.CreateOrRecreateTable(entry, false);
    }

    // The script returns without pressing OK, which acts as Cancel.
    dialogs.expectDialog("Pick Directory", [](QDialog& dialog) { return dialog.result(); });
    window->SelectPathSB->click();
    EXPECT_EQ(dataDirectory, configuration.ShareDir().str()) << "Cancel changes nothing";

    dialogs.expectDialog("Pick Directory", [&](QDialog& dialog) {
        auto& picker = static_cast<common::TPickDirForm&>(dialog);
        picker.setDirectory(otherPath);
        screenshot(picker, "pick_directory");
        picker.OKButton->click();
        return dialog.result();
    });
    window->SelectPath1->trigger();
    // The stored directory gains a trailing slash, while the label shows the path without one.
    EXPECT_EQ(otherPath.toStdString() + "/", configuration.ShareDir().str());
    EXPECT_EQ(otherPath.toStdString() + "/", window->operations().dataDirectory());
    EXPECT_EQ(otherPath, window->CurPathLabel->text());
    // Cust's table, index and empty count come from the table made above.
    EXPECT_TRUE(mark(rowOf("Cust"), 3));
    EXPECT_TRUE(mark(rowOf("Cust"), 4));
    EXPECT_EQ("0", text(rowOf("Cust"), 5));
}

// A directory longer than the programs open is refused when picked, as on
// the command line: the box names it as chosen and says the limit in bytes,
// and the data directory, its label and where a Create makes its tables
// stay as they were. Letters beyond A to Z take several bytes each.
TEST_F(GridTest, APickedDirectoryLongerThanOneHundredBytesIsRefused)
{
    setPassword();
    openWindow();
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const std::string root = QDir(other.path()).canonicalPath().toStdString() + "/";
    // Under 90 bytes, every name built below has a positive length.
    ASSERT_LT(root.size(), 90u) << "the temp folder (TMPDIR) is too long for this test";
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";  // two letters of 3 bytes

    struct Row {
        std::string name;  // the directory under root, without its last slash
        bool taken;
    };
    const Row table[] = {
        {std::string(101 - root.size(), 'x'), false},
        // Fewer than 100 letters, more than 100 bytes.
        {[&] {
             std::string name;
             while (root.size() + name.size() <= 100) name += tokyo;
             return name;
         }(),
         false},
        {std::string(100 - root.size(), 'y'), true},
    };
    for (const Row& row : table) {
        const std::string picked = root + row.name + "/";
        SCOPED_TRACE(picked);
        ASSERT_TRUE(std::filesystem::create_directory(picked));
        const std::string before = configuration.ShareDir().str();
        const QString labelBefore = window->CurPathLabel->text();

        dialogs.expectDialog("Pick Directory", [&](QDialog& dialog) {
            auto& picker = static_cast<common::TPickDirForm&>(dialog);
            picker.setDirectory(QString::fromStdString(picked));
            picker.OKButton->click();
            return dialog.result();
        });
        // Only refused rows expect the error box.
        if (!row.taken)
            dialogs.expectError(100, 100, "The directory " + picked +
                                              " is longer than the 100 bytes allowed (a letter outside A to Z "
                                              "takes 2 to 4), so nothing was opened.");
        window->SelectPathSB->click();
        dialogs.verifyDone();
        // After a refusal, the directory must stay as it was before the pick.
        const std::string expected = row.taken ? picked : before;
        EXPECT_EQ(expected, configuration.ShareDir().str());
        EXPECT_EQ(expected, window->operations().dataDirectory());
        if (!row.taken) {
            EXPECT_EQ(labelBefore, window->CurPathLabel->text());
        }

        // Only Cust is selected, so the confirmation names that one table.
        window->UnselectAllSB->click();
        node("Cust").selected = true;
        dialogs.expectConfirm(300, 120, "Create/Recreate the selected tables?", true);
        // The password is asked for only while the form has not yet granted it, so only the first
        // Create prompts.
        if (!window->PasswordForm->Granted()) dialogs.expectDialog("Enter Password", typePassword(kPassword));
        // Made there by an earlier row.
        if (std::filesystem::exists(expected + "zintu.db"))
            dialogs.expectYesNoAll(200, 134,
                                   "Table Cust (Customer) already exists!  Recreate it and erase existing data in "
                                   "this table?",
                                   platform::YesNoAll::Yes);
        dialogs.expectInfo(100, 100, "Table Creation Process Complete.");
        window->CreateButton->click();
        dialogs.verifyDone();
        EXPECT_TRUE(std::filesystem::exists(expected + "zintu.db"));
        // A refused directory never receives the database, because Create writes to the directory
        // that was kept.
        EXPECT_EQ(row.taken, std::filesystem::exists(picked + "zintu.db")) << "nothing is made in a refused one";
    }
}

TEST_F(GridTest, AboutShowsTheProgramAndTheDataDirectory)
{
    openWindow();
    dialogs.expectDialog("About Zintu Project Management System, Data Utility Program", [&](QDialog& dialog) {
        auto& about = static_cast<TAboutForm&>(dialog);
        EXPECT_TRUE(about.OKButton->isVisible());
        EXPECT_FALSE(about.Gauge->isVisible());
        EXPECT_EQ("Zintu Project Management System", about.ProductNameLabel->text());
        EXPECT_EQ("32 Bit, Version 1.0.0", about.VersionLabel->text());
        EXPECT_EQ("STANDARD", about.DriverLabel->text());
        EXPECT_EQ(QString::fromStdString(dataDirectory), about.DatabaseLabel->text());
        EXPECT_EQ(QCoreApplication::applicationFilePath(), about.ExecutableLabel->text());
        // The file date must look like two digits/two digits/four digits, then two spaces, then
        // hh:mm and AM or PM.
        EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}  \\d\\d:\\d\\d [AP]M$")
                        .match(about.FileDateLabel->text())
                        .hasMatch())
            << about.FileDateLabel->text().toStdString();
        screenshot(about, "about");
        about.OKButton->click();
        return dialog.result();
    });
    window->About1->trigger();

    struct Case {
        const char* line;
        const char* driver;
        const char* database;
    };
    // Each line is parsed into the live configuration in turn, and the expected labels follow from
    // it.
    const Case cases[] = {
        {"MODE=SQL", "SQL", "Untitled"},
        {"BDEALIAS=ZintuAlias", "SQL", "BDEAliasName=ZintuAlias"},
        {"MODE=FILE", "FILE", "N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        configuration.ParseConfigLine(c.line);
        // FormShow is called directly to recompute the labels from the changed configuration.
        window->AboutForm->FormShow();
        EXPECT_EQ(c.driver, window->AboutForm->DriverLabel->text());
        EXPECT_EQ(c.database, window->AboutForm->DatabaseLabel->text());
    }
}

}  // namespace
}  // namespace zintu::dravel
