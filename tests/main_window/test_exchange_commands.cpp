// The main window's exchange commands and Print Setup, headless: the
// question, the scripted pickers and file dialogs, real interchange files in
// a temporary directory and a second data directory that imports them.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QPrinter>
#include <QTabBar>

#include "pelk/csv_line.h"
#include "storage/storage_fixture.h"
#include "support/scratch_directory.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_launcher.h"
#include "support/temporary_settings.h"
#include "support/unprivileged.h"
#include "window_fixture.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/reports/print/report_printer.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/shell/main_window/actions_page.h"
#include "zintu/shell/main_window/exchange_commands.h"
#include "zintu/shell/forms/file_dialogs.h"
#include "zintu/shell/layouts/layouts.h"
#include "zintu/shell/grids/projects_grid.h"
#include "zintu/shell/main_window/record_pages.h"

namespace zintu::shell {
namespace {

// The date of every action in the office, and the day the Actions page is set to. Each ActionID
// from stamp() begins with it.
constexpr const char* day = "20240612";

// A box's text as shown: each "|" a line break.
std::string box(std::string_view text) { return pelk::SubstituteCRLFForPipes(text); }
// The number of Ann's actions on P1. It is enough rows that the Actions grid scrolls: the reload
// test asserts that more rows are hidden than visible before moving the top row to 20.
constexpr int actionsOfTheDay = 40;

// Builds a 16-character ActionID from the day, "08", then n/60 and n%60 as two digits each, then
// "00". For example, n = 0 gives "2024061208000000" and n = 39 gives "2024061208003900". All of
// these sort in n order and before Bob's "2024061209000000".
std::string stamp(int n)
{
    // 16 characters and the terminator fit in 32. If n reached 6000 or more, n/60 would take three
    // digits; snprintf would still stop at the buffer's end.
    char text[32];
    std::snprintf(text, sizeof text, "2024061208%02d%02d00", n / 60, n % 60);
    return text;
}

// Projects P1 and P2 with their tasks and descriptions; Ann's actions of
// the day on P1 (enough to scroll) and one of Bob's.
void fillOffice(testing::DirectConnection& direct)
{
    // All of the office's rows go in as one transaction.
    direct.run("BEGIN");
    // ANN is the default person, so the hours question names ANN and only her hours are exported.
    direct.run("INSERT INTO SysRec (SysRecID, Description, DefaultPersonID) VALUES ('S', 'Office', 'ANN')");
    direct.run("INSERT INTO Person (PersonID, Name) VALUES ('ANN', 'Ann'), ('BOB', 'Bob')");
    // MEET is on no action, yet the round trip expects the second directory's ActType table to
    // equal this one, MEET included.
    direct.run("INSERT INTO ActType (ActTypeID, Description) VALUES ('WORK', 'Work'), ('MEET', 'Meeting')");
    // For each project, ?1 fills the ID, the sort value and the suffix of the description. Each
    // project gets one description line and task 00000001, which defaults to WORK.
    for (const char* proj : {"P1", "P2"}) {
        direct.run("INSERT INTO Proj (ProjID, SortValue, Description) VALUES (?1, ?1, 'Project ' || ?1)", {proj});
        direct.run("INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES (?1, '0001', 'About ' || ?1)", {proj});
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, DefaultActTypeID) VALUES (?1, '00000001', "
                   "'Design', 'WORK')",
                   {proj});
    }
    // Ann's actions all fall in the same hour with one hour billed. They differ only by the
    // ActionID from stamp(n).
    for (int n = 0; n < actionsOfTheDay; ++n)
        direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, "
                   "TotalHours, HoursBilled, ActTypeID) VALUES ('P1', '00000001', ?1, 'ANN', ?2, '0800', '0900', "
                   "'0100', '0100', 'WORK')",
                   {stamp(n), day});
    // Only Ann's first action has a description line. The round trip expects exactly this one
    // ActDesc row in the second directory.
    direct.run("INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) VALUES ('P1', '00000001', "
               "?1, 'ANN', '0001', 'Sketches')",
               {stamp(0)});
    // Bob's action on P1 has no activity type. The round trip shows it stays behind, since only
    // the default person's hours are exported.
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, TotalHours, "
               "HoursBilled) VALUES ('P1', '00000001', '2024061209000000', 'BOB', ?1, '0900', '1000', '0100', '0100')",
               {day});
    // Ann's action on P2 stays behind in the round trip, because the picker gives only P1.
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, TotalHours, "
               "HoursBilled) VALUES ('P2', '00000001', '2024061210000000', 'ANN', ?1, '1000', '1100', '0100', '0100')",
               {day});
    direct.run("COMMIT");
}

