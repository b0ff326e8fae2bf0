/*
 * Tests the shared calendar dialog as callers reach it, through `PickCalendarDate` with a week-end
 * day and a YYYYMMDD date. That call gives true on acceptance and writes the new date back, and
 * leaves the date unchanged otherwise. `pick` scripts the dialog through `expectDialog`, keyed by
 * the caption the shared form carries at that moment. `run` uses `expectDialogRun`, so the
 * dialog's own modal loop runs and its own events close it. The helpers read the form's `DayTexts`
 * and `OtherMonthTexts` arrays, which are 1-based with row 1 holding the weekday titles and rows 2
 * to 7 the dates. They also turn a row and column into pixel positions in the "CalDG" grid. The
 * clock is fixed at 14 December 2026, 10:30.
 */
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "pelk/datetime.h"
#include "qt_application.h"
#include "scripted_dialogs.h"
#include "utility/fake_clock.h"
#include "zintu/shell/forms/calendar_form.h"

namespace zintu::shell {
namespace {

// One date row of the grid: the shown month's days as numbers, the
// neighbouring months' in parentheses.
std::string rowText(const TPelkCalForm& form, int row)
{
    // A cell of three spaces holds no day of the shown month, so the faint neighbouring-month
    // number is taken instead. The first row of February 2026 reads "(25) (26) (27) (28) (29) (30)
    // (31)".
    std::string text;
    for (int column = 1; column <= 7; ++column) {
        if (column > 1) text += ' ';
        const std::string& day = form.DayTexts[row][column];
        if (day != "   ")
            text += day;
        else
            text += "(" + form.OtherMonthTexts[row][column] + ")";
    }
    return text;
}

std::vector<std::string> monthRows(const TPelkCalForm& form)
{
    std::vector<std::string> rows;
    // Six date rows, rows 2 to 7, cover every month layout.
    for (int row = 2; row <= 7; ++row) rows.push_back(rowText(form, row));
    return rows;
}

// The middle of a cell, by row and column as the form's arrays count them
// (1-based, row 1 the titles): cells of 48 by 20 pixels and lines of 1.
QPoint cellCentre(int row, int column) { return QPoint(1 + (column - 1) * 49 + 24, 1 + (row - 1) * 21 + 10); }

// Gives null if the form has no child of that name.
QWidget* grid(TPelkCalForm& form) { return form.findChild<QWidget*>("CalDG"); }

// A double click as a person makes it: a click, then the second press that
// the window system turns into the double click itself.
void doubleClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    // The double-click event goes straight to the widget between the first click and a last
    // release, so the widget sees press, release, double click and release in that order.
    QMouseEvent second(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(widget, &second);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

class CalendarTest : public test::FakeClockTest {
protected:
    // The fixed date is the one `TodayJumpsToTheClocksDate` expects.
    CalendarTest() : FakeClockTest({2026, 12, 14, 10, 30, 0, 0}) {}

    // Opens the calendar on date through the callers' protocol and lets
    // `person` work it; gives whether it came back with OK.
    bool pick(std::string& date, const std::function<void(TPelkCalForm&)>& person, int weekEndDay = 7)
    {
        // The shared calendar still carries the caption of its last showing.
        boxes.expectDialog(PelkCalForm().windowTitle().toStdString(), [&](QDialog& dialog) {
            // The script works the form and reports the dialog's result as the modal outcome.
            person(static_cast<TPelkCalForm&>(dialog));
            return dialog.result();
        });
        // `date` is changed only when the dialog is accepted.
        return PickCalendarDate(weekEndDay, date);
    }

    // The same through the dialog's own modal loop, the person pressing
    // real keys and buttons in it.
    bool run(std::string& date, const std::function<void(TPelkCalForm&)>& person)
    {
        // The script returns nothing here; the dialog must close itself through its own buttons,
        // keys or activation change.
        boxes.expectDialogRun(PelkCalForm().windowTitle().toStdString(),
                              [&](QDialog& dialog) { person(static_cast<TPelkCalForm&>(dialog)); });
        return PickCalendarDate(7, date);
    }

    testing::ScriptedDialogs boxes;
};

TEST_F(CalendarTest, MonthLayouts)
{
    struct Case {
        const char* name;
        std::string date;
        // A pointer to one of the form's button handlers; null means the date is checked as
        // opened.
        void (TPelkCalForm::*move)();
        std::string caption;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a month whose 1st is a Sunday starts on the second date row",
         "20260201",
         nullptr,
         "February 1, 2026",
         {"(25) (26) (27) (28) (29) (30) (31)", "1 2 3 4 5 6 7", "8 9 10 11 12 13 14", "15 16 17 18 19 20 21",
          "22 23 24 25 26 27 28", "(1) (2) (3) (4) (5) (6) (7)"}},
        {"31 going to a 30-day month selects the 30th",
         "20260331",
         &TPelkCalForm::NextMonthSBClick,
         "April 30, 2026",
         {"(29) (30) (31) 1 2 3 4", "5 6 7 8 9 10 11", "12 13 14 15 16 17 18", "19 20 21 22 23 24 25",
          "26 27 28 29 30 (1) (2)", "(3) (4) (5) (6) (7) (8) (9)"}},
        {"31 January going to February of a leap year selects the 29th",
         "20240131",
         &TPelkCalForm::NextMonthSBClick,
         "February 29, 2024",
         {"(28) (29) (30) (31) 1 2 3", "4 5 6 7 8 9 10", "11 12 13 14 15 16 17", "18 19 20 21 22 23 24",
          "25 26 27 28 29 (1) (2)", "(3) (4) (5) (6) (7) (8) (9)"}},
        {"31 January going to February of a common year selects the 28th",
         "20250131",
         &TPelkCalForm::NextMonthSBClick,
         "February 28, 2025",
         {"(26) (27) (28) (29) (30) (31) 1", "2 3 4 5 6 7 8", "9 10 11 12 13 14 15", "16 17 18 19 20 21 22",
          "23 24 25 26 27 28 (1)", "(2) (3) (4) (5) (6) (7) (8)"}},
        {"previous month from January", "20270115", &TPelkCalForm::PrevMonthSBClick, "December 15, 2026", {}},
        {"next year", "20240229", &TPelkCalForm::NextYearSBClick, "February 28, 2025", {}},
    };
    // Each case opens the calendar afresh. For example, from 31 March 2026, Next Month lands on
    // April, which has only 30 days, so the 30th is selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string date = c.date;
        pick(date, [&](TPelkCalForm& form) {
            if (c.move) (form.*c.move)();
            EXPECT_EQ(c.caption, form.windowTitle().toStdString());
            // Cases with no rows check only the caption.
            if (!c.rows.empty()) {
                EXPECT_EQ(c.rows, monthRows(form));
            }
            // Column 0 of the title row is unused; the titles are compared as the form spells
            // them, "Thr" included.
            EXPECT_EQ(std::vector<std::string>({"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"}),
                      std::vector<std::string>(form.DayTexts[1].begin() + 1, form.DayTexts[1].end()));
        });
    }
}

// 3 February 1997 is a Monday. As the expected endings show, week-end day 7 ends the week on
// Saturday the 8th, 1 on Sunday the 9th, and 2 on Monday the 3rd itself.
TEST_F(CalendarTest, ReadOutsOfAKnownDate)
{
    struct Case {
        int weekEndDay;
        const char* week;
        const char* ending;
    };
    // Monday 3 February 1997; 1 January 1997 was a Wednesday.
    const Case cases[] = {{7, "06", "02/08/1997"}, {1, "06", "02/09/1997"}, {2, "05", "02/03/1997"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weekEndDay);
        std::string date = "19970203";
        pick(
            date,
            [&](TPelkCalForm& form) {
                EXPECT_EQ("February 3, 1997", form.windowTitle().toStdString());
                // The day number 34 is 31 January days plus 3.
                EXPECT_EQ("34", form.DayNumberLabel->text().toStdString());
                EXPECT_EQ(c.week, form.WeekNumberLabel->text().toStdString());
                EXPECT_EQ(c.ending, form.WeekEndingDateLabel->text().toStdString());
                // The edit's digits run month, day, year.
                EXPECT_EQ("02031997", form.dateEditDigits());
                EXPECT_EQ("1997", form.YearLabel->text().toStdString());
                EXPECT_EQ("February", form.MonthLabel->text().toStdString());
            },
            c.weekEndDay);
    }
}

TEST_F(CalendarTest, TypedDates)
{
    struct Case {
        const char* name;
        const char* typed;    // MMDDYYYY
        const char* caption;  // of the calendar afterwards
        const char* edit;     // the edit's digits afterwards
    };
    const Case cases[] = {
        {"a month", "05031997", "May 3, 1997", "05031997"},
        {"a day", "02171997", "February 17, 1997", "02171997"},
        {"a year", "02032001", "February 3, 2001", "02032001"},
        {"month 13 changes nothing and stays typed", "13031997", "February 3, 1997", "13031997"},
        {"day 32 changes nothing and stays typed", "02321997", "February 3, 1997", "02321997"},
        {"a year below 1000 is undone at once", "02030997", "February 3, 1997", "02031997"},
        {"year 9999 is undone", "02039999", "February 3, 1997", "02031997"},
        {"day 30 in February is clamped", "02301997", "February 28, 1997", "02281997"},
        {"only the month is taken of two changes", "05171997", "May 3, 1997", "05031997"},
    };
    // Every case starts from 3 February 1997 and sets the whole MMDDYYYY text at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string date = "19970203";
        pick(date, [&](TPelkCalForm& form) {
            form.DateEdit->setText(c.typed);
            EXPECT_EQ(c.caption, form.windowTitle().toStdString());
            EXPECT_EQ(c.edit, form.dateEditDigits());
        });
    }
}

