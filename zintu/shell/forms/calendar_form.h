#pragma once
// The calendar: a small modal dialog in which the person picks one date
// from a month grid, with buttons for the previous and next year and month,
// "Today", a typed date, and read-outs of the day of the year, the week
// number and the date on which the week ends. One instance serves every
// caller (PelkCalForm()); a caller sets WeekEndDay and SelectedDate, shows
// it through the dialog seam and reads SelectedDate back only after OK.
#include <array>
#include <string>

#include <QDialog>

#include "pelk/rings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zintu::shell {

class CalendarGrid;

class TPelkCalForm : public QDialog {
public:
    explicit TPelkCalForm(QWidget* parent = nullptr);  // FormCreate
    ~TPelkCalForm() override;                           // FormDestroy

    // The last day of the week: 1 Sunday ... 7 Saturday.
    int WeekEndDay = 1;
    // A date-time value (days from 30 December 1899): the date shown when
    // the dialog opens; after OK the chosen date, time part 0.
    double SelectedDate = 0;

    QLabel* YearLabel;
    QLabel* MonthLabel;
    QToolButton* PrevYearSB;
    QToolButton* NextYearSB;
    QToolButton* PrevMonthSB;
    QToolButton* NextMonthSB;
    QLabel* DayNumberLabel;
    QLabel* WeekNumberLabel;
    QLabel* WeekEndingDateLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* TodayButton;
    QLineEdit* DateEdit;  // mask MM/DD/YYYY; dateEditDigits() gives MMDDYYYY
    CalendarGrid* CalDG;

    // The date being worked on.
    int ShownYear = 0;
    int ShownMonth = 0;
    int ShownDay = 0;

    // Cell texts by row and column, 1-based: row 1 the day names, rows 2..7
    // the day numbers of the shown month or three blanks; OtherMonthTexts
    // the neighbouring months' numbers in the cells without a day.
    std::array<std::array<std::string, 8>, 8> DayTexts;
    std::array<std::array<std::string, 8>, 8> OtherMonthTexts;

    // The eight digits MMDDYYYY of the date edit, a position not typed in
    // read as a blank.
    std::string dateEditDigits() const;

    void OKButtonClick();
    void CancelButtonClick();
    void TodayButtonClick();
    void PrevYearSBClick();
    void NextYearSBClick();
    void PrevMonthSBClick();
    void NextMonthSBClick();
    void DateEditChange();

    // The grid's events, with its row and column numbers (row 0 the titles).
    bool CalDGSelectCell(int column, int row);
    void CalDGClick();
    void CalDGDblClick();
    void CalDGMouseDown();
    void CalDGMouseUp();

    void BuildMonth();
    void ShowDateInfo();

    bool lastSelectAccepted() const { return LastSelectAccepted; }

    // OK and Cancel close through here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;    // FormShow
    void changeEvent(QEvent* event) override;       // FormDeactivate
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CalendarGrid;
    void FormShow();
    void FormDeactivate();
    bool DateEditKeyDown(int key);
    bool DateEditKeyPress(int key);
    void CalDGDrawCell(class QPainter& painter, int column, int row, const QRect& rect, bool selected, bool focused);

    std::string shownDateText() const;  // YYYYMMDD
    void fillMonthDays();
    void setShownDate(std::string_view date);
    void writeDateEdit();
    bool isDayCell(int row, int column) const;

    pelk::DateRing MonthDays;
    bool Rebuilding = false;
    bool MouseHeld = false;
    bool LastSelectAccepted = false;
    bool closing_ = false;  // the dialog is closing itself
};

// The one calendar of the program, made on first use and freed with the
// application.
TPelkCalForm& PelkCalForm();

// The callers' protocol: shows the calendar on date (YYYYMMDD) with the
// week ending on weekEndDay; only on OK is date replaced by the date picked,
// and the result is true.
bool PickCalendarDate(int weekEndDay, std::string& date);

}  // namespace zintu::shell