// Each test starts from the filled office, the window open and the Actions page on the day.
// Interchange files are written into the scratch directory `files`.
class ExchangeCommandsTest : public testing::WindowFixture {
protected:
    testing::ScratchDirectory files;
    ExchangeCommandsTest()
    {
        // The data goes in before the window opens, so the window's first read sees it.
        fillOffice(direct);
        openWindow();
        form->Actions->setDay(day);
    }

    // The person picks project P1; the picker gives its whole record.
    void pickP1()
    {
        // Replaces the launcher's project picker. The lambda builds a ring node for P1, lets
        // FetchProj fill the rest of its record, adds it to the result ring and reports that
        // something was picked. The hook stays in place for every later command in the test.
        launcher.pickProjViaSort = [this](storage::TProjNode*, storage::TProjNode* result, bool& nothingPicked) {
            // The window and its other commands wait meanwhile.
            EXPECT_TRUE(form->LongOperationRunning());
            storage::ProjRing project = storage::TheBaseProjRing();
            project->Rec.ProjID = "P1";
            operations::FetchProj(run->operations(), project.get());
            storage::AddProjRing(result, project.get());
            nothingPicked = false;
        };
    }

    // Runs the project export end to end. The save dialog returns the name without an extension,
    // and the returned path adds ".prj", the suffix that export's dialog carries. This export asks
    // no question before the picker.
    std::string exportProjects(const std::string& name)
    {
        pickP1();
        dialogs.expectFileDialog("Save As", files.path() + name);
        dialogs.expectInfo(100, 100, "Project Export Completed.");
        form->ExportProject1Click();
        dialogs.verifyDone();
        return files.path() + name + ".prj";
    }

    // Runs the hours export end to end. The question naming ANN is answered yes, P1 is picked, the
    // file is named and the completion box is expected. The returned path adds ".znt".
    std::string exportHours(const std::string& name)
    {
        dialogs.expectConfirm(100, 100, box(ExportHoursQuestion("ANN")), true);
        pickP1();
        dialogs.expectFileDialog("Save As", files.path() + name);
        dialogs.expectInfo(100, 100, "Hours Export Completed.");
        form->ExportHours1Click();
        dialogs.verifyDone();
        return files.path() + name + ".znt";
    }

    static std::vector<std::string> rowsOf(testing::DirectConnection& connection, const std::string& query)
    {
        return connection.rows(query);
    }
};

// Each query orders by its keys, so rows from the two data directories compare equal whatever
// order they were stored in.
const std::string projectRows = "SELECT ProjID, SortValue, Description FROM Proj ORDER BY ProjID";
const std::string taskRows = "SELECT ProjID, TaskID, Description, DefaultActTypeID FROM Task ORDER BY ProjID, TaskID";
const std::string projDescRows = "SELECT ProjID, LineNumber, Text FROM ProjDesc ORDER BY ProjID";
const std::string actionRows = "SELECT ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, "
                               "TotalHours, HoursBilled, ActTypeID FROM Action ORDER BY ActionID";

