// The report print manager: the controls each report shows and the page
// orientation it sets, the choices loaded at showing, the project edit and
// picker, the date rule, the gauge, a run ending in the preview, and Cancel.
#include <string>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "operations/operations_fixture.h"
#include "qt_application.h"
#include "reports/recording_printer.h"
#include "support/screenshot.h"
#include "support/scripted_launcher.h"
#include "support/temporary_settings.h"
#include "support/wait_bound.h"
#include "zintu/operations/lookups.h"
#include "zintu/reports/windows/preview_form.h"
#include "zintu/reports/windows/report_manager.h"
#include "zintu/shell/layouts/layouts.h"

namespace zintu::reports {
namespace {

// Checks the report print manager dialog, TBoxRepMgrForm, with a seeded office: two system
// records, two people, two projects, one task and three actions for JB on 1 to 3 March 2025. A
// stub stands in for the project picker, and the lookups are preloaded. Tests switch reports and
// check which controls show and which orientation is set. Others check the choices loaded at
// showing, the project edit and picker, the date rule and the gauge. The rest press OK or Cancel,
// and a dialog helper catches the preview, so the page store and the form can be inspected while
// the run is still under way. holdsText scans every draw op on every page for an exact match of
// the text.
bool holdsText(const platform::PageStore& store, const std::string& text)
{
    for (const platform::ReportPage& page : store.pages)
        for (const platform::DrawOp& op : page.ops)
            if (op.text == text) return true;
    return false;
}

// Each test gets temporary settings, a scripted launcher for the picker, and lookups loaded for
// the whole test and unloaded in the destructor.
class ReportManagerTest : public operations::OperationsTest {
protected:
    testing::TemporarySettings settings;
    testing::ScriptedLauncher launcher;
    // The project the picker gives ("" picks nothing), how often it was
    // opened and whether it offered Add.
    std::string pickedProject;
    int picks = 0;
    bool allowedAdd = true;
    RecordingPrinter printer;
    operations::Lookups lookups;

    ReportManagerTest()
    {
        // The picker stub counts its calls and records whether Add was offered. An empty
        // pickedProject reports that nothing was picked. Otherwise it adds a project node whose ID
        // is pickedProject, blanks included, to the result.
        launcher.pickProj = [this](bool allowAdd, storage::TProjNode* result, bool& nothingPicked) {
            ++picks;
            allowedAdd = allowAdd;
            nothingPicked = pickedProject.empty();
            if (nothingPicked) return;
            storage::ProjRing picked = storage::TheBaseProjRing();
            picked->Rec.ProjID = pickedProject;
            storage::AddProjRing(result, picked.get());
        };
        direct.run("INSERT INTO SysRec (SysRecID, DefaultPersonID, Description) "
                   "VALUES ('S', 'JB', 'Pelk Engineering')");
        direct.run("INSERT INTO Person (PersonID, Name) VALUES ('JB', 'Jo Bell'), ('KM', 'Kim Marsh')");
        direct.run("INSERT INTO Proj (ProjID, SortValue, Description, BillingRate) VALUES "
                   "('P1', 'P1', 'Harbour footbridge', 45), ('P22', 'P22', 'Quay wall', 50)");
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, BillingRate, SortValue, DueDate, TaskTypeID, "
                   "TaskStatID, IsBillable) VALUES ('P1', 'T1', 'Design', 0, '0', '00000000', '00', '00', 'Y')");
        // Three actions on 1, 2 and 3 March give the preview test a gauge of 3 and a first row
        // dated 03/01/2025.
        for (int day = 1; day <= 3; ++day)
            direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, ActTypeID, "
                       "StopTime, Description, TotalHours, HoursBilled, Invoice) VALUES ('P1', 'T1', ?1, 'JB', ?2, "
                       "'0800', 'CAD', '0900', 'Drawings.', '0100', '0100', '')",
                       {"2025030" + std::to_string(day) + "08000000", "2025030" + std::to_string(day)});
        // The form takes the lookups by reference, so they are loaded before any test builds it.
        lookups.PreloadLookups(operations);
    }
    ~ReportManagerTest() override { lookups.UnloadLookups(); }
};

