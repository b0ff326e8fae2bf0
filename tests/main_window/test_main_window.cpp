#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "qt_application.h"
#include "storage/storage_fixture.h"
#include "common/core/other_user.h"
#include "operations/other_user_seam.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_launcher.h"
#include "support/grid_mouse.h"
#include "support/screenshot.h"
#include "support/statement_trace.h"
#include "support/temporary_settings.h"
#include "support/wait_bound.h"
#include "support/window_run.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/strings.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/shell/main_window/actions_page.h"
#include "zintu/shell/help/help_window.h"
#include "zintu/shell/layouts/layouts.h"
#include "zintu/shell/main_window/customers_grid.h"
#include "zintu/shell/main_window/main_form.h"
#include "zintu/managers/manager_forms.h"
#include "common/core/wait_for_other_user.h"
#include "common/core/event_guard.h"
#include "support/scripted_wait.h"
#include "zintu/shell/main_window/record_pages.h"
#include "zintu/shell/grids/projects_grid.h"
#include "zintu/shell/start/program_start.h"
#include "zintu/storage/storage.h"

namespace zintu::shell {
namespace {

// One action of the fixture.
struct Act {
    const char* proj;
    const char* task;
    const char* id;
    const char* person;
    const char* day;
    const char* start;
    const char* stop;
    const char* total;
    const char* billed;
};

constexpr const char* day = "20240612";  // a Wednesday; its week runs from Sunday the 9th to Saturday the 15th

const std::vector<Act> actions = {
    {"P1", "0001", "2024061208000000", "ANN", day, "0800", "1000", "0200", "0200"},
    {"P2", "0001", "2024061209000000", "BOB", day, "0900", "1000", "0100", "0100"},
    {"P1", "0002", "2024061210150000", "ANN", day, "1015", "1100", "0045", "0000"},
    {"P2", "0001", "2024061211000000", "ANN", day, "1100", "1200", "0100", "0030"},
    {"P1", "0001", "2024061008000000", "ANN", "20240610", "0800", "1100", "0300", "0300"},
    {"P1", "0001", "2024060708000000", "ANN", "20240607", "0800", "0900", "0100", "0100"},
};

// Work-related tasks: P1/0001 and P2/0001.
bool workRelated(const Act& a) { return std::string(a.proj) + a.task != "P10002"; }

class MainWindowTest : public ::testing::Test {
protected:
    testing::TemporarySettings settings;
    testing::DataDirectory data;
    testing::ScriptedDialogs dialogs;
    testing::ScriptedLauncher launcher;
    testing::DirectConnection direct{data.path()};
    std::unique_ptr<testing::WindowRun> run;

    MainWindowTest()
    {
        direct.run("INSERT INTO SysRec (SysRecID, Description, DefaultPersonID) VALUES ('S', 'Office', 'ANN')");
        for (const char* person : {"ANN", "BOB"})
            direct.run("INSERT INTO Person (PersonID, Name) VALUES (?1, ?1)", {person});
        direct.run("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme Inc.')");
        for (const char* proj : {"P1", "P2"})
            direct.run("INSERT INTO Proj (ProjID, SortValue, Description, CustID) VALUES (?1, ?1, 'Project ' || ?1, "
                       "'ACME')",
                       {proj});
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, IsBillable, IsWorkRelated, DefaultActTypeID, "
                   "SortValue) VALUES ('P1', '0001', 'Design', 'Y', 'Y', 'WORK', '1'), "
                   "('P1', '0002', 'Meetings', 'N', 'N', 'MEET', '2'), ('P2', '0001', 'Build', 'Y', 'Y', 'WORK', '1')");
        for (const Act& a : actions)
            direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, "
                       "TotalHours, HoursBilled, Description) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'Work')",
                       {a.proj, a.task, a.id, a.person, a.day, a.start, a.stop, a.total, a.billed});
        SaveLayoutEnabled = true;
        start({});
    }
    ~MainWindowTest() override
    {
        run.reset();
        SaveLayoutEnabled = false;
    }

    // A fresh run's start-up over the data directory; the run before it ends
    // first, its window closed.
    void start(const std::vector<std::string>& arguments)
    {
        run.reset();
        run = std::make_unique<testing::WindowRun>(data.path(), arguments);
    }

    // The run's window, shown; one opened before in the same run is closed.
    TMainForm* openWindow() { return &run->open(); }

    // The page on the fixture's day.
    static void showDay(TMainForm& form) { form.Actions->setDay(day); }

    static std::vector<std::string> shownIds(const ActionsGrid& grid)
    {
        std::vector<std::string> ids;
        for (int row = 1; row < grid.RowCount(); ++row) {
            const std::string id = grid.cellText(row, 5).toStdString();
            if (id.empty()) break;
            ids.push_back(id);
        }
        return ids;
    }

    static std::string hoursText(double hours)
    {
        std::string text = pelk::TotalRealToHHMMWithColon(hours);
        return text.substr(text.find_first_not_of(' '));
    }

    // The project picker picks the project `id`.
    void pickProject(const char* id)
    {
        launcher.pickProject = [id](storage::TProjNode* result, bool& nothingPicked) {
            storage::ProjRing project = storage::TheBaseProjRing();
            project->Rec.ProjID = id;
            storage::AddProjRing(result, project.get());
            nothingPicked = false;
        };
    }

    // Each view's use count, in the order of the views.
    std::vector<int> useCounts() const
    {
        std::vector<int> counts;
        for (std::size_t view = 0; view < schema::viewCount; ++view)
            counts.push_back(run->operations().useCount(static_cast<schema::ViewId>(view)));
        return counts;
    }

    std::vector<std::string> actionRows(const std::string& where)
    {
        return direct.rows("SELECT ProjID, TaskID, PersonID, DateWorked, StartTime, TotalHours, HoursBilled, "
                           "ActTypeID FROM Action WHERE " + where + " ORDER BY ActionID");
    }
};