// Exports P1's project data and Ann's hours from the first directory. It then imports both files
// into a fresh directory through a second window and compares the tables.
TEST_F(ExchangeCommandsTest, ExportsOfTheProjectsPickedComeBackInASecondDataDirectory)
{
    const std::string projectsFile = exportProjects("projects");
    const std::string hoursFile = exportHours("hours");
    ASSERT_TRUE(std::filesystem::exists(projectsFile));
    ASSERT_TRUE(std::filesystem::exists(hoursFile));

    // The second directory starts with only its SysRec row, with ANN as default, so its window can
    // open. Everything else there must come from the two files.
    testing::DataDirectory second;
    testing::DirectConnection secondDirect(second.path());
    secondDirect.run("INSERT INTO SysRec (SysRecID, Description, DefaultPersonID) VALUES ('S', 'Office', 'ANN')");
    testing::WindowRun secondRun(second.path());
    TMainForm& secondForm = secondRun.open();

    dialogs.expectFileDialog("Open", projectsFile);
    dialogs.expectInfo(100, 100, "Project Import Completed.");
    secondForm.ImportProjects1Click();
    dialogs.expectFileDialog("Open", hoursFile);
    dialogs.expectInfo(100, 100, "Hours Import Completed.");
    secondForm.ImportHours1Click();
    dialogs.verifyDone();
    // The import's progress caption names the hours file by its name alone, without its directory.
    EXPECT_EQ("Importing Hours Info from hours.znt", dialogs.progress(1).caption);

    // Only P1 went across, with Ann's hours on it and their description.
    EXPECT_EQ(direct.rows("SELECT ProjID, SortValue, Description FROM Proj WHERE ProjID = 'P1'"),
              secondDirect.rows(projectRows));
    EXPECT_EQ(direct.rows("SELECT ProjID, TaskID, Description, DefaultActTypeID FROM Task WHERE ProjID = 'P1'"),
              secondDirect.rows(taskRows));
    EXPECT_EQ(direct.rows("SELECT ProjID, LineNumber, Text FROM ProjDesc WHERE ProjID = 'P1'"),
              secondDirect.rows(projDescRows));
    const std::vector<std::string> annsOnP1 = direct.rows(
        "SELECT ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, TotalHours, HoursBilled, "
        "ActTypeID FROM Action WHERE ProjID = 'P1' AND PersonID = 'ANN' ORDER BY ActionID");
    // Confirms all 40 of Ann's P1 actions are in the expected set, so the next comparison cannot
    // pass on two empty lists.
    EXPECT_EQ(std::size_t(actionsOfTheDay), annsOnP1.size());
    EXPECT_EQ(annsOnP1, secondDirect.rows(actionRows));
    EXPECT_EQ((std::vector<std::string>{"Sketches"}), secondDirect.rows("SELECT Text FROM ActDesc"));
    EXPECT_EQ(direct.rows("SELECT ActTypeID, Description FROM ActType ORDER BY ActTypeID"),
              secondDirect.rows("SELECT ActTypeID, Description FROM ActType ORDER BY ActTypeID"));
}

// Each exchange command's file dialog is checked for its title, its default suffix and its filter
// list. The dialog returns an empty path, which cancels the command.
TEST_F(ExchangeCommandsTest, TheFileDialogsCarryTheirExtensionsAndFilters)
{
    struct Case {
        std::function<void(TMainForm&)> command;
        bool asks;
        const char* title;
        const char* suffix;
        std::vector<std::string> filters;
    };
    const Case cases[] = {
        {[](TMainForm& f) { f.ExportHours1Click(); }, true, "Save As", "znt",
         {"Zintu Project (*.znt) (*.znt)", "All files (*.*) (*)", "Text Files (*.txt) (*.txt)"}},
        {[](TMainForm& f) { f.ExportProject1Click(); }, false, "Save As", "prj",
         {"Zintu Project (*.prj) (*.prj)", "All files (*.*) (*)", "Text Files (*.txt) (*.txt)"}},
        // The description as written, without its closing parenthesis.
        {[](TMainForm& f) { f.ImportHours1Click(); }, false, "Open", "znt",
         {"Zintu Project (*.znt (*.znt)", "All files (*.*) (*)", "Text Files (*.txt) (*.txt)"}},
        {[](TMainForm& f) { f.ImportProjects1Click(); }, false, "Open", "prj",
         {"Zintu Project (*.prj (*.prj)", "All files (*.*) (*)", "Text Files (*.txt) (*.txt)"}},
    };
    // Set once, the picker hook serves both exports in the loop below.
    pickP1();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(" ") + c.suffix);
        std::vector<std::string> filters;
        std::string suffix;
        // Only the hours export asks its question before the picker opens.
        if (c.asks) dialogs.expectConfirm(100, 100, box(ExportHoursQuestion("ANN")), true);
        // Cancelled: the command ends without a box.
        dialogs.expectFileDialog(c.title, "", &filters, &suffix);
        c.command(*form);
        dialogs.verifyDone();
        EXPECT_EQ(c.filters, filters);
        EXPECT_EQ(c.suffix, suffix);
    }
}