TEST_F(CalendarTest, TypingKeysTheDigitsInPlace)
{
    std::string date = "19970203";
    ASSERT_TRUE(pick(date, [&](TPelkCalForm& form) {
        // Typing "17" from this position puts the digits over the day, turning 3 February into 17
        // February.
        form.DateEdit->setCursorPosition(3);
        QTest::keyClicks(form.DateEdit, "17");
        EXPECT_EQ("February 17, 1997", form.windowTitle().toStdString());
        // Return accepts, so the date comes back as 19970217.
        QTest::keyClick(form.DateEdit, Qt::Key_Return);
    }));
    EXPECT_EQ("19970217", date);
}

TEST_F(CalendarTest, EnterAcceptsAndCancelLeavesTheDate)
{
    std::string date = "20261203";
    ASSERT_TRUE(pick(date, [](TPelkCalForm& form) {
        // From 3 December 2026, Next Month gives 3 January 2027, and Enter accepts just as Return
        // does.
        form.NextMonthSBClick();
        QTest::keyClick(form.DateEdit, Qt::Key_Enter);
    }));
    EXPECT_EQ("20270103", date);

    // Cancel gives false and keeps the date the earlier acceptance left.
    EXPECT_FALSE(pick(date, [](TPelkCalForm& form) {
        form.NextYearSBClick();
        form.CancelButton->click();
    }));
    EXPECT_EQ("20270103", date);
}

