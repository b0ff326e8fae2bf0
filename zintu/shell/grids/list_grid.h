#pragma once
// A virtual list grid: a grid whose row count stands for the whole list
// while only the rows of the visible window (plus one) are held, read from
// the table whenever the grid scrolls. Its rows come from a GridRows, its
// column layout and paging state live in a grid-state object (TList_Env)
// that outlives the window.
//
// Rows are numbered as the list counts them: row 0 is the title row, rows
// 1 to the list's total hold its records, and RowCount - 1 rows past them
// draw empty, so the last record can be scrolled to the top; the current
// row never stands on one of those. The table view shows one screenful;
// the scroll bar beside it spans the whole list.
#include <cstdint>
#include <functional>

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>

#include "zintu/shell/grids/grid_rows.h"

class QLabel;
class QMenu;
class QScrollBar;
class QTableView;

namespace zintu::shell {

class TGridColumns_Env;
class TList_Env;
class ListGridModel;

// The paging flags a grid reads and writes besides its grid-state object's
// layout, PageTopRow and AtStart: a TList_Env's own, or for a pick page the
// ones its form keeps.
struct PagingFlags {
    int& LastTopRow;
    bool& NewSearch;
    bool& Restart;
    bool& Loading;
};

class ListGrid : public QWidget {
public:
    // Sets the grid up: row height, default column widths, and the layout
    // stored under formKey / gridKey (or the one this run already built).
    ListGrid(GridRows& rows, TList_Env& state, QString formKey, QString gridKey, QWidget* parent = nullptr);
    ListGrid(GridRows& rows, TGridColumns_Env& state, PagingFlags paging, QString formKey, QString gridKey,
             QWidget* parent = nullptr);
    // Saves the column layout.
    ~ListGrid() override;

    QTableView* View;
    QScrollBar* ScrollBar;
    QMenu* Popup;             // "&Reset Columns", "Reset &Window"
    QLabel* LocationLabel = nullptr;  // the owner's "Rec r of n" label, when it has one

    // The owner's parts: the grid's Edit command, the reload after "&Reset
    // Columns", and the form's ResetWindow.
    std::function<void()> onDoubleClick;
    // A double click below the list's last record, where the current row
    // is not: nothing unless set (a pick page closes with OK there).
    std::function<void()> onDoubleClickBelowRecords;
    std::function<void()> onColumnsReset;
    std::function<void()> onResetWindow;
    // Runs before each load reads: grids that list one parent's children
    // put the parent key into the window key here.
    std::function<void()> onPageLoading;
    // The row-click step of a pick page: runs on every move of the current
    // row, by mouse, key or code.
    std::function<void()> onClick;

    // Off: a scroll only records the top row (the Actions grid); a pick page
    // turns it off while a search runs.
    bool LoadsOnScroll = true;
    // On: each load reads the window key's whole group from its first row,
    // which becomes grid row 1 (the Actions grid's day).
    bool LoadsWholeGroup = false;

    GridRows& rows() const { return rows_; }
    TGridColumns_Env& state() const { return state_; }

    std::int32_t RowCount() const { return rowCount_; }
    // The data rows that fit the view, at least 1.
    int VisibleRowCount() const;
    int TopRow() const;
    // The current row: always one of the list's records when it has any
    // (rows 1 to its total), row 1 when it has none.
    int Row() const { return row_; }
    int Col() const { return col_; }
    // Moving the top row fires TopLeftChanged; moving the current row fires
    // Click.
    void setTopRow(int top);
    void setRow(int row);
    void setCol(int col) { col_ = col; }

    // Loads the window for the current top row. A load that fails (it
    // throws) leaves the rows shown as they were.
    void LoadPage();
    // Writes "Rec r of n" into LocationLabel.
    void ShowLocation();
    // "Rec r of n"; pick pages say more.
    virtual QString locationText() const;
    // The page-list member shown at a grid row: its index, or -1 for a row
    // that shows no record.
    int RowMember(int row) const;

    void TopLeftChanged();
    void ColumnMoved(int from, int to);
    void Click();
    void ResetClick();
    void ResetWindowClick();
    void SaveLayout();

    // After the window key was made a copy of an added record: that record
    // becomes the current row with up to three rows above it.
    void RepositionAfterAdd();
    // After the window key was made a copy of a found record: it becomes
    // the top row and the current row.
    void RepositionAfterFind();

    // The widths of the grid's positions, left to right, and the logical
    // column each shows.
    std::vector<int> positionWidths() const;
    std::vector<int> positionColumns() const;
    // The text a cell shows at a grid row and position ("" when none).
    QString cellText(int row, int position) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListGridModel;
    friend class ListGridDelegate;
    void setUp();
    void applyLayout();
    void updateScrollRange();
    void fitRows();
    void moveRowBy(int rows);
    // The list's last record's row (its total), 1 when it is empty.
    int lastRecordRow() const;
    // Whether a press or a double click at the grid row acts: not on the
    // empty rows below the list's last record.
    bool isRecordRow(int row) const;
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);

    GridRows& rows_;
    TGridColumns_Env& state_;
    PagingFlags paging_;
    QString formKey_;
    QString gridKey_;
    ListGridModel* model_;
    std::int32_t rowCount_ = 2147483000;
    int row_ = 1;
    int col_ = 0;
    int visibleRows_ = 1;
    bool loadedOnce_ = false;
    bool movingSections_ = false;
};

}  // namespace zintu::shell
