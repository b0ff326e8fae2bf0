/*
 * A modal month calendar. TPelkCalForm keeps the shown year, month and day. BuildMonth turns them
 * into two text tables: DayTexts holds the day names and this month's numbers, and OtherMonthTexts
 * holds the greyed neighbouring days. CalendarGrid paints both tables cell by cell through
 * CalDGDrawCell. The grid hands presses, drags, keys and double clicks to the form's CalDG
 * handlers and moves its current cell only when CalDGSelectCell allows it. The buttons, the date
 * edit and grid clicks change the shown date and rebuild; OK stores it in SelectedDate, which
 * PickCalendarDate hands back from one shared form.
 */
#include "zintu/shell/forms/calendar_form.h"

#include <cmath>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/error.h"
#include "pelk/numbers.h"
#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::shell {

namespace {

// The grid's fixed size follows from these: 7 × (48 + 1) + 1 = 344 pixels wide and 7 × (20 + 1) +
// 1 = 148 high.
constexpr int kColumnWidth = 48;
constexpr int kRowHeight = 20;
constexpr int kLine = 1;  // grid line width
constexpr int kCells = 7;

// The limits of a four-digit year, where the buttons stop.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

// Sunday comes first, matching weekdayOf's 1 for Sunday and the grid's first column.
const char* const kDayNames[kCells] = {"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);

// Each label is plain text, 17 pixels high; the value labels are the ones drawn in navy.
QLabel* labelAt(QWidget* parent, const QString& text, const char* name, int left, int top, int width, bool navy)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (name) label->setObjectName(name);
    label->setGeometry(left, top, width, 17);
    if (navy) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kNavy);
        label->setPalette(palette);
    }
    return label;
}

// The button takes no focus, so clicking it leaves the keyboard in the grid or the date edit.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint, Qt::ArrowType arrow, bool twice,
                         int left, int top)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, top, twice ? 32 : 24, 22);
    // Two arrows mark the year buttons, one the month buttons.
    button->setText(arrow == Qt::LeftArrow ? (twice ? "<<" : "<") : (twice ? ">>" : ">"));
    return button;
}

// The date of a date-time value. Dates before 1900 are negative values,
// which the date-picker conversion gives as blanks; the calendar reaches
// back to year 1, so it reads the day number itself.
std::string dateOfValue(double value)
{
    try {
        // floor drops the time of day and also rounds negative values down. Truncation would move
        // them one day later: -1.5 becomes -2, not -1.
        return pelk::DateFromDayNumber(static_cast<std::int32_t>(std::floor(value)));
    } catch (const pelk::Error&) {
        // A value the library cannot convert opens on today.
        return pelk::DateStringYYYYMMDD();
    }
}

// 1 Sunday ... 7 Saturday, for any date from year 1 on: the library's
// weekday refuses days before 30 December 1899 (day number 1 is a Sunday).
int weekdayOf(std::string_view date)
{
    const int n = pelk::DayNumber(date);
    // The double modulo keeps negative day numbers within 1..7. n = 1 gives 1 (Sunday), and n = 0
    // gives ((-1 % 7) + 7) % 7 + 1 = 7 (Saturday).
    return ((n - 1) % 7 + 7) % 7 + 1;
}

// A day number in a cell: a positive number, else 0.
int cellNumber(const std::string& text) { return pelk::IntVal(text) > 0 ? pelk::IntVal(text) : 0; }

}  // namespace

// The month grid: 7 columns by 7 rows, the first row fixed (the day names).
// It asks the form before its current cell moves, as a draw grid does, and
// leaves every decision to the form's handlers.
class CalendarGrid : public QWidget {
public:
    // The grid owns no dates; it only keeps a current cell and asks the form about everything
    // else.
    explicit CalendarGrid(TPelkCalForm& form, QWidget* parent) : QWidget(parent), form_(form)
    {
        setObjectName("CalDG");
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(kCells * (kColumnWidth + kLine) + kLine, kCells * (kRowHeight + kLine) + kLine);
    }

    // The current cell is 0-based. Row 0 is the day names, so the cursor starts on the first data
    // row.
    int Row = 1;
    int Col = 0;