TEST_F(CalendarTest, TodayJumpsToTheClocksDate)
{
    std::string date = "19970203";
    ASSERT_TRUE(pick(date, [](TPelkCalForm& form) {
        form.TodayButton->click();
        EXPECT_EQ("December 14, 2026", form.windowTitle().toStdString());
        form.OKButton->click();
    }));
    EXPECT_EQ("20261214", date);
}

TEST_F(CalendarTest, LosingActivationCancels)
{
    QWidget other;
    other.resize(100, 100);
    std::string date = "19970203";
    EXPECT_FALSE(pick(date, [&](TPelkCalForm& form) {
        form.NextMonthSBClick();
        // The form must hold activation before handing it to `other`, or no loss of activation
        // takes place.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(form.isActiveWindow());
        other.show();
        QApplication::setActiveWindow(&other);
        // Losing activation hides the form as rejected, so the month move is dropped.
        EXPECT_FALSE(form.isVisible()) << "the calendar is gone";
        EXPECT_EQ(QDialog::Rejected, form.result());
    }));
    EXPECT_EQ("19970203", date);
}

// Closing the dialog takes its activation away; that is no switch to
// another window, and the date picked comes back.
TEST_F(CalendarTest, OkEnterAndADoubleClickReturnTheDateFromTheRunningDialog)
{
    struct Case {
        const char* name;
        std::function<void(TPelkCalForm&)> person;
        const char* date;
    };
    const Case cases[] = {
        {"the OK button",
         [](TPelkCalForm& form) {
             form.NextMonthSBClick();
             QTest::mouseClick(form.OKButton, Qt::LeftButton);
         },
         "20270103"},
        {"Enter in the date edit",
         [](TPelkCalForm& form) {
             form.DateEdit->setCursorPosition(3);
             QTest::keyClicks(form.DateEdit, "17");
             // Return in the edit closes the running dialog as accepted with 17 December.
             QTest::keyClick(form.DateEdit, Qt::Key_Return);
         },
         "20261217"},
        {"a double click on a day",
         // December 2026 starts on a Tuesday: the 9th is row 3, Wednesday.
         [](TPelkCalForm& form) { doubleClick(grid(form), cellCentre(3, 4)); }, "20261209"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string date = "20261203";
        EXPECT_TRUE(run(date, c.person));
        EXPECT_EQ(c.date, date);
        // `PelkCalForm()` gives the shared form, which must be hidden after every way of
        // accepting.
        EXPECT_FALSE(PelkCalForm().isVisible());
    }
}

TEST_F(CalendarTest, SwitchingToAnotherWindowCancelsTheRunningDialog)
{
    QWidget other;
    other.resize(100, 100);
    std::string date = "19970203";
    EXPECT_FALSE(run(date, [&](TPelkCalForm& form) {
        form.NextMonthSBClick();
        other.show();
        QApplication::setActiveWindow(&other);
        // Activating another window during the dialog's own loop rejects it, and `date` stays as
        // it was.
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ("19970203", date);
}

TEST_F(CalendarTest, ClickingDays)
{
    std::string date = "20260201";
    ASSERT_TRUE(pick(date, [](TPelkCalForm& form) {
        QWidget* cells = grid(form);
        // 18 February: row 5 (counting the titles as row 1), Wednesday.
        QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(5, 4));
        EXPECT_EQ("February 18, 2026", form.windowTitle().toStdString());
        EXPECT_EQ("02182026", form.dateEditDigits());
        // A click on a day of the shown month is an accepted selection.
        EXPECT_TRUE(form.lastSelectAccepted());

        // A faint 3 of March: March opens on its 3rd; a double click there
        // does not close the dialog.
        doubleClick(cells, cellCentre(7, 3));
        // A faint day moves the calendar to its month, but the selection does not count as
        // accepted, so the double click leaves the dialog open.
        EXPECT_EQ("March 3, 2026", form.windowTitle().toStdString());
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.lastSelectAccepted());

        // March 2026 starts on a Sunday: its first row is February's last
        // week, and the faint 28 goes back to 28 February.
        EXPECT_EQ("(22) (23) (24) (25) (26) (27) (28)", rowText(form, 2));
        // Row 2, column 7 is February's faint 28.
        QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(2, 7));
        EXPECT_EQ("February 28, 2026", form.windowTitle().toStdString());

        // Keys move in the grid; a double click on a day of the month accepts.
        cells->setFocus();
        // With the grid focused, Left goes back one day.
        QTest::keyClick(cells, Qt::Key_Left);
        EXPECT_EQ("February 27, 2026", form.windowTitle().toStdString());
        // The grid shows February again: row 3 runs 1 to 7, so column 2 is Monday 2 February, and
        // the double click accepts it.
        doubleClick(cells, cellCentre(3, 2));
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ("20260202", date);
}

TEST_F(CalendarTest, UpAndDownInTheEditGoToTheGrid)
{
    std::string date = "20260201";
    pick(date, [](TPelkCalForm& form) {
        // The form is made active first so that keyboard focus can land in it and in the grid.
        QApplication::setActiveWindow(&form);
        form.DateEdit->setFocus();
        // Down in the date edit passes focus to the grid.
        QTest::keyClick(form.DateEdit, Qt::Key_Down);
        EXPECT_TRUE(grid(form)->hasFocus());
        form.CancelButton->click();
    });
}

TEST_F(CalendarTest, TheButtonsStopAtYearsOneAnd9999)
{
    struct Case {
        const char* date;
        void (TPelkCalForm::*move)();
        const char* caption;
    };
    const Case cases[] = {
        {"00010315", &TPelkCalForm::PrevYearSBClick, "March 15, 1"},
        {"00010115", &TPelkCalForm::PrevMonthSBClick, "January 15, 1"},
        {"99990315", &TPelkCalForm::NextYearSBClick, "March 15, 9999"},
        {"99991215", &TPelkCalForm::NextMonthSBClick, "December 15, 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        std::string date = c.date;
        ASSERT_TRUE(pick(date, [&](TPelkCalForm& form) {
            (form.*c.move)();
            EXPECT_EQ(c.caption, form.windowTitle().toStdString());
            // Counts the cells that hold a day of the shown month; each of these months has 31
            // days, so the grid was redrawn for an unchanged month.
            int days = 0;
            for (int row = 2; row <= 7; ++row)
                for (int column = 1; column <= 7; ++column) days += form.DayTexts[row][column] != "   ";
            EXPECT_EQ(31, days);
            form.OKButton->click();
        }));
        // At year 1 and year 9999 the buttons leave the date as it was.
        EXPECT_EQ(c.date, date);
    }
    // The last days of 9999: the faint next-month days lead nowhere.
    std::string date = "99991231";
    pick(date, [](TPelkCalForm& form) {
        EXPECT_EQ("December 31, 9999", form.windowTitle().toStdString());
        form.CancelButton->click();
    });
}

TEST_F(CalendarTest, TheWeekEndColumnCarriesTheCornerMark)
{
    std::string date = "20260201";
    pick(date, [](TPelkCalForm& form) {
        // The grid is rendered to an image so single pixels can be read.
        const QImage picture = grid(form)->grab().toImage();
        const QColor teal(0, 128, 128);
        // Saturday 7 February: the cell's bottom-right corner, and not Friday's.
        const int saturdayRight = 1 + 6 * 49 + 47;
        const int friday = 1 + 5 * 49 + 47;
        const int bottom = 1 + 2 * 21 + 19;
        EXPECT_EQ(teal, picture.pixelColor(saturdayRight - 2, bottom - 2));
        EXPECT_NE(teal, picture.pixelColor(friday - 2, bottom - 2));
        form.CancelButton->click();
    });
}

TEST_F(CalendarTest, OneSharedCalendar)
{
    // Every call gives the same form, while a freshly built one carries the caption "Calendar";
    // this is why `pick` reads the shared form's current caption.
    EXPECT_EQ(&PelkCalForm(), &PelkCalForm());
    EXPECT_EQ("Calendar", TPelkCalForm().windowTitle().toStdString());
}

}  // namespace
}  // namespace zintu::shell