// Answering no to the hours question ends the command before the picker opens. Answering yes with
// nothing picked ends it before the file dialog.
TEST_F(ExchangeCommandsTest, ExportHoursAnsweredNoOpensNoPicker)
{
    dialogs.expectConfirm(100, 100,
                          box("You will select the Projects for which you want to export the hours entered.|Only the "
                              "Hours for User 'ANN' will be exported.|Are you sure you want to do this?"),
                          false);
    form->ExportHours1Click();
    // launcher.calls counts how many times the picker was opened.
    EXPECT_EQ(0, launcher.calls);
    // Nothing picked: no file dialog.
    dialogs.expectConfirm(100, 100, box(ExportHoursQuestion("ANN")), true);
    launcher.pickProjViaSort = [](storage::TProjNode*, storage::TProjNode*, bool& nothingPicked) {
        nothingPicked = true;
    };
    form->ExportHours1Click();
    EXPECT_EQ(1, launcher.calls);
    EXPECT_EQ(0, dialogs.dialogsShown());
}

// An export cancelled, either at the replace question or during the write, shows "Project Export
// aborted" as its last box.
TEST_F(ExchangeCommandsTest, ACancelledExportSaysSoAfterTheOperationsOwnBox)
{
    // Declining to replace a file is a cancel.
    const std::string existing = exportProjects("kept");
    dialogs.expectFileDialog("Save As", existing);
    // The replace question shows the full path, then two lines. Answering no cancels the export.
    dialogs.expectConfirm(100, 100, box(existing + "|This file already exists.|Do you want to replace it?"), false);
    dialogs.expectError(100, 100, "Project Export aborted");
    form->ExportProject1Click();
    dialogs.verifyDone();

    // Cancel pressed while the file is written, and confirmed.
    dialogs.expectFileDialog("Save As", files.path() + "stopped.prj");
    dialogs.pressCancelAt(1, 1);
    // The cancel question has no position scripted, only its text and the yes answer. The
    // operation's own abort box then comes before the command's error.
    dialogs.expect({platform::BoxKind::Confirm, std::nullopt, "Cancel this Process?", true});
    dialogs.expectInfo(100, 100, "Exporting Projects to: Process Aborted.");
    dialogs.expectError(100, 100, "Project Export aborted");
    form->ExportProject1Click();
    dialogs.verifyDone();
    // A write cancelled and confirmed leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(files.path() + "stopped.prj"));
}

// A file that cannot be created shows "Unable to create file." with its path and no completion
// box. Two cases are checked: a missing directory and a directory without write permission.
TEST_F(ExchangeCommandsTest, AnExportThatCannotWriteItsFileShowsNoCompletionBox)
{
    // A directory that is not there, and one its user may not write into.
    const std::string missing = files.path() + "missing/hours.znt";
    // The picker is a launcher hook, not a scripted box, so setting it before the question does
    // not change the expected order.
    pickP1();
    dialogs.expectConfirm(100, 100, box(ExportHoursQuestion("ANN")), true);
    dialogs.expectFileDialog("Save As", missing);
    dialogs.expectError(100, 100, box("Unable to create file.|" + missing));
    form->ExportHours1Click();
    dialogs.verifyDone();

    // Named by process ID so parallel test runs get separate directories. Mode 0555 lets its user
    // read and enter it but not create files.
    const std::filesystem::path locked =
        std::filesystem::temp_directory_path() / ("zintu-locked-" + std::to_string(::getpid()));
    std::filesystem::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    const std::string target = locked.string() + "/projects.prj";
    // Runs without privileges, since a privileged user can create files despite the directory's
    // mode bits.
    testing::runUnprivileged([&] {
        dialogs.expectFileDialog("Save As", target);
        dialogs.expectError(100, 100, box("Unable to create file.|" + target));
        form->ExportProject1Click();
        dialogs.verifyDone();
        EXPECT_FALSE(std::filesystem::exists(target));
    });
    std::filesystem::remove_all(locked);
}