    // From code: the cell becomes current without asking (the form's
    // handlers would ignore the question while it rebuilds anyway).
    void setCurrentCell(int column, int row)
    {
        Col = column;
        Row = row;
        update();
    }

    QRect cellRect(int column, int row) const
    {
        return QRect(kLine + column * (kColumnWidth + kLine), kLine + row * (kRowHeight + kLine), kColumnWidth,
                     kRowHeight);
    }

    // The cell under a point, or false outside the data rows.
    bool cellAt(const QPoint& point, int& column, int& row) const
    {
        // Integer division truncates toward zero, so a point on the first grid line still gives
        // column or row 0. The >= kLine checks reject those points, and row >= 1 rejects the
        // header.
        column = (point.x() - kLine) / (kColumnWidth + kLine);
        row = (point.y() - kLine) / (kRowHeight + kLine);
        return point.x() >= kLine && point.y() >= kLine && column < kCells && row >= 1 && row < kCells;
    }

    // A person's move to a cell: the form may refuse it; the click follows.
    void focusCell(int column, int row)
    {
        // The click is reported even when the move was refused, so CalDGClick still refreshes from
        // the current cell.
        if (form_.CalDGSelectCell(column, row)) setCurrentCell(column, row);
        form_.CalDGClick();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The grey fill shows through the 1-pixel gaps between cells as the grid lines.
        painter.fillRect(rect(), QColor(128, 128, 128));
        for (int row = 0; row < kCells; ++row)
            for (int column = 0; column < kCells; ++column) {
                const bool selected = row == Row && column == Col;
                // A cell is drawn as focused only while the grid itself has focus. That is why the
                // focus-in and focus-out handlers repaint.
                form_.CalDGDrawCell(painter, column, row, cellRect(column, row), selected, selected && hasFocus());
            }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) return;
        setFocus(Qt::MouseFocusReason);
        int column = 0;
        int row = 0;
        // The current cell moves on the press itself, before MouseDown.
        if (cellAt(event->position().toPoint(), column, row)) focusCell(column, row);
        // MouseDown comes after focusCell, so the press's own selection is still judged with the
        // button counted as up.
        form_.CalDGMouseDown();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        int column = 0;
        int row = 0;
        // CalDGSelectCell refuses every cell while the button is held, so a drag never moves the
        // cursor; it only records the refusal.
        if (!(event->buttons() & Qt::LeftButton) || !cellAt(event->position().toPoint(), column, row)) return;
        if ((column != Col || row != Row) && form_.CalDGSelectCell(column, row)) setCurrentCell(column, row);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) form_.CalDGMouseUp();
    }

    // The second press of a double click selects nothing: only the double
    // click itself is reported.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt delivers this instead of the second press, so no focusCell runs. CalDGDblClick acts
        // only if the first press was accepted.
        if (event->button() == Qt::LeftButton) form_.CalDGDblClick();
    }

    // Home and End move within the current row. Any move off the data area is dropped; for
    // example, Up from row 1 would reach the header.
    void keyPressEvent(QKeyEvent* event) override
    {
        int column = Col;
        int row = Row;
        switch (event->key()) {
        case Qt::Key_Left: --column; break;
        case Qt::Key_Right: ++column; break;
        case Qt::Key_Up: --row; break;
        case Qt::Key_Down: ++row; break;
        case Qt::Key_Home: column = 0; break;
        case Qt::Key_End: column = kCells - 1; break;
        // Other keys go to QWidget, so Tab and the like keep working.
        default: QWidget::keyPressEvent(event); return;
        }
        if (column < 0 || column >= kCells || row < 1 || row >= kCells) return;
        focusCell(column, row);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusOutEvent(event);
    }

private:
    TPelkCalForm& form_;
};