TEST_F(ReportManagerTest, EachReportShowsItsControlsAndSetsItsOrientation)
{
    struct Row {
        int report;
        bool project;
        bool hours;
        bool startDate;
        bool workRelated;
        bool billingRates;
        platform::PageOrientation orientation;
    };
    using enum platform::PageOrientation;
    // Report 0 appears both first and last, so the last row checks that its project, hours and
    // billing controls come back after other reports have hidden them.
    const Row rows[] = {
        {0, true, true, true, false, true, Portrait},    {1, false, false, false, false, false, Portrait},
        {2, false, false, false, false, false, Portrait}, {3, false, false, true, false, false, Landscape},
        {4, false, false, true, true, false, Portrait},   {0, true, true, true, false, true, Portrait},
    };
    TBoxRepMgrForm form(operations, lookups, "");
    form.show();
    for (const Row& row : rows) {
        SCOPED_TRACE("report " + std::to_string(row.report));
        // Buttons are found by their ID in the group, which is the report's number.
        form.SelectReportButtons->button(row.report)->click();
        for (QWidget* control : std::initializer_list<QWidget*>{form.ProjIDEdit, form.ProjProjIDLabel,
                                                                form.ProjDescLabel, form.DAPickProjIDSB}) {
            EXPECT_EQ(row.project, control->isVisible()) << control->objectName().toStdString();
            EXPECT_EQ(row.project, control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_EQ(row.hours, form.RG->isVisible());
        EXPECT_EQ(row.hours, form.RG->isEnabled());
        EXPECT_EQ(row.startDate, form.StartDateEdit->isVisible());
        EXPECT_EQ(row.startDate, form.Label1->isVisible());
        // The end date shows for every report, unlike the start date.
        EXPECT_TRUE(form.EndDateEdit->isVisible());
        EXPECT_EQ(row.workRelated, form.WorkRelatedChkBx->isVisible());
        EXPECT_EQ(row.billingRates, form.ShowBillingRatesChkBx->isVisible());
        EXPECT_EQ(row.orientation, form.Orientation);
    }
}

TEST_F(ReportManagerTest, ShowingLoadsTheChoices)
{
    direct.run("INSERT INTO SysRec (SysRecID, DefaultPersonID, Description) VALUES ('T', 'JB', 'Second title')");
    struct Row {
        std::string configUser;
        std::string person;
    };
    // Both an empty user and one of dots fall back to the system record's default person JB; only
    // a real ID, KM, selects that person.
    for (const Row& row : {Row{"", "JB"}, Row{"........", "JB"}, Row{"KM", "KM"}}) {
        SCOPED_TRACE("user \"" + row.configUser + "\"");
        TBoxRepMgrForm form(operations, lookups, row.configUser);
        // Before showing, both dates are the same day, the first report is selected and the hours
        // choice is 1.
        EXPECT_EQ(form.StartDate(), form.EndDate()) << "both dates start as today";
        EXPECT_EQ(0, form.SelectedReport());
        EXPECT_EQ(1, form.HoursChoice());
        form.show();
        EXPECT_EQ(TBoxRepMgrForm::IdleStatus, form.MyStatusLabel->text().toStdString());
        ASSERT_EQ(2, form.SysRecCbo->count());
        EXPECT_EQ("Pelk Engineering", form.SysRecCbo->itemText(0).toStdString());
        EXPECT_EQ("Second title", form.SysRecCbo->itemText(1).toStdString());
        // Two system records fill the title combo in the order shown, and the first one is
        // selected.
        EXPECT_EQ(0, form.SysRecCbo->currentIndex());
        EXPECT_EQ(row.person, operations::trimmed(form.ReportPerson->Rec.PersonID.view()));
        EXPECT_FALSE(form.Gauge1->isVisible());
        EXPECT_EQ("", counts()) << "no view is left in use";
    }
}

TEST_F(ReportManagerTest, ProjectByEditAndPicker)
{
    TBoxRepMgrForm form(operations, lookups, "");
    form.show();
    form.ProjIDEdit->setFocus();
    // Lower-case keys are shown in upper case, and the matching project's description appears as
    // soon as the ID is typed.
    QTest::keyClicks(form.ProjIDEdit, "p1");
    EXPECT_EQ("P1", form.ProjIDEdit->text().toStdString()) << "typed in upper case";
    EXPECT_EQ("Harbour footbridge", form.ProjDescLabel->text().toStdString());
    // Adding "9" makes "P19", which matches no project, so the description clears.
    QTest::keyClicks(form.ProjIDEdit, "9");
    EXPECT_EQ("", form.ProjDescLabel->text().toStdString()) << "no such project";
    EXPECT_EQ("........", operations::trimmed(form.ReportProject->Rec.ProjID.view()))
        << "a project that is not there reads as its defaults";

    // The trailing blanks in the picked ID are cut before the edit shows it.
    pickedProject = "P22     ";
    form.DAPickProjIDSB->click();
    EXPECT_EQ(1, picks);
    // The manager opens the picker with Add turned off.
    EXPECT_FALSE(allowedAdd);
    EXPECT_EQ("P22", form.ProjIDEdit->text().toStdString()) << "trailing blanks cut";
    EXPECT_EQ("Quay wall", form.ProjDescLabel->text().toStdString());

    pickedProject = "";
    form.DAPickProjIDSB->click();
    EXPECT_EQ("P22", form.ProjIDEdit->text().toStdString()) << "nothing picked leaves the edit";

    // Hiding and showing again keeps the chosen project and its description.
    form.hide();
    form.show();
    EXPECT_EQ("Quay wall", form.ProjDescLabel->text().toStdString()) << "the project carries over";
    EXPECT_EQ("", counts());
}

TEST_F(ReportManagerTest, AnEndDateBeforeTheStartMovesTheStart)
{
    TBoxRepMgrForm form(operations, lookups, "");
    // Setting an end date of 5 March with the start on the 10th pulls the start back to the 5th.
    form.SetEndDate("20250331");
    form.SetStartDate("20250310");
    form.SetEndDate("20250305");
    EXPECT_EQ("20250305", form.StartDate());
    // The rule works one way only: a later start leaves the end date as it is.
    form.SetStartDate("20250320");
    EXPECT_EQ("20250320", form.StartDate()) << "a start after the end is accepted";
    EXPECT_EQ("20250305", form.EndDate());
}

// Ctrl+A in a date picker selects the whole date, and the date typed then
// replaces it, however many digits each part is typed with.
TEST_F(ReportManagerTest, ADateTypedAfterCtrlAReplacesTheWholeDate)
{
    TBoxRepMgrForm form(operations, lookups, "");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, testing::willHappenWithinMs));
    struct Row {
        const char* typed;
        const char* date;
    };
    // Each row pairs the text typed, with or without leading zeros, and the yyyymmdd date
    // expected.
    const std::vector<Row> table = {{"01/01/2017", "20170101"}, {"1/1/2017", "20170101"}, {"12/31/2016", "20161231"},
                                    {"7/4/2020", "20200704"},   {"07/04/2020", "20200704"}, {"10/9/1999", "19991009"}};
    for (QDateEdit* edit : {form.EndDateEdit, form.StartDateEdit}) {
        for (const Row& row : table) {
            SCOPED_TRACE(edit->objectName().toStdString() + " " + row.typed);
            // Both dates are reset to 15 December 2026 before each row, so the selection check
            // sees a known date.
            form.SetEndDate("20261215");
            form.SetStartDate("20261215");
            edit->setFocus();
            // Ctrl+A selects the whole date as the line edit shows it, month first.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ("12/15/2026", edit->findChild<QLineEdit*>()->selectedText().toStdString());
            QTest::keyClicks(edit, row.typed);
            // Tab leaves the picker, which makes the typed date the one the form reports.
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(row.date, edit == form.EndDateEdit ? form.EndDate() : form.StartDate());
        }
    }
    testing::screenshot(form, "BoxRepMgrForm");
}