TEST_F(MainWindowTest, FirstStartOpensTheActionsPageOfTodayAndTheSecondWhereItWasLeft)
{
    {
        auto form = openWindow();
        EXPECT_EQ(0, form->NBTS->currentIndex());
        EXPECT_EQ(0, form->NB->currentIndex());
        EXPECT_TRUE(form->ViewActionsItem->isChecked());
        EXPECT_EQ(QSize(693, 460), form->size());
        EXPECT_EQ(pelk::DateStringYYYYMMDD(), form->Actions->DayShown());
        EXPECT_EQ("Zintu: ANN", form->windowTitle());
        form->NBTS->setCurrentIndex(2);
        EXPECT_TRUE(form->ViewCustomersItem->isChecked());
        EXPECT_FALSE(form->ViewActionsItem->isChecked());
        form->setGeometry(40, 50, 800, 500);
    }
    start({});
    auto form = openWindow();
    EXPECT_EQ(2, form->NBTS->currentIndex());
    EXPECT_EQ(2, form->NB->currentIndex());
    EXPECT_EQ(QSize(800, 500), form->size());
    EXPECT_EQ("Rec 1 of 1", form->CustomersLocationLabel->text());
    form->NBTS->setCurrentIndex(1);
    form->ResetWindow();
    EXPECT_EQ(QSize(693, 460), form->size());
}

// The frame's corner and the client size are kept and come back as they
// were, start after start; F4 gives the designed size with the whole frame
// on the screen.
TEST_F(MainWindowTest, TheWindowComesBackWhereItWasAndF4KeepsItsFrameOnTheScreen)
{
    QRect frame;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        start({});
        auto form = openWindow();
        if (run == 1) {
            form->move(100, 100);
            form->resize(700, 480);
            QApplication::processEvents();
            frame = form->frameGeometry();
            ASSERT_EQ(QPoint(100, 100), frame.topLeft());
        }
        EXPECT_EQ(frame, form->frameGeometry());
        EXPECT_EQ(QSize(700, 480), form->size());
    }
    auto form = openWindow();
    QTest::keyClick(form->NBTS, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(QSize(693, 460), form->size());
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form->frameGeometry().topLeft())) << "the title bar can be taken hold of";
}

// File > Exit with the help window open: the help window closes with the
// main window and the message loop ends.
TEST_F(MainWindowTest, ExitWithTheHelpWindowOpenEndsTheProgram)
{
    auto form = openWindow();
    ShowHelpTopic("Window_Main");
    ASSERT_TRUE(ProgramHelp().isVisible());
    QAction* exit = nullptr;
    for (QAction* item : form->menuBar()->findChildren<QAction*>())
        if (item->text() == "E&xit") exit = item;
    ASSERT_NE(nullptr, exit);
    QTimer::singleShot(0, form, [exit] { exit->trigger(); });
    // A loop that does not end is stopped, as a failure.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QApplication::exit(1); });
    stuck.start(testing::willHappenWithin);
    EXPECT_EQ(0, QApplication::exec()) << "the program ends";
    EXPECT_FALSE(form->isVisible());
    const QWidgetList open = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(open.begin(), open.end(), [](QWidget* window) { return window->isVisible(); }));
    CloseProgramHelp();
}

TEST_F(MainWindowTest, F6AndShiftF6WrapAroundTheTabs)
{
    auto form = openWindow();
    struct Case {
        int from;
        Qt::KeyboardModifiers modifiers;
        int to;
    };
    const Case cases[] = {{0, Qt::ShiftModifier, 2}, {2, Qt::NoModifier, 0}, {0, Qt::NoModifier, 1},
                          {1, Qt::ShiftModifier, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        form->NBTS->setCurrentIndex(c.from);
        QTest::keyClick(form->NBTS, Qt::Key_F6, c.modifiers);
        EXPECT_EQ(c.to, form->NBTS->currentIndex());
        EXPECT_EQ(c.to, form->NB->currentIndex());
    }
}

// A page that another user's lock keeps from being read asks whether to wait
// for them. No leaves the window on the page it was on with every view's
// uses as before, and says that nothing was read; Yes, once the other user
// is done, moves to the page.
TEST_F(MainWindowTest, APageChangeThatMeetsALockAsksNoStaysOnItsPageAndYesMoves)
{
    auto form = openWindow();
    run->storage().ShareDatabase->connection().setBusyTimeout(50);
    const std::vector<int> before = useCounts();
    direct.holdExclusiveLock();
    dialogs.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), false);
    dialogs.expectError(10, 10, testing::boxText(common::NothingReadText));
    QTest::keyClick(form->NBTS, Qt::Key_F6);
    dialogs.verifyDone();
    EXPECT_EQ(0, form->NBTS->currentIndex());
    EXPECT_EQ(0, form->NB->currentIndex());
    EXPECT_TRUE(form->ViewActionsItem->isChecked());
    EXPECT_FALSE(form->ViewProjectsItem->isChecked());
    EXPECT_EQ(before, useCounts());

    {
        testing::OtherUserSeam other;
        other.whileAsked = [&] { direct.endHold(); };
        other.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), true);
        QTest::keyClick(form->NBTS, Qt::Key_F6);
        other.verifyDone();
    }
    EXPECT_EQ(1, form->NBTS->currentIndex());
    EXPECT_EQ(1, form->NB->currentIndex());
    EXPECT_TRUE(form->ViewProjectsItem->isChecked());
    EXPECT_EQ(2, form->ProjDG->RowCount() - form->ProjDG->VisibleRowCount());

    for (const int page : {2, 0}) {
        SCOPED_TRACE(page);
        QTest::keyClick(form->NBTS, Qt::Key_F6);
        EXPECT_EQ(page, form->NBTS->currentIndex());
        EXPECT_EQ(page, form->NB->currentIndex());
    }
    EXPECT_EQ(before, useCounts());
}