// MonthDays holds a date ring that the destructor disposes of.
TPelkCalForm::TPelkCalForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      MonthDays(pelk::TheBaseDateRing())
{
    setObjectName("PelkCalForm");
    setWindowTitle("Calendar");
    setFixedSize(361, 255);

    PrevYearSB = speedButton(this, "PrevYearSB", "Previous Year", Qt::LeftArrow, true, 8, 8);
    PrevMonthSB = speedButton(this, "PrevMonthSB", "Previous Month", Qt::LeftArrow, false, 44, 8);
    MonthLabel = labelAt(this, QString(), "MonthLabel", 76, 10, 110, true);
    YearLabel = labelAt(this, QString(), "YearLabel", 190, 10, 60, true);
    NextMonthSB = speedButton(this, "NextMonthSB", "Next Month", Qt::RightArrow, false, 281, 8);
    NextYearSB = speedButton(this, "NextYearSB", "Next Year", Qt::RightArrow, true, 309, 8);
    QFont bold = MonthLabel->font();
    bold.setBold(true);
    MonthLabel->setFont(bold);
    MonthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    YearLabel->setFont(bold);

    CalDG = new CalendarGrid(*this, this);
    CalDG->move(8, 36);

    // The read-out row sits below the grid's fixed height: 36 + 148 + 6 = 190.
    const int readOutTop = 36 + CalDG->height() + 6;
    labelAt(this, "Day:", nullptr, 8, readOutTop, 30, false);
    DayNumberLabel = labelAt(this, QString(), "DayNumberLabel", 40, readOutTop, 40, true);
    labelAt(this, "Week:", nullptr, 92, readOutTop, 40, false);
    WeekNumberLabel = labelAt(this, QString(), "WeekNumberLabel", 134, readOutTop, 30, true);
    WeekEndingDateLabel = labelAt(this, QString(), "WeekEndingDateLabel", 176, readOutTop, 100, true);

    const int bottomTop = readOutTop + 24;
    DateEdit = new QLineEdit(this);
    DateEdit->setObjectName("DateEdit");
    // The mask holds MM/DD/YYYY with '_' for unfilled places; dateEditDigits reads the digits back
    // by position.
    DateEdit->setInputMask("00/00/0000;_");
    DateEdit->setMaxLength(10);
    DateEdit->setToolTip("Date");
    DateEdit->setGeometry(8, bottomTop, 90, 24);
    // The filter lets the form take Up, Down and Enter before the edit sees them.
    DateEdit->installEventFilter(this);

    TodayButton = new QPushButton("Today", this);
    TodayButton->setObjectName("TodayButton");
    TodayButton->setToolTip("Jump to Today");
    TodayButton->setGeometry(112, bottomTop, 75, 25);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(196, bottomTop, 75, 25);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(278, bottomTop, 75, 25);
    // Enter is the date edit's own key; no button is pressed by it.
    for (QPushButton* button : {TodayButton, OKButton, CancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(OKButton, &QPushButton::clicked, this, &TPelkCalForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TPelkCalForm::CancelButtonClick);
    connect(TodayButton, &QPushButton::clicked, this, &TPelkCalForm::TodayButtonClick);
    connect(PrevYearSB, &QToolButton::clicked, this, &TPelkCalForm::PrevYearSBClick);
    connect(NextYearSB, &QToolButton::clicked, this, &TPelkCalForm::NextYearSBClick);
    connect(PrevMonthSB, &QToolButton::clicked, this, &TPelkCalForm::PrevMonthSBClick);
    connect(NextMonthSB, &QToolButton::clicked, this, &TPelkCalForm::NextMonthSBClick);
    connect(DateEdit, &QLineEdit::textChanged, this, &TPelkCalForm::DateEditChange);

    // SelectedDate starts at today, and each showing rebuilds from it.
    const std::string today = pelk::DateStringYYYYMMDD();
    SelectedDate = pelk::PeriodToTDateTime(today);
    setShownDate(today);
}

TPelkCalForm::~TPelkCalForm()
{
    pelk::DisposeDateRings(MonthDays);
}

std::string TPelkCalForm::shownDateText() const
{
    // Gives YYYYMMDD; year 5, month 3, day 9 gives "00050309".
    return pelk::Strng0000(ShownYear) + pelk::Strng00(ShownMonth) + pelk::Strng00(ShownDay);
}

void TPelkCalForm::setShownDate(std::string_view date)
{
    // A value that is no date (a caller's zero) opens on today.
    const std::string shown = pelk::IsAValidDate(date) ? std::string(date) : pelk::DateStringYYYYMMDD();
    // The fields are read by position, so the text must be in YYYYMMDD form.
    ShownYear = pelk::IntVal(shown.substr(0, 4));
    ShownMonth = pelk::IntVal(shown.substr(4, 2));
    ShownDay = pelk::IntVal(shown.substr(6, 2));
}

std::string TPelkCalForm::dateEditDigits() const
{
    // The slashes at positions 2 and 5 are skipped, and any non-digit, such as the mask's '_',
    // becomes a blank.
    const QString shown = DateEdit->displayText();
    std::string digits;
    for (int position : {0, 1, 3, 4, 6, 7, 8, 9}) {
        const QChar c = position < shown.size() ? shown[position] : QChar(' ');
        digits += c.isDigit() ? static_cast<char>(c.toLatin1()) : ' ';
    }
    return digits;
}

void TPelkCalForm::writeDateEdit()
{
    // The caret stays where the person is typing.
    const int caret = DateEdit->cursorPosition();
    const std::string date = shownDateText();
    // Written as MMDDYYYY digits, and the mask adds the slashes. When this runs from BuildMonth,
    // the textChanged it fires finds Rebuilding set and is ignored.
    DateEdit->setText(platform::toQt(date.substr(4, 2) + date.substr(6, 2) + date.substr(0, 4)));
    DateEdit->setCursorPosition(caret);
}

// Takes DayTexts' 1-based row and column, not the grid's 0-based ones.
bool TPelkCalForm::isDayCell(int row, int column) const { return cellNumber(DayTexts[row][column]) > 0; }

void TPelkCalForm::BuildMonth()
{
    // Rebuilding stops re-entry while the tables and the edit are rewritten, and it makes
    // CalDGSelectCell refuse every cell meanwhile. Finish repaints and clears the flag on every
    // way out, including an exception.
    if (Rebuilding) return;
    Rebuilding = true;
    struct Finish {
        TPelkCalForm& form;
        ~Finish()
        {
            form.CalDG->update();
            form.Rebuilding = false;
        }
    } finish{*this};

    YearLabel->setText(QString::number(ShownYear));
    // Maps months 1..12 to indexes 0..11.
    MonthLabel->setText(kMonthNames[(ShownMonth - 1 + 12) % 12]);
    // Row 1 of DayTexts, which is grid row 0, holds the day names.
    for (int column = 1; column <= kCells; ++column) DayTexts[1][column] = kDayNames[column - 1];

    pelk::EmptyDateRings(MonthDays);
    fillMonthDays();
    // Three blanks mark an empty cell in both tables before the month is laid in.
    for (int row = 2; row <= kCells; ++row)
        for (int column = 1; column <= kCells; ++column) {
            DayTexts[row][column] = "   ";
            OtherMonthTexts[row][column] = "   ";
        }

    int prevDays = 0;
    // With no days loaded, the grid keeps its current cell and prevDays stays 0.
    if (pelk::CountInDateRing(MonthDays) == 0) {
        common::ErrorBoxAt(100, 100, "Process failed to load Days for this month");
    } else {
        const pelk::TDateRingNode* first = MonthDays.anchor()->next;
        const std::string firstDate(first->payload.view());
        // Before 1 January of year 1 there is no date; December has 31 days.
        prevDays = firstDate == "00010101" ? 31 : pelk::IntVal(pelk::DateXDaysFromDate(firstDate, -1).substr(6, 2));
        int column = weekdayOf(firstDate);
        // A month that starts on Sunday begins on the second data row, so the row above shows the
        // whole last week of the previous month.
        int row = column == 1 ? 3 : 2;
        int selectedRow = row;
        int selectedColumn = column;
        bool matched = false;
        for (const pelk::TDateRingNode* day = first; day->isMember(); day = day->next) {
            const int number = pelk::IntVal(std::string(day->payload.view()).substr(6, 2));
            DayTexts[row][column] = std::to_string(number);
            // The cursor goes to the shown day when the month has it; otherwise the branch below
            // moves it to the last day.
            if (number == ShownDay) {
                selectedRow = row;
                selectedColumn = column;
                matched = true;
            } else if (day->next->isAnchor() && !matched) {
                // A day past the month's end (31 in a 30-day month) becomes
                // its last day.
                ShownDay = number;
                selectedRow = row;
                selectedColumn = column;
            }
            // After Saturday, the walk wraps to Sunday on the next row.
            if (++column > kCells) {
                column = 1;
                ++row;
            }
        }
        // DayTexts is 1-based and the grid is 0-based, hence the - 1.
        CalDG->setCurrentCell(selectedColumn - 1, selectedRow - 1);
    }

    for (int row = 2; row <= kCells; ++row)
        for (int column = 1; column <= kCells; ++column) {
            if (isDayCell(row, column)) continue;
            int k = 0;
            // DayTexts rows 2 and 3 can only hold cells before the 1st: the month starts in one of
            // them and has at least 28 days, so its end falls lower.
            if (row <= 3) {
                // Cells before the 1st count forward to it.
                int r = row;
                int c = column;
                while (r <= kCells && !isDayCell(r, c)) {
                    ++k;
                    if (++c > kCells) {
                        c = 1;
                        ++r;
                    }
                }
                // For example, a March starting on Friday (column 6) after a 29-day February:
                // column 1 of row 2 is 5 cells before the 1st, so k = 5 and the cell shows 29 + 1
                // - 5 = 25.
                OtherMonthTexts[row][column] = std::to_string(prevDays + 1 - k);
            } else {
                // Cells after the last day count back to it.
                int r = row;
                int c = column;
                while (r >= 2 && !isDayCell(r, c)) {
                    ++k;
                    if (--c < 1) {
                        c = kCells;
                        --r;
                    }
                }
                // The first cell after the last day shows 1, the next 2, and so on.
                OtherMonthTexts[row][column] = std::to_string(k);
            }
        }

    // These run last, after ShownDay may have been moved to the month's last day.
    ShowDateInfo();
    writeDateEdit();
}

void TPelkCalForm::fillMonthDays()
{
    // Counted by day numbers: the library's month periods are read with an
    // unpadded year and come back empty below year 1000 and in December 9999,
    // both of which the calendar reaches.
    const std::string month = pelk::Strng0000(ShownYear) + pelk::Strng00(ShownMonth);
    // Starts at the 1st and adds one day at a time. A month that gives no valid 1st leaves the
    // ring empty, which BuildMonth reports.
    std::string day = month + "01";
    if (!pelk::IsAValidDate(day)) return;
    try {
        // The loop stops when the year and month part, the first six characters, changes.
        while (day.compare(0, 6, month) == 0) {
            pelk::AddDateRing(MonthDays, day);
            day = pelk::DateXDaysFromDate(day, 1);
        }
    } catch (const pelk::Error&) {
        // 31 December 9999 has no next day.
    }
}

void TPelkCalForm::ShowDateInfo()
{
    const std::string date = shownDateText();
    std::string weekEnding;
    bool nextYear = false;
    try {
        // The week number and the week-ending date are counted with the form's WeekEndDay.
        const int week = pelk::WeekOfYear(date, WeekEndDay, weekEnding, nextYear);
        WeekNumberLabel->setText(platform::toQt(pelk::Strng00(week)));
        WeekEndingDateLabel->setText(platform::toQt(pelk::YMDToMDY(weekEnding)));
    } catch (const pelk::Error&) {
        // The library counts weeks from 30 December 1899 on, and the last
        // week of 9999 ends past the last date there is.
        WeekNumberLabel->clear();
        WeekEndingDateLabel->clear();
    }
    DayNumberLabel->setText(QString::number(pelk::DayOfYear(date)));
    // The title reads like "March 9, 2024".
    setWindowTitle(QString("%1 %2, %3").arg(kMonthNames[(ShownMonth - 1 + 12) % 12]).arg(ShownDay).arg(ShownYear));
}

void TPelkCalForm::FormShow()
{
    // Each showing opens on SelectedDate, so the months browsed during a cancelled visit are not
    // kept.
    setShownDate(dateOfValue(SelectedDate));
    BuildMonth();
    DateEdit->setFocus(Qt::OtherFocusReason);
}

void TPelkCalForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring the window, so they
    // do not reset the month being browsed.
    if (!event->spontaneous()) FormShow();
}

void TPelkCalForm::FormDeactivate()
{
    // Closing the dialog takes its activation too: only a switch to
    // another window while it is open cancels it.
    if (isVisible() && !closing_) CancelButtonClick();
}

void TPelkCalForm::done(int result)
{
    // closing_ stays set only while QDialog::done runs, which is when hiding takes the activation.
    // Open clears it again on return.
    closing_ = true;
    struct Open {
        bool& closing;
        ~Open() { closing = false; }
    } open{closing_};
    QDialog::done(result);
}

void TPelkCalForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Losing activation while open cancels the dialog through FormDeactivate.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) FormDeactivate();
}

