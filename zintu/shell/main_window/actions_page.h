#pragma once
// The main window's Actions page: the actions of one day in the grid
// ActivityDG (view ActionViaDateTime at depth 1, the whole day in one load),
// the current user's hours of the day and of its week, the day's navigation
// and the commands Add, Copy, Edit, Find and Delete. Its layout is kept under
// "MainForm" / "ActivityDG".
#include <string>

#include <QWidget>

#include "zintu/shell/grids/list_grid.h"
#include "zintu/shell/main_window/page_bar.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace zintu::operations {
class Lookups;
}

namespace zintu::shell {

class TPelk_Env;
class ZintuConfiguration;

namespace detail {
// The day's actions; the row above a row is the previous record shown.
class ActionRows : public ViewGridRows<schema::ViewId::ActionViaDateTime> {
public:
    ActionRows(operations::Operations& operations, const operations::Lookups& lookups);
    CellLook cellLook(int k, int c) const override;

private:
    const operations::Lookups& lookups_;
};
struct ActionRowsHolder {
    ActionRowsHolder(operations::Operations& operations, const operations::Lookups& lookups)
        : actionRows(operations, lookups)
    {
    }
    ActionRows actionRows;
};
}  // namespace detail

class ActionsGrid : private detail::ActionRowsHolder, public ListGrid {
public:
    ActionsGrid(operations::Operations& operations, const operations::Lookups& lookups, TList_Env& state,
                QWidget* parent = nullptr);

    // The page list's base node: its DateWorked is the day shown.
    storage::TActionNode* TitleRecord() const { return actionRows.windowKey(); }
    storage::TActionNode* ActionRowRecord(int row) const { return actionRows.member(RowMember(row)); }
    detail::ActionRows& rowsOfDay() { return actionRows; }
};

// The bar's buttons and location label are the PageBar's.
// The page reaches the data only through the data operations, each called by
// name with the run's Operations object (a new action's tasks, stamp and
// times and the week's hours are in zintu/operations/identifiers.h).
// environment: the run's; none, the defaults.
class ActionsPage : public QWidget, public PageBar {
public:
    ActionsPage(operations::Operations& operations, operations::Lookups& lookups,
                const ZintuConfiguration& configuration, const TPelk_Env* environment, TList_Env& state,
                QWidget* parent = nullptr);

    ActionsGrid* ActivityDG;
    QToolButton* PrevTitleDateWorkedSB;
    QToolButton* PickTitleDateWorkedSB;
    QToolButton* NextTitleDateWorkedSB;
    QToolButton* TodaySB;
    QLabel* TitleDateWorkedLabel;
    QLabel* TodayHoursLabel;
    QLabel* TodayWorkRelatedLabel;
    QLabel* TodayBillableLabel;
    QLabel* WeeklyHoursLabel;
    QLabel* WeeklyWorkRelatedLabel;
    QLabel* WeeklyBillableLabel;
    QCheckBox* EveryoneChkBx;

    // Set by the main window: whether it is shown (rows load only then),
    // whether managers may write, what "Everyone" and the grid's "Reset
    // &Window" run, and the delete right.
    bool Shown = false;
    bool PostChanges = true;
    bool CanDelete = true;
    std::function<void()> onEveryoneClick;

    // The page list's base node: its DateWorked is the day shown.
    storage::TActionNode* TitleRecord() const;
    // The day shown (YYYYMMDD).
    std::string DayShown() const;
    // The person whose actions are counted.
    std::string CurrentUser() const;

    void RefreshActions();
    void ShowActionPosition() { ActivityDG->ShowLocation(); }

    void ActivityDGAddSBClick();
    void ActivityDGCopySBClick();
    void ActivityDGEditSBClick();
    void ActivityDGFindSBClick();
    void ActivityDGDeleteSBClick();
    void ActivityDGPrevTitleDateWorkedSBClick();
    void ActivityDGPickTitleDateWorkedSBClick();
    void ActivityDGNextTitleDateWorkedSBClick();
    void TodaySBClick();

    // The day becomes the given one and the grid restarts at its top.
    void setDay(const std::string& day);

private:
    void showDay();
    // The action's row becomes the current row with up to rowsAbove rows
    // of the day above it.
    void showActionAt(const storage::TActionNode* action, int rowsAbove);
    bool manageNewAction(storage::TActionNode* action);

    operations::Operations& operations_;
    operations::Lookups& lookups_;
    const ZintuConfiguration& configuration_;
    const TPelk_Env& environment_;
    TList_Env& state_;
};

// The title of a day: its weekday's name and one blank (together cut to 11
// characters), then the date as MM/DD/YYYY.
std::string DayTitle(std::string_view day);

}  // namespace zintu::shell