TEST_F(MainWindowTest, TheCaptionNamesTheConfiguredUserOrTheDefaultPerson)
{
    struct Case {
        const char* user;
        const char* defaultPerson;
        const char* caption;
    };
    const Case cases[] = {{"JSMITH", "ANN", "Zintu: JSMITH"},
                          {"", "ANN", "Zintu: ANN"},
                          {"....", "ANNABELLE", "Zintu: ANNABELL"},
                          {"ABCDEFGH", "", "Zintu: ABCDEFGH"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(c.caption, MainCaption(c.user, c.defaultPerson));
    }
    start({"USER=bob"});
    auto form = openWindow();
    EXPECT_EQ("Zintu: BOB", form->windowTitle());
}

TEST_F(MainWindowTest, TheDayListsTheUsersActionsWithTheirColoursAndTotals)
{
    auto form = openWindow();
    showDay(*form);
    ActionsGrid& grid = *form->Actions->ActivityDG;
    EXPECT_EQ((std::vector<std::string>{"2024061208000000", "2024061210150000", "2024061211000000"}), shownIds(grid));
    EXPECT_EQ("Wednesday 06/12/2024", form->Actions->TitleDateWorkedLabel->text().toStdString());
    EXPECT_EQ("08:00", grid.cellText(1, 0).toStdString());
    EXPECT_EQ("Project P1", grid.cellText(1, 2).toStdString());
    EXPECT_EQ("Design", grid.cellText(1, 4).toStdString());
    EXPECT_EQ("00:45", grid.cellText(2, 9).toStdString());

    const QColor yellow(Qt::yellow);
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    detail::ActionRows& rows = grid.rowsOfDay();
    struct Case {
        int member;
        int column;
        QColor colour;
    };
    const Case cases[] = {{0, 0, QColor()},  // no row above
                          {1, 0, yellow},    // 10:00 stop, 10:15 start
                          {2, 0, QColor()},  // 11:00 stop, 11:00 start
                          {0, 10, QColor()}, {1, 10, face}, {2, 10, yellow}, {0, 6, QColor()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.member) + "/" + std::to_string(c.column));
        EXPECT_EQ(c.colour, rows.cellLook(c.member, c.column).background);
    }

    double hours = 0, billed = 0, work = 0, weekHours = 0, weekBilled = 0, weekWork = 0;
    for (const Act& a : actions) {
        if (std::string(a.person) != "ANN") continue;
        const std::string d = a.day;
        if (d == day) {
            hours += pelk::HHMMToReal(a.total);
            billed += pelk::HHMMToReal(a.billed);
            if (workRelated(a)) work += pelk::HHMMToReal(a.total);
        }
        if (d >= "20240609" && d <= "20240615") {
            weekHours += pelk::HHMMToReal(a.total);
            weekBilled += pelk::HHMMToReal(a.billed);
            if (workRelated(a)) weekWork += pelk::HHMMToReal(a.total);
        }
    }
    ActionsPage& page = *form->Actions;
    EXPECT_EQ(hoursText(hours), page.TodayHoursLabel->text().toStdString());
    EXPECT_EQ(hoursText(billed), page.TodayBillableLabel->text().toStdString());
    EXPECT_EQ(hoursText(work), page.TodayWorkRelatedLabel->text().toStdString());
    EXPECT_EQ(hoursText(weekHours), page.WeeklyHoursLabel->text().toStdString());
    EXPECT_EQ(hoursText(weekBilled), page.WeeklyBillableLabel->text().toStdString());
    EXPECT_EQ(hoursText(weekWork), page.WeeklyWorkRelatedLabel->text().toStdString());
    EXPECT_EQ("1200", std::string(run->lookups().LastStopTime.view()));

    // Everyone: Bob's action is listed with a yellow Person ID; the totals
    // stay Ann's.
    page.EveryoneChkBx->click();
    EXPECT_EQ((std::vector<std::string>{"2024061208000000", "2024061209000000", "2024061210150000",
                                        "2024061211000000"}),
              shownIds(grid));
    EXPECT_EQ(yellow, rows.cellLook(1, 6).background);
    EXPECT_EQ(hoursText(hours), page.TodayHoursLabel->text().toStdString());

    // F7 and Shift+F7 move by one day, whichever page is shown.
    form->NBTS->setCurrentIndex(1);
    QTest::keyClick(form->NBTS, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ("20240611", page.DayShown());
    QTest::keyClick(form->NBTS, Qt::Key_F7);
    EXPECT_EQ(day, page.DayShown());
}

TEST_F(MainWindowTest, AddWithOneTaskSkipsTheTaskPickerAndACancelErasesTheNewAction)
{
    auto form = openWindow();
    showDay(*form);
    pickProject("P2");
    std::string managed;
    launcher.manageAction = [&](storage::TActionNode* record, int mode, bool post, bool& cancelled) {
        EXPECT_EQ(ManageEditMode, mode);
        EXPECT_TRUE(post);
        managed = std::string(record->Rec.ActionID.view());
        // The action is stored before the dialog opens.
        EXPECT_EQ(1u, actionRows("ActionID = '" + managed + "'").size());
        cancelled = true;
    };
    const std::size_t before = actionRows("1").size();
    form->Actions->ActivityDGAddSBClick();
    EXPECT_EQ(16u, managed.size());
    EXPECT_EQ(before, actionRows("1").size());

    // The dialog stores the stop time the person typed.
    launcher.manageAction = [&](storage::TActionNode* record, int, bool, bool& cancelled) {
        managed = std::string(record->Rec.ActionID.view());
        record->Rec.StopTime = "1345";
        direct.run("UPDATE Action SET StopTime = '1345' WHERE ActionID = ?1", {managed});
        cancelled = false;
    };
    form->Actions->ActivityDGAddSBClick();
    // It starts where the day's last action stopped.
    EXPECT_EQ((std::vector<std::string>{std::string("P2|0001|ANN|") + day + "|1200|0000|0000|WORK"}),
              actionRows("ActionID = '" + managed + "'"));
    EXPECT_EQ("1345", std::string(run->lookups().LastStopTime.view()));
    EXPECT_EQ(4u, shownIds(*form->Actions->ActivityDG).size());
}

// Add stores the new action before its manager opens; another user takes
// the database the moment it landed, so the manager's read is held up. Yes
// waits and the manager opens filled; No says the change was stored and
// opens no manager, and the page lists the new action once the other user
// is done.
TEST_F(MainWindowTest, ANewActionWhoseManagerCouldNotReadItOpensNoEmptyManager)
{
    const common::AskingOtherUserWait asking;
    testing::ScriptedWait waits;
    auto form = openWindow();
    showDay(*form);
    pickProject("P2");
    managers::ManagerForms managers(run->operations(), run->lookups());
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "Yes" : "No");
        const std::size_t before = actionRows("1").size();
        std::string managed;
        launcher.manageAction = [&](storage::TActionNode* record, int mode, bool post, bool& cancelled) {
            managed = std::string(record->Rec.ActionID.view());
            // Another user takes the database the moment the new action landed.
            direct.holdExclusiveLock();
            managers.ManageAction(record, mode, false, post, cancelled);
        };
        dialogs.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), wait);
        if (wait) {
            waits.expectWait([&] { direct.endHold(); });
            dialogs.expectDialog("Action Manager", [&](QDialog& dialog) {
                auto* start = dialog.findChild<QLineEdit*>("ActionStartTimeEdit");
                // Filled: it starts where the day's last action stopped.
                EXPECT_EQ("12", start != nullptr ? start->text().left(2).toStdString() : "");
                // OK keeps the new action.
                QTest::mouseClick(dialog.findChild<QPushButton*>("DAOKButton"), Qt::LeftButton);
                EXPECT_FALSE(dialog.isVisible());
                if (dialog.isVisible()) dialog.reject();
                return dialog.result();
            });
        } else {
            dialogs.expectError(10, 10, testing::boxText(common::StoredButNotReadText));
        }
        QTest::mouseClick(form->Actions->AddSB, Qt::LeftButton);
        dialogs.verifyDone();
        EXPECT_EQ(before + 1, actionRows("1").size());
        EXPECT_EQ(1u, actionRows("ActionID = '" + managed + "'").size());
        if (!wait) {
            const std::vector<std::string> shown = shownIds(*form->Actions->ActivityDG);
            EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(), managed));
            direct.endHold();
            common::guarded([] {});
        }
        const std::vector<std::string> shown = shownIds(*form->Actions->ActivityDG);
        EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), managed)) << managed;
    }
}