void TPelkCalForm::OKButtonClick()
{
    // OK stores the shown date, not the edit's raw text.
    SelectedDate = pelk::PeriodToTDateTime(shownDateText());
    accept();
}

void TPelkCalForm::CancelButtonClick() { reject(); }

void TPelkCalForm::TodayButtonClick()
{
    setShownDate(pelk::DateStringYYYYMMDD());
    BuildMonth();
    CalDG->setFocus(Qt::OtherFocusReason);
}

void TPelkCalForm::PrevYearSBClick()
{
    // Only the year changes. A 29 February shown in a year without one is moved to the 28th by
    // BuildMonth.
    if (ShownYear <= kFirstYear) return;
    --ShownYear;
    BuildMonth();
}

void TPelkCalForm::NextYearSBClick()
{
    if (ShownYear >= kLastYear) return;
    ++ShownYear;
    BuildMonth();
}

void TPelkCalForm::PrevMonthSBClick()
{
    // There is no month before January of year 1; otherwise January steps back to December of the
    // year before.
    if (ShownMonth <= 1 && ShownYear <= kFirstYear) return;
    if (--ShownMonth < 1) {
        ShownMonth = 12;
        --ShownYear;
    }
    BuildMonth();
}

void TPelkCalForm::NextMonthSBClick()
{
    // There is no month after December 9999; otherwise December steps on to January of the next
    // year.
    if (ShownMonth >= 12 && ShownYear >= kLastYear) return;
    if (++ShownMonth > 12) {
        ShownMonth = 1;
        ++ShownYear;
    }
    BuildMonth();
}