TEST_F(ReportManagerTest, TheGaugeNeverGoesBelowZero)
{
    TBoxRepMgrForm form(operations, lookups, "");
    // A negative maximum is raised to 0. The minimum and the value start at 0 in every case.
    for (const int maximum : {-30, 0, 12}) {
        SCOPED_TRACE(maximum);
        form.StartGauge(maximum);
        EXPECT_EQ(std::max(maximum, 0), form.Gauge1->maximum());
        EXPECT_EQ(0, form.Gauge1->minimum());
        EXPECT_EQ(0, form.Gauge1->value());
    }
}

TEST_F(ReportManagerTest, OkRunsTheReportIntoThePreview)
{
    // Saving is turned on only for this one write, so the printer name reaches the settings
    // without other layouts being saved.
    shell::SaveLayoutEnabled = true;
    shell::WriteRegistryText("Zintu", "Zintu", "Printer", "Office Laser");
    shell::SaveLayoutEnabled = false;
    TBoxRepMgrForm form(operations, lookups, "");
    form.show();
    form.ProjIDEdit->setText("P1");
    form.SetEndDate("20250331");
    form.SetStartDate("20250301");
    form.RGButtons->button(0)->click();
    // The callback runs while the preview is open, which is still within the run, so the form's
    // busy state can be checked there.
    dialogs.expectDialog("Report Preview", [&](QDialog& dialog) {
        auto& preview = dynamic_cast<TRPPreviewForm&>(dialog);
        EXPECT_TRUE(holdsText(preview.Store(), "Harbour footbridge"));
        EXPECT_TRUE(holdsText(preview.Store(), "03/01/2025"));
        EXPECT_EQ("Office Laser", preview.Store().printerName);
        EXPECT_EQ(platform::PageOrientation::Portrait, preview.Store().orientation);
        EXPECT_EQ("Generating Project Hours Report", form.MyStatusLabel->text().toStdString());
        // Running: nothing starts another report, and the form stays.
        EXPECT_TRUE(form.Busy);
        EXPECT_TRUE(dialogs.busy());
        EXPECT_FALSE(form.OKButton->isEnabled());
        EXPECT_FALSE(form.SelectReportRG->isEnabled());
        EXPECT_FALSE(form.ShowBillingRatesChkBx->isEnabled());
        EXPECT_TRUE(form.Gauge1->isVisible());
        // Three actions for P1 in March give a gauge maximum and a final value of 3.
        EXPECT_EQ(3, form.Gauge1->maximum());
        EXPECT_EQ(3, form.Gauge1->value());
        // While the form is busy, close() is refused and the form stays visible.
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible());
        return QDialog::Accepted;
    });
    // The click returns only after the preview has been answered and the run has finished.
    form.OKButton->click();
    dialogs.verifyDone();
    EXPECT_FALSE(form.Busy);
    EXPECT_FALSE(dialogs.busy());
    EXPECT_TRUE(form.OKButton->isEnabled());
    EXPECT_FALSE(form.Gauge1->isVisible());
    EXPECT_EQ(TBoxRepMgrForm::IdleStatus, form.MyStatusLabel->text().toStdString());
    EXPECT_TRUE(form.isVisible()) << "the form stays open for another report";
    EXPECT_EQ("", counts());
}