// Another user's lock that keeps the day from being read, after an Add or on
// a move to the next day, asks whether to wait for them; No leaves the day,
// its rows and its totals as they were, with every view's uses as before,
// and says what was stored and that nothing was read; the next try works.
TEST_F(MainWindowTest, ADayReadThatMeetsALockKeepsTheDayShownAndTheNextTryWorks)
{
    auto form = openWindow();
    ActionsPage& page = *form->Actions;
    run->storage().ShareDatabase->connection().setBusyTimeout(50);
    const auto shown = [&page] {
        std::vector<std::string> texts = shownIds(*page.ActivityDG);
        for (const QLabel* label : {page.TitleDateWorkedLabel, page.TodayHoursLabel, page.TodayWorkRelatedLabel,
                                    page.TodayBillableLabel, page.WeeklyHoursLabel, page.WeeklyWorkRelatedLabel,
                                    page.WeeklyBillableLabel, page.LocationLabel})
            texts.push_back(label->text().toStdString());
        return texts;
    };
    pickProject("P2");
    std::string added;
    launcher.manageAction = [&](storage::TActionNode* record, int, bool, bool& cancelled) {
        added = std::string(record->Rec.ActionID.view());
        record->Rec.StopTime = "1345";
        record->Rec.TotalHours = "0145";
        direct.run("UPDATE Action SET StopTime = '1345', TotalHours = '0145' WHERE ActionID = ?1", {added});
        cancelled = false;
        // Another program takes the database as the dialog closes.
        direct.holdExclusiveLock();
    };

    // The day before has one more action of Ann's.
    const double weekBefore = 2 + 0.75 + 1 + 3 + 1;
    struct Case {
        const char* road;
        std::function<void()> go;     // meets the lock
        std::function<void()> retry;  // once it is gone
        std::function<std::vector<std::string>()> ids;
        double dayHours;
        double weekHours;
        // What No to the question tells.
        const char* told;
    };
    const Case cases[] = {
        {"Add", [&] { QTest::mouseClick(page.AddSB, Qt::LeftButton); }, [&] { form->RefreshCurrentPage(); },
         [&] {
             return std::vector<std::string>{"2024061208000000", "2024061210150000", "2024061211000000", added};
         },
         2 + 0.75 + 1 + 1.75, weekBefore + 1.75, common::StoredButNotReadText},
        {"the day before",
         [&] {
             direct.holdExclusiveLock();
             QTest::mouseClick(page.PrevTitleDateWorkedSB, Qt::LeftButton);
         },
         [&] { QTest::mouseClick(page.PrevTitleDateWorkedSB, Qt::LeftButton); },
         [] { return std::vector<std::string>{"2024061108000000"}; }, 1, weekBefore + 1.75, common::NothingReadText},
    };
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, TotalHours, "
               "HoursBilled) VALUES ('P1', '0002', '2024061108000000', 'ANN', '20240611', '0800', '0900', '0100', "
               "'0000')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        showDay(*form);
        const std::vector<std::string> before = shown();
        ASSERT_LT(8u, before.size());
        const std::vector<int> uses = useCounts();

        dialogs.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), false);
        dialogs.expectError(10, 10, testing::boxText(c.told));
        c.go();
        dialogs.verifyDone();
        direct.endHold();
        EXPECT_EQ(before, shown());
        EXPECT_EQ(day, page.DayShown());
        EXPECT_EQ(uses, useCounts());

        c.retry();
        EXPECT_EQ(c.ids(), shownIds(*page.ActivityDG));
        EXPECT_EQ(hoursText(c.dayHours), page.TodayHoursLabel->text().toStdString());
        EXPECT_EQ(hoursText(c.weekHours), page.WeeklyHoursLabel->text().toStdString());
        EXPECT_EQ(uses, useCounts());
    }
}