// One field changes per edit: whichever of month, day and year first differs from the shown date,
// checked in that order. Trailing blanks are cut and the rest padded with '0'. So "03/09/2___" in
// March, on the 9th, reads as year 2000 and rebuilds, and the rebuild writes 2000 back into the
// edit.
void TPelkCalForm::DateEditChange()
{
    if (Rebuilding) return;
    std::string digits = dateEditDigits();
    while (!digits.empty() && digits.back() == ' ') digits.pop_back();
    digits.resize(8, '0');
    const int mm = pelk::IntVal(digits.substr(0, 2));
    const int dd = pelk::IntVal(digits.substr(2, 2));
    const int yyyy = pelk::IntVal(digits.substr(4, 4));
    if (mm >= 1 && mm <= 12 && mm != ShownMonth) {
        ShownMonth = mm;
    } else if (dd >= 1 && dd <= 31 && dd != ShownDay) {
        ShownDay = dd;
    } else if (yyyy < 1000 || yyyy > 9998) {
        // Rebuilding writes the shown year back over the typed one.
    } else if (yyyy != ShownYear) {
        ShownYear = yyyy;
    } else {
        return;
    }
    BuildMonth();
}

bool TPelkCalForm::DateEditKeyDown(int key)
{
    // Up and Down hand focus to the grid and are swallowed.
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    CalDG->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TPelkCalForm::DateEditKeyPress(int key)
{
    // Enter accepts the shown date, just as the OK button does.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    OKButtonClick();
    return true;
}

bool TPelkCalForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DateEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A true return keeps the key from reaching the date edit.
        if (DateEditKeyDown(key) || DateEditKeyPress(key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TPelkCalForm::CalDGSelectCell(int column, int row)
{
    // Everything is refused during a rebuild and while the mouse button is held.
    if (Rebuilding) return false;
    bool allowed = false;
    // With the button up, a day of the shown month is allowed. A greyed cell is refused, but
    // ShownDay takes its number and the month changes: grid rows after 3 go to the next month, the
    // others to the previous one. So a greyed 2 in the last row opens the next month on the 2nd.
    if (!MouseHeld) {
        const int r = row + 1;
        const int c = column + 1;
        allowed = isDayCell(r, c);
        if (!allowed) {
            const int other = cellNumber(OtherMonthTexts[r][c]);
            if (other > 0) ShownDay = other;
            // A greyed day jumps to that day in its own month.
            if (row > 3)
                NextMonthSBClick();
            else
                PrevMonthSBClick();
        }
    }
    // Remembered so that a double click accepts only a day of the shown month.
    LastSelectAccepted = allowed;
    return allowed;
}

void TPelkCalForm::CalDGClick()
{
    if (Rebuilding) return;
    // After a greyed-cell jump, BuildMonth has already moved the current cell to the new day, so
    // this reads that day.
    const int number = cellNumber(DayTexts[CalDG->Row + 1][CalDG->Col + 1]);
    if (number > 0) ShownDay = number;
    writeDateEdit();
    ShowDateInfo();
}

void TPelkCalForm::CalDGDblClick()
{
    if (!LastSelectAccepted) return;
    OKButtonClick();
}

// MouseHeld lasts from press to release; CalDGSelectCell refuses moves while it is set.
void TPelkCalForm::CalDGMouseDown() { MouseHeld = true; }

void TPelkCalForm::CalDGMouseUp() { MouseHeld = false; }

void TPelkCalForm::CalDGDrawCell(QPainter& painter, int column, int row, const QRect& rect, bool selected,
                                 bool focused)
{
    const int r = row + 1;
    const int c = column + 1;
    const bool dayCell = isDayCell(r, c);
    const QPalette& colours = palette();
    painter.save();

    QColor text = colours.color(QPalette::Text);
    QColor fill = colours.color(QPalette::Base);
    // The header uses button colours, and the focused cell uses the highlight. A cell that is
    // current while the grid has no focus gets only the button fill.
    if (row == 0) {
        fill = colours.color(QPalette::Button);
        text = colours.color(QPalette::ButtonText);
    } else if (focused) {
        fill = colours.color(QPalette::Highlight);
        text = colours.color(QPalette::HighlightedText);
    } else if (selected) {
        fill = colours.color(QPalette::Button);
    }
    // The neighbouring months' numbers are drawn faint.
    if (!dayCell && row != 0) text = colours.color(QPalette::Dark);
    painter.fillRect(rect, fill);

    // Greyed cells show OtherMonthTexts; day cells and the header show DayTexts.
    const std::string& shown = (!dayCell && row != 0) ? OtherMonthTexts[r][c] : DayTexts[r][c];
    // The clip keeps a long text inside its own cell.
    painter.setClipRect(rect);
    painter.setPen(text);
    painter.drawText(rect.adjusted(6, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, platform::toQt(shown));

    // c is 1-based like WeekEndDay, so a week-end day of 7 marks the Saturday column.
    if (c == WeekEndDay && row != 0) {
        // The week-end column's corner mark.
        const QPoint corner[3] = {QPoint(rect.right() - 6, rect.bottom() - 1), QPoint(rect.right() - 1, rect.bottom() - 6),
                                  QPoint(rect.right() - 1, rect.bottom() - 1)};
        painter.setPen(kTeal);
        painter.setBrush(kTeal);
        painter.drawPolygon(corner, 3);
    }
    painter.restore();
}

namespace {

// One calendar per application, created on first use.
TPelkCalForm* sharedCalendar = nullptr;

void freeSharedCalendar()
{
    delete sharedCalendar;
    sharedCalendar = nullptr;
}

}  // namespace

TPelkCalForm& PelkCalForm()
{
    if (!sharedCalendar) {
        sharedCalendar = new TPelkCalForm;
        // Widgets must go before the application does.
        qAddPostRoutine(freeSharedCalendar);
    }
    return *sharedCalendar;
}

bool PickCalendarDate(int weekEndDay, std::string& date)
{
    // Sets the week-end day and the starting date, then runs the shared dialog through the dialog
    // seam. On OK the chosen date is written back through dateOfValue. On cancel the result is
    // false and date is left unchanged.
    TPelkCalForm& calendar = PelkCalForm();
    calendar.WeekEndDay = weekEndDay;
    calendar.SelectedDate = pelk::PeriodToTDateTime(date);
    if (platform::dialogs().runModal(calendar) != QDialog::Accepted) return false;
    date = dateOfValue(calendar.SelectedDate);
    return true;
}

}  // namespace zintu::shell