// The gauges shown while a report runs leave the form as it was.
TEST_F(ReportManagerTest, ARunLeavesTheFormItsSize)
{
    TBoxRepMgrForm form(operations, lookups, "");
    form.show();
    form.ProjIDEdit->setText("P1");
    QApplication::processEvents();
    // Size and button position are taken after events are processed, so they reflect the form as
    // laid out before the run.
    const QSize before = form.size();
    const int buttonsTop = form.OKButton->y();
    dialogs.expectDialog("Report Preview", [&](QDialog&) {
        EXPECT_TRUE(form.Gauge1->isVisible());
        return QDialog::Accepted;
    });
    QTest::mouseClick(form.OKButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(before, form.size());
    EXPECT_EQ(buttonsTop, form.OKButton->y());
}

TEST_F(ReportManagerTest, TheLogIsGeneratedOnLandscapePages)
{
    TBoxRepMgrForm form(operations, lookups, "");
    form.show();
    // Report 3 sets landscape pages, as the orientation table above also shows.
    form.SelectReport(3);
    dialogs.expectDialog("Report Preview", [&](QDialog& dialog) {
        EXPECT_EQ(platform::PageOrientation::Landscape, dynamic_cast<TRPPreviewForm&>(dialog).Store().orientation);
        return QDialog::Accepted;
    });
    form.OKButton->click();
}

TEST_F(ReportManagerTest, CancelWhileRunningAsksAndYesMarksTheReportIncomplete)
{
    struct Case {
        bool answer;
        bool marked;        // "Report cancelled - incomplete" where the totals stand
        bool rowsPrinted;   // the rows after the press were read
        const char* status; // after the run
    };
    // Yes stops the run: the cancel mark takes the place of the totals and no row is printed. No
    // lets the run finish normally and leaves the status idle.
    const Case cases[] = {
        {true, true, false, TBoxRepMgrForm::CancelledStatus},
        {false, false, true, TBoxRepMgrForm::IdleStatus},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.answer ? "Yes" : "No");
        TBoxRepMgrForm form(operations, lookups, "");
        form.show();
        form.ProjIDEdit->setText("P1");
        form.RGButtons->button(3)->click();
        // The confirmation "Cancel this process?" is answered with the case's answer when the
        // click asks for it.
        dialogs.expectConfirm(100, 100, "Cancel this process?", row.answer);
        dialogs.expectDialog("Report Preview", [&](QDialog& dialog) {
            const platform::PageStore& store = dynamic_cast<TRPPreviewForm&>(dialog).Store();
            EXPECT_EQ(row.marked, holdsText(store, "Report cancelled - incomplete"));
            EXPECT_EQ(row.rowsPrinted, holdsText(store, "03/01/2025"));
            EXPECT_EQ(row.marked, form.MyStatusLabel->text().toStdString() == TBoxRepMgrForm::CancelledStatus);
            return QDialog::Accepted;
        });
        // The person presses Cancel as the first row is about to be read.
        QTimer::singleShot(0, &form, [&] { form.CancelButton->click(); });
        form.OKButton->click();
        dialogs.verifyDone();
        EXPECT_EQ(row.status, form.MyStatusLabel->text().toStdString());
        // In both cases the form stays open after the preview, and no view is left in use.
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ("", counts());
    }
}

TEST_F(ReportManagerTest, CancelWhenIdleClosesTheForm)
{
    TBoxRepMgrForm form(operations, lookups, "");
    form.show();
    // When no report is running, Cancel closes the form with a Rejected result.
    form.CancelButton->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QDialog::Rejected, form.result());
}

}  // namespace
}  // namespace zintu::reports