TEST_F(ExchangeCommandsTest, AnImportThatFailsOrRefusesLinesShowsNoCompletionBox)
{
    // A file that is not an interchange file is refused whole, with "Invalid File Format" and its
    // path.
    files.write("notes.znt", "not an interchange file\n");
    dialogs.expectFileDialog("Open", files.path() + "notes.znt");
    dialogs.expectError(100, 100, box("Invalid File Format|" + files.path() + "notes.znt"));
    form->ImportHours1Click();
    dialogs.verifyDone();

    // A row whose hours are not a number is refused; the others arrive.
    files.write("bad.znt",
                "\"ActType\",\"ActTypeID\",\"Description\"\n\"ActType\",\"TRAVEL\",\"Travel\"\n"
                "\"Action\",\"ProjID\",\"TaskID\",\"ActionID\",\"PersonID\",\"DateWorked\",\"TotalHours\"\n"
                "\"Action\",\"P2\",\"00000001\",\"2024061300000000\",\"ANN\",\"20240613\",1\n");
    dialogs.expectFileDialog("Open", files.path() + "bad.znt");
    dialogs.expectError(100, 100, box("1 line could not be imported.|" + files.path() + "bad.znt"));
    form->ImportHours1Click();
    dialogs.verifyDone();
    // The activity type from the same file was stored, so a refused line does not undo the lines
    // that were accepted.
    EXPECT_EQ((std::vector<std::string>{"Travel"}),
              direct.rows("SELECT Description FROM ActType WHERE ActTypeID = 'TRAVEL'"));
}

// After an hours import, the Actions page scrolled to row 20 with row 22 current goes back to row
// 1 for both. After a project import, the Projects page keeps its current row.
TEST_F(ExchangeCommandsTest, AnImportReloadsThePageShownTheActionsPageFromItsFirstRow)
{
    const std::string hoursFile = exportHours("again");
    ActionsGrid& actions = *form->Actions->ActivityDG;
    // The move below is real only if more rows are hidden than shown; the 40 actions of the day
    // make sure of this.
    ASSERT_GT(actions.RowCount() - actions.VisibleRowCount(), actions.VisibleRowCount());
    actions.setTopRow(20);
    actions.setRow(22);
    dialogs.expectFileDialog("Open", hoursFile);
    dialogs.expectInfo(100, 100, "Hours Import Completed.");
    form->ImportHours1Click();
    dialogs.verifyDone();
    EXPECT_EQ(1, actions.TopRow());
    EXPECT_EQ(1, actions.Row());

    // The Projects page keeps its place; a project the file brought shows.
    form->NBTS->setCurrentIndex(1);
    ProjectsGrid& projects = *form->ProjDG;
    projects.setRow(2);
    const std::string projectsFile = files.path() + "p3.prj";
    // A minimal interchange file with only a Proj section: its header and one row for P3.
    std::ofstream(projectsFile) << "\"Proj\",\"ProjID\",\"SortValue\",\"Description\"\n"
                                   "\"Proj\",\"P3\",\"P3\",\"Project P3\"\n";
    dialogs.expectFileDialog("Open", projectsFile);
    dialogs.expectInfo(100, 100, "Project Import Completed.");
    form->ImportProjects1Click();
    dialogs.verifyDone();
    EXPECT_EQ(2, projects.Row());
    // P3 sorts after P1 and P2, so it appears as row 3 while row 2 stays current.
    EXPECT_EQ("P3", projects.cellText(3, 0).toStdString());
}

// An import that the database stops (here another user holds it and the
// person does not wait) fails with its own message and the reason, and the
// page shown is reloaded as after any import.
TEST_F(ExchangeCommandsTest, AnImportTheDatabaseStopsFailsAndReloadsThePage)
{
    // An hours file is exported first, while the database is free, so the import below has a real
    // file to read.
    const std::string hoursFile = exportHours("held");
    ActionsGrid& actions = *form->Actions->ActivityDG;
    actions.setTopRow(20);
    actions.setRow(22);
    // A short busy timeout makes the held lock come up quickly, as the question asking whether to
    // wait for the writer.
    run->storage().ShareDatabase->connection().setBusyTimeout(50);
    direct.holdWriteLock();
    dialogs.expectFileDialog("Open", hoursFile);
    dialogs.expectConfirm(100, 100, box(std::string(common::WaitForWriterQuestion)), false);
    dialogs.expectError(100, 100,
                        box("Importing Hours Info from held.znt: Process Failed.|Another user is using the data "
                            "directory, and you chose not to wait.|0 rows of the file were stored; importing the same file again completes it."));
    form->ImportHours1Click();
    dialogs.verifyDone();
    // The write lock is released once the boxes are checked; the page was reloaded regardless, as
    // the two checks below show.
    direct.endHold();
    EXPECT_EQ(1, actions.TopRow());
    EXPECT_EQ(1, actions.Row());
}