TEST_F(MainWindowTest, AddOnAProjectOfTwoTasksAsksForTheTaskAndACancelledPickChangesNothing)
{
    auto form = openWindow();
    showDay(*form);
    pickProject("P1");
    std::string context;
    launcher.pickTask = [&](storage::TTaskNode* taskContext, storage::TTaskNode*, bool& nothingPicked) {
        context = std::string(taskContext->Rec.ProjID.view());
        nothingPicked = true;
    };
    const std::size_t before = actionRows("1").size();
    form->Actions->ActivityDGAddSBClick();
    EXPECT_EQ("P1", context.substr(0, 2));
    EXPECT_EQ(before, actionRows("1").size());
}

TEST_F(MainWindowTest, CopyKeepsTheDayPersonAndHoursUnderANewStamp)
{
    auto form = openWindow();
    showDay(*form);
    ActionsGrid& grid = *form->Actions->ActivityDG;
    grid.setRow(2);
    std::string copied;
    launcher.manageAction = [&](storage::TActionNode* record, int, bool, bool& cancelled) {
        copied = std::string(record->Rec.ActionID.view());
        cancelled = false;
    };
    form->Actions->ActivityDGCopySBClick();
    ASSERT_EQ(16u, copied.size());
    EXPECT_NE("2024061210150000", copied);
    EXPECT_EQ((std::vector<std::string>{std::string("P1|0002|ANN|") + day + "|1015|0045|0000|"}),
              actionRows("ActionID = '" + copied + "'"));
    EXPECT_EQ(4u, shownIds(grid).size());
    // The copy is the current row.
    EXPECT_EQ(copied, grid.cellText(grid.Row(), 5).toStdString());
}

TEST_F(MainWindowTest, FindMakesTheFoundActionTheTopAndCurrentRow)
{
    auto form = openWindow();
    showDay(*form);
    ActionsGrid& grid = *form->Actions->ActivityDG;
    std::string contextDay;
    launcher.pickAction = [&](storage::TActionNode* context, storage::TActionNode* result, bool& nothingPicked) {
        contextDay = std::string(context->Rec.DateWorked.view());
        storage::ActionRing found;
        storage::NewBaseActionRing(found);
        found->Rec.ProjID = "P2";
        found->Rec.TaskID = "0001";
        found->Rec.ActionID = "2024061211000000";
        found->Rec.PersonID = "ANN";
        found->Rec.DateWorked = day;
        found->Rec.StartTime = "1100";
        storage::AddActionRing(result, found.get());
        nothingPicked = false;
    };
    form->Actions->ActivityDGFindSBClick();
    EXPECT_EQ(day, contextDay);
    EXPECT_EQ(3, grid.Row());
    EXPECT_EQ(3, grid.TopRow());
    EXPECT_EQ("2024061211000000", grid.cellText(grid.Row(), 5).toStdString());
}

TEST_F(MainWindowTest, DeleteAsksBesideItsButtonAndErasesOnYes)
{
    auto form = openWindow();
    showDay(*form);
    ActionsPage& page = *form->Actions;
    page.ActivityDG->setRow(2);
    const QPoint at = page.DeleteSB->mapToGlobal(QPoint(0, 0));
    dialogs.expectConfirm(at.x() - 90, at.y() - 10, "Delete Action?", false);
    page.ActivityDGDeleteSBClick();
    EXPECT_EQ(1u, actionRows("ActionID = '2024061210150000'").size());
    dialogs.expectConfirm(at.x() - 90, at.y() - 10, "Delete Action?", true);
    page.ActivityDGDeleteSBClick();
    EXPECT_TRUE(actionRows("ActionID = '2024061210150000'").empty());
    EXPECT_EQ((std::vector<std::string>{"2024061208000000", "2024061211000000"}), shownIds(*page.ActivityDG));

    // Without the delete right nothing is asked.
    page.CanDelete = false;
    page.ActivityDGDeleteSBClick();
}

// A write of a page that another user holds up, answered No: the box says
// what tries it again on that road (no OK repeats a page's write), and
// nothing of it was stored. A new action that could not be stored opens no
// Action manager; one whose erase after Cancel was not waited for stays,
// shown, for its Delete.
TEST_F(MainWindowTest, EachWriteOfThePagesThatWasNotWaitedForNamesItsOwnRetry)
{
    auto form = openWindow();
    ActionsPage& page = *form->Actions;
    run->storage().ShareDatabase->connection().setBusyTimeout(50);
    const auto askedBeside = [this](QToolButton* button, const char* question) {
        const QPoint at = button->mapToGlobal(QPoint(0, 0));
        dialogs.expectConfirm(at.x() - 90, at.y() - 10, question, true);
    };
    const auto noManager = [](storage::TActionNode*, int, bool, bool&) { ADD_FAILURE() << "the Action manager opened"; };
    std::string added;
    const auto cancelAsAnotherUserWrites = [&](storage::TActionNode* record, int, bool, bool& cancelled) {
        added = std::string(record->Rec.ActionID.view());
        cancelled = true;
        direct.holdWriteLock();
    };
    // The road's questions, then the other user's hold (unless the road
    // takes it itself), then the write.
    struct Case {
        const char* road;
        std::function<void()> asked;
        std::function<void()> go;
        bool holdFirst;
        std::string_view retry;
        std::function<std::vector<std::string>()> stored;  // the same before and after
    };
    const auto count = [this](const std::string& table) {
        return std::vector<std::string>{direct.rows("SELECT COUNT(*) FROM " + table).at(0)};
    };
    const Case cases[] = {
        {"Actions: Delete",
         [&] {
             page.ActivityDG->setRow(2);
             askedBeside(page.DeleteSB, "Delete Action?");
         },
         [&] { page.ActivityDGDeleteSBClick(); },
         true, operations::retryDelete, [&] { return count("Action"); }},
        {"Actions: Add",
         [&] {
             pickProject("P2");
             launcher.manageAction = noManager;
         },
         [&] { page.ActivityDGAddSBClick(); },
         true, operations::retryAdd, [&] { return count("Action"); }},
        {"Actions: Copy",
         [&] {
             page.ActivityDG->setRow(2);
             launcher.manageAction = noManager;
         },
         [&] { page.ActivityDGCopySBClick(); },
         true, operations::retryCopy, [&] { return count("Action"); }},
        {"Actions: Add, then Cancel",
         [&] {
             pickProject("P2");
             launcher.manageAction = cancelAsAnotherUserWrites;
         },
         [&] { page.ActivityDGAddSBClick(); },
         false, operations::newActionStays, [&] { return count("Action WHERE ActionID <> '" + added + "'"); }},
        {"Projects: Delete",
         [&] {
             form->NBTS->setCurrentIndex(1);
             form->ProjDG->setRow(1);
             askedBeside(form->Projects->DeleteSB, "Delete Project?");
         },
         [&] { form->Projects->ProjDGDeleteSBClick(); },
         true, operations::retryDelete, [&] { return count("Proj"); }},
        {"Customers: Delete",
         [&] {
             form->NBTS->setCurrentIndex(2);
             form->CustDG->setRow(1);
             askedBeside(form->Customers->DeleteSB, "Delete Customer?");
         },
         [&] { form->Customers->CustDGDeleteSBClick(); },
         true, operations::retryDelete, [&] { return count("Cust"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        form->NBTS->setCurrentIndex(0);
        showDay(*form);
        const std::vector<std::string> before = c.stored();
        c.asked();
        if (c.holdFirst) direct.holdWriteLock();
        dialogs.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), false);
        dialogs.expectError(10, 10, testing::boxText(operations::notWaitedBox(c.retry)));
        c.go();
        dialogs.verifyDone();
        direct.endHold();
        EXPECT_EQ(before, c.stored());
        launcher.manageAction = nullptr;
    }
    // The new action that stayed is on the page, and its Delete removes it.
    ASSERT_EQ(1u, actionRows("ActionID = '" + added + "'").size());
    form->NBTS->setCurrentIndex(0);
    const std::vector<std::string> shown = shownIds(*page.ActivityDG);
    const auto at = std::find(shown.begin(), shown.end(), added);
    ASSERT_NE(shown.end(), at);
    page.ActivityDG->setRow(static_cast<int>(at - shown.begin()) + 1);
    askedBeside(page.DeleteSB, "Delete Action?");
    page.ActivityDGDeleteSBClick();
    dialogs.verifyDone();
    EXPECT_TRUE(actionRows("ActionID = '" + added + "'").empty());
}

// The current row stands on one of the day's actions whenever the day has
// any: after a move to a day with fewer actions than the row it stood on,
// to a day with none and on to one with some, and after the last action of
// the day is deleted. The label names that row, and E and D act on its
// action.
TEST_F(MainWindowTest, TheCurrentRowIsAnActionAfterADayChangeAndADelete)
{
    auto form = openWindow();
    form->activateWindow();
    ActionsPage& page = *form->Actions;
    ActionsGrid& grid = *page.ActivityDG;
    std::string edited;
    launcher.manageAction = [&](storage::TActionNode* record, int, bool, bool& cancelled) {
        edited = std::string(record->Rec.ActionID.view());
        cancelled = true;
    };
    // E on the grid: the action its manager opened on, "" when none.
    const auto editByKey = [&] {
        edited.clear();
        grid.View->setFocus();
        QTest::keyClick(grid.View, Qt::Key_E);
        return edited;
    };
    const auto label = [&] { return page.LocationLabel->text().toStdString(); };

    showDay(*form);
    ASSERT_EQ(3, grid.RowCount() - grid.VisibleRowCount()) << "the day's three actions of ANN";
    grid.setRow(3);
    struct Step {
        const char* what;
        const char* day;
        int row;
        const char* label;
        const char* action;  // "" when the day has none
    };
    const Step days[] = {
        {"a day with fewer actions than the row", "20240610", 1, "Rec 1 of 1", "2024061008000000"},
        {"a day with none", "20240611", 1, "Rec 0 of 0", ""},
        {"a day with some again", "20240607", 1, "Rec 1 of 1", "2024060708000000"},
    };
    for (const Step& step : days) {
        SCOPED_TRACE(step.what);
        page.setDay(step.day);
        EXPECT_EQ(step.row, grid.Row());
        EXPECT_EQ(step.label, label());
        EXPECT_EQ(step.action, grid.cellText(grid.Row(), 5).toStdString());
        EXPECT_EQ(step.action, editByKey());
        testing::screenshot(*form, QString("actions_current_row_") + step.day);
    }

    // The day's last action deleted by D: the row above it becomes the
    // current row, and E and D act on it.
    showDay(*form);
    grid.setRow(3);
    const QPoint at = page.DeleteSB->mapToGlobal(QPoint(0, 0));
    const Step deletes[] = {
        {"the last of three deleted", day, 2, "Rec 2 of 2", "2024061210150000"},
        {"the last of two deleted", day, 1, "Rec 1 of 1", "2024061208000000"},
    };
    for (const Step& step : deletes) {
        SCOPED_TRACE(step.what);
        const std::string deleted = grid.cellText(grid.Row(), 5).toStdString();
        dialogs.expectConfirm(at.x() - 90, at.y() - 10, "Delete Action?", true);
        grid.View->setFocus();
        QTest::keyClick(grid.View, Qt::Key_D);
        dialogs.verifyDone();
        EXPECT_TRUE(actionRows("ActionID = '" + deleted + "'").empty()) << deleted;
        EXPECT_EQ(step.row, grid.Row());
        EXPECT_EQ(step.label, label());
        EXPECT_EQ(step.action, grid.cellText(grid.Row(), 5).toStdString());
        EXPECT_EQ(step.action, editByKey());
    }
    // D then deletes the action the label names.
    dialogs.expectConfirm(at.x() - 90, at.y() - 10, "Delete Action?", true);
    QTest::keyClick(grid.View, Qt::Key_D);
    dialogs.verifyDone();
    EXPECT_TRUE(actionRows("ActionID = '2024061208000000'").empty());
    EXPECT_EQ("Rec 0 of 0", label());
}

// Down and Ctrl+End stop at the day's last action.
TEST_F(MainWindowTest, KeysMoveTheCurrentRowNoFurtherThanTheLastAction)
{
    auto form = openWindow();
    form->activateWindow();
    showDay(*form);
    ActionsGrid& grid = *form->Actions->ActivityDG;
    grid.setRow(1);
    grid.View->setFocus();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    };
    const Step steps[] = {{Qt::Key_Down, Qt::NoModifier, 2},   {Qt::Key_Down, Qt::NoModifier, 3},
                          {Qt::Key_Down, Qt::NoModifier, 3},   {Qt::Key_Home, Qt::ControlModifier, 1},
                          {Qt::Key_End, Qt::ControlModifier, 3}, {Qt::Key_PageDown, Qt::NoModifier, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(grid.View, step.key, step.modifiers);
        EXPECT_EQ(step.row, grid.Row());
        EXPECT_EQ("Rec " + std::to_string(step.row) + " of 3", form->Actions->LocationLabel->text().toStdString());
    }
}

// The current cell of the Actions grid keeps its colour rule while the
// grid has no focus; without a rule it is in the button face then, and the
// focused current cell is in the highlight.
TEST_F(MainWindowTest, TheCurrentCellKeepsItsColourRuleWithoutTheFocus)
{
    TMainForm* form = openWindow();
    form->activateWindow();
    showDay(*form);
    ActionsGrid& grid = *form->Actions->ActivityDG;
    // Wide enough for the Billable column beside the Start column.
    form->resize(2000, form->height());
    QApplication::processEvents();
    const QPalette palette = grid.View->palette();
    const QColor yellow(Qt::yellow);
    const QColor face = palette.color(QPalette::Button);
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    // The cell's fill, left of and above its text.
    const auto fillOf = [&](int row, int column) {
        const QRect cell = grid.View->visualRect(grid.View->model()->index(row - grid.TopRow(), column));
        return grid.View->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(1, 1));
    };
    struct Case {
        const char* what;
        int row;
        int column;  // 0 Start, 10 Billable
        bool focused;
        QColor current;  // the current cell's fill
    };
    const Case cases[] = {
        {"Start after a gap, unfocused", 2, 0, false, yellow},
        {"Start after a gap, focused", 2, 0, true, highlight},
        {"Billable differing from Total, unfocused", 3, 10, false, yellow},
        {"Billable of a task not billable, unfocused", 2, 10, false, face},
        {"Start without a rule, unfocused", 1, 0, false, face},
        {"Start without a rule, focused", 1, 0, true, highlight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect cell = grid.View->visualRect(grid.View->model()->index(c.row - grid.TopRow(), c.column));
        ASSERT_TRUE(grid.View->viewport()->rect().contains(cell)) << "the cell in view";
        QTest::mouseClick(grid.View->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(c.row, grid.Row());
        if (c.focused)
            grid.View->setFocus();
        else
            form->NBTS->setFocus();
        ASSERT_EQ(c.focused, grid.View->hasFocus());
        EXPECT_EQ(c.current, fillOf(c.row, c.column));
        // The other cells keep their own look.
        if (c.row != 2 || c.column != 0) {
            EXPECT_EQ(yellow, fillOf(2, 0));
        }
        if (c.row != 1 || c.column != 0) {
            EXPECT_EQ(base, fillOf(1, 0));
        }
        testing::screenshot(*form, QString("actions_current_cell_%1").arg(&c - cases));
    }
}

// A double click by mouse on a record edits that record; one on the empty
// rows below the last record edits nothing, not even the current record,
// on every page whose double click is Edit.
TEST_F(MainWindowTest, ADoubleClickBelowTheRecordsEditsNothing)
{
    TMainForm* form = openWindow();
    form->activateWindow();
    showDay(*form);
    std::vector<std::string> edited;
    launcher.manageAction = [&](storage::TActionNode* record, int mode, bool, bool& cancelled) {
        EXPECT_EQ(ManageEditMode, mode);
        edited.emplace_back(record->Rec.ActionID.view());
        cancelled = true;
    };
    launcher.manageProj = [&](storage::TProjNode* record, int mode, bool, bool& cancelled) {
        EXPECT_EQ(ManageEditMode, mode);
        edited.emplace_back(pelk::withoutTrailingBlanks(record->Rec.ProjID.view()));
        cancelled = true;
    };
    launcher.manageCust = [&](storage::TCustNode* record, int mode, bool, bool& cancelled) {
        EXPECT_EQ(ManageEditMode, mode);
        edited.emplace_back(pelk::withoutTrailingBlanks(record->Rec.CustID.view()));
        cancelled = true;
    };
    struct Case {
        const char* what;
        int page;
        ListGrid* grid;
        QLabel* label;
        int keyColumn;  // the position of the record's key
        int records;
    };
    const Case cases[] = {
        {"Actions", 0, form->Actions->ActivityDG, form->Actions->LocationLabel, 5, 3},
        {"Projects", 1, form->ProjDG, form->ProjectsLocationLabel, 0, 2},
        {"Customers", 2, form->CustDG, form->CustomersLocationLabel, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->NBTS->setCurrentIndex(c.page);
        ListGrid& grid = *c.grid;
        ASSERT_EQ(c.records, grid.RowCount() - grid.VisibleRowCount());
        ASSERT_EQ(1, grid.TopRow());
        ASSERT_GT(grid.VisibleRowCount(), c.records + 1) << "empty rows in view below the records";
        // The last record, by mouse: edited.
        edited.clear();
        testing::doubleClickRow(grid, c.records);
        EXPECT_EQ(std::vector<std::string>{grid.cellText(c.records, c.keyColumn).toStdString()}, edited);
        // The first record current, then the rows below the last record.
        grid.setRow(1);
        const std::string label = c.label->text().toStdString();
        for (const int below : {c.records + 1, grid.VisibleRowCount()}) {
            SCOPED_TRACE(below);
            edited.clear();
            const int calls = launcher.calls;
            testing::doubleClickRow(grid, below);
            EXPECT_EQ(std::vector<std::string>{}, edited);
            EXPECT_EQ(calls, launcher.calls);
            EXPECT_EQ(1, grid.Row());
            EXPECT_EQ(label, c.label->text().toStdString());
        }
    }
    dialogs.verifyDone();
}

TEST_F(MainWindowTest, LetterKeysGoToTheFocusedActionsGridOnly)
{
    auto form = openWindow();
    showDay(*form);
    form->activateWindow();
    ActionsGrid& grid = *form->Actions->ActivityDG;
    grid.setRow(1);
    int edits = 0;
    launcher.manageAction = [&](storage::TActionNode* record, int, bool, bool& cancelled) {
        EXPECT_EQ("2024061208000000", std::string(record->Rec.ActionID.view()));
        ++edits;
        cancelled = true;
    };
    grid.View->setFocus();
    QTest::keyClick(grid.View, Qt::Key_E);
    EXPECT_EQ(1, edits);
    // The tab set has the focus: nothing happens.
    form->NBTS->setFocus();
    QTest::keyClick(form->NBTS, Qt::Key_E);
    EXPECT_EQ(1, edits);
}

TEST(ProgramStart, ADataDirectoryWithoutItsDatabaseOrTablesIsNamed)
{
    testing::DataDirectory empty(false);
    storage::Storage storage(testing::configurationOf({"SHARE=" + empty.path()}));
    EXPECT_EQ("The data directory " + empty.path() +
                  " has no database (zintu.db).|Create the tables with the maintenance program dravel (Create).",
              StartText(DataDirectoryProblem(storage)));
}

// The check looks at each table's columns once for all its views, and
// reads the schema under one read lock.
TEST(ProgramStart, TheCheckLooksAtEachTableOnceUnderOneLock)
{
    testing::DataDirectory data;
    storage::Storage storage(testing::configurationOf({"SHARE=" + data.path()}));
    storage.InitDatabases();
    testing::StatementTrace trace(storage.ShareDatabase->connection().connection());
    EXPECT_EQ("", StartText(DataDirectoryProblem(storage)));
    for (int t = 1; t <= schema::tableCount; ++t) {
        const std::string name(schema::table(static_cast<schema::TableId>(t)).name);
        SCOPED_TRACE(name);
        EXPECT_EQ(1u, trace.count("pragma_table_info('" + name + "')"));
    }
    for (const testing::StatementTrace::Ran& ran : trace.statements) {
        if (ran.sql.rfind("SELECT", 0) == 0) {
            EXPECT_TRUE(ran.inTransaction) << ran.sql;
        }
    }
    storage.CloseAllTables();
}

// Every write would fail without the table of last writes: the start says
// so, as for any schema the program cannot use.
TEST(ProgramStart, ADatabaseWithoutItsWriteStampsCannotBeUsed)
{
    testing::DataDirectory data;
    testing::DirectConnection(data.path()).run("DROP TABLE zintu_write_times");
    storage::Storage storage(testing::configurationOf({"SHARE=" + data.path()}));
    EXPECT_EQ("The database " + data.path() +
                  "zintu.db cannot be used.|Table zintu_write_times does not exist.|Make it again with the "
                  "maintenance program dravel (Rebuild or Restructure).",
              StartText(DataDirectoryProblem(storage)));
    storage.CloseAllTables();
}

// A reason that names the database (the data layer's own words) names it
// as the box does, each time as chosen; the words stay as given.
TEST(ProgramStart, AReasonThatNamesTheDatabaseNamesItAsChosen)
{
    testing::DataDirectory data;
    storage::Storage storage(testing::configurationOf({"SHARE=" + data.path()}));
    const std::string path = MainDatabasePath(storage);
    const common::BoxText text = StartFailureText(storage, "Cannot open the database " + path + ": denied|Ask");
    EXPECT_EQ("The database " + path + " cannot be used.|Cannot open the database " + path + ": denied|Ask",
              StartText(text));
    ASSERT_EQ(2u, text.names().size());
    for (const platform::Utf8Part& name : text.names()) EXPECT_EQ(path, text.text().substr(name.offset, name.length));
}

}  // namespace
}  // namespace zintu::shell