// Print Setup is a setup: its dialog says so and its OK prints nothing. The
// printer chosen there, the print to a PDF file included, is kept and every
// print goes to it; with none chosen the box says so.
TEST_F(ExchangeCommandsTest, PrintSetupKeepsThePrinterNowSelected)
{
    // The system's default printer name, empty when there is none, decides which box the first
    // setup shows.
    const std::string systemPrinter = QPrinter().printerName().toStdString();
    // The dialog's OK button must read "OK". The dialog is then rejected, yet the printer now
    // selected is still reported and stored.
    dialogs.expectDialog("Print Setup", [](QDialog& dialog) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        EXPECT_EQ("OK", buttons->button(QDialogButtonBox::Ok)->text().toStdString());
        return int(QDialog::Rejected);
    });
    dialogs.expectInfo(100, 100,
                       systemPrinter.empty() ? "No printer is chosen for reports."
                                             : "Now using printer " + systemPrinter + " for reports.");
    form->PrintSetup1->trigger();
    dialogs.verifyDone();
    // Preset to "unset", so a read that leaves the value untouched cannot match the printer's
    // name.
    QString stored = "unset";
    ASSERT_TRUE(ReadRegistryText("Zintu", "Zintu", "Printer", stored));
    EXPECT_EQ(systemPrinter, stored.toStdString());

    // The person chooses the print to a file, names it and presses OK.
    const std::string pdf = files.path() + "invoice.pdf";
    // Drives the dialog in its own loop. It picks the PDF entry by its text, types the file name
    // and presses OK.
    dialogs.expectDialogRun("Print Setup", [&](QDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>("printers");
        ASSERT_NE(nullptr, printers);
        printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
        auto* file = dialog.findChild<QLineEdit*>("filename");
        ASSERT_NE(nullptr, file);
        file->clear();
        QTest::keyClicks(file, QString::fromStdString(pdf));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    dialogs.expectInfo(100, 100, "Now printing reports to the file " + pdf + ".");
    form->PrintSetup1->trigger();
    dialogs.verifyDone();

    // An invoice text printed now lands in the file.
    std::string error;
    // Prints through the stored choice. On failure, error holds the reason shown by the assertion.
    ASSERT_TRUE(reports::PrintTextLines({"Invoice 0001", "Total 100.00"}, StoredPrinterChoice(), error)) << error;
    std::ifstream written(pdf, std::ios::binary);
    // A PDF file begins with the four bytes "%PDF".
    std::string head(4, '\0');
    written.read(head.data(), 4);
    EXPECT_EQ("%PDF", head);

    // The next setup opens on that choice, and keeps it.
    dialogs.expectDialog("Print Setup", [](QDialog&) { return int(QDialog::Rejected); });
    dialogs.expectInfo(100, 100, "Now printing reports to the file " + pdf + ".");
    form->PrintSetup1->trigger();
    dialogs.verifyDone();
}

// NameFiltersOf splits a "|" list of description and pattern pairs into Qt name filters, written
// as "description (patterns)". A pattern of *.* becomes *, patterns joined by ";" become
// space-separated, an empty pattern gives "()", and an empty string gives no filters. The
// description is kept as written, even without its closing parenthesis.
TEST(FileDialogFilters, EachDescriptionShowsAsWrittenAndItsPatternIsMatched)
{
    struct Case {
        const char* filter;
        std::vector<std::string> filters;
    };
    const Case cases[] = {
        {"Pelk Model (*.DAT)|*.DAT", {"Pelk Model (*.DAT) (*.DAT)"}},
        {"Zintu Project (*.znt|*.znt", {"Zintu Project (*.znt (*.znt)"}},
        {"All files (*.*)|*.*", {"All files (*.*) (*)"}},
        {"Texts|*.txt;*.log|Odd|", {"Texts (*.txt *.log)", "Odd ()"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::vector<std::string> filters;
        // The list is compared in the order given, one string per description and pattern pair.
        for (const QString& filter : NameFiltersOf(c.filter)) filters.push_back(filter.toStdString());
        EXPECT_EQ(c.filters, filters);
    }
}

}  // namespace
}  // namespace zintu::shell
