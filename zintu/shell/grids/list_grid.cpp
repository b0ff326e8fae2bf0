/*
 * Shows a long list of records in a QTableView whose model only ever holds the rows that fit, plus
 * one. A separate vertical scroll bar stands for the whole list: its value plus one is the grid
 * row at the top. The model and the delegate find each cell's record through RowMember, which maps
 * a grid row to a member of the page list the GridRows last loaded. LoadPage reads a new window
 * when scrolling moves the top, then keeps the row count, scroll range, current row and location
 * label in step. Column order and widths live in the state's integer rings: setUp fills them,
 * applyLayout puts them on the header, and SaveLayout writes them back when the grid goes. Keys,
 * the wheel, double clicks and viewport resizes reach the grid through its event filter.
 */
#include "zintu/shell/grids/list_grid.h"

#include <algorithm>
#include <numeric>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWheelEvent>

#include "common/core/event_guard.h"
#include "common/gui/images_form.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/numbers.h"
#include "pelk/rings.h"
#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/layouts/program_settings.h"

namespace zintu::shell {

GridRows::~GridRows() = default;

std::string shortText(std::string_view text) { return pelk::Short(text); }

namespace {

constexpr int kCheckGlyph = 227;


// The ring's payloads in ring order; applyLayout and SaveLayout read position p as element p.
std::vector<int> ringValues(pelk::TIntegerRingNode* ring)
{
    std::vector<int> values;
    for (const auto& member : pelk::members(ring)) values.push_back(member.payload);
    return values;
}

// Replaces the ring's contents with values, in order.
void setRing(pelk::TIntegerRingNode* ring, const std::vector<int>& values)
{
    pelk::EmptyIntegerRings(ring);
    for (int value : values) pelk::AddIntegerRing(ring, value);
}

// Whether values is an order of 0 .. n - 1.
bool isPermutation(std::vector<int> values, int n)
{
    // Sorting catches both gaps and duplicates. Example: {2,0,1} with n 3 sorts to {0,1,2} and
    // passes; {0,0,2} fails at index 1.
    if (static_cast<int>(values.size()) != n) return false;
    std::sort(values.begin(), values.end());
    for (int i = 0; i < n; ++i)
        if (values[i] != i) return false;
    return true;
}

}  // namespace

// One screenful of rows: model row i is grid row TopRow + i.
class ListGridModel : public QAbstractTableModel {
public:
    explicit ListGridModel(ListGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

    // rows_ is set by the grid to one more than the rows that fit whole, so a partly shown last
    // row also has cells.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : grid_.rows_.columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const int k = grid_.RowMember(grid_.TopRow() + index.row());
        // Rows past the loaded page show empty.
        if (k < 0) return {};
        return platform::toQt(grid_.rows_.cellText(k, index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal) return {};
        if (role == Qt::DisplayRole) return QString(grid_.rows_.column(section).title);
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

    void setRows(int rows)
    {
        // Rows come and go one by one: a reset would also forget the
        // columns' moves and widths.
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
    }
    void refresh()
    {
        // Scrolling keeps the row count and changes every cell's record, so all cells are reported
        // changed.
        if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    }

private:
    ListGrid& grid_;
    int rows_ = 0;
};

// Draws a data cell: the fill the state asks for, then the text left at
// 4, 2 or right-aligned 4 pixels inside the cell, or the check glyph.
class ListGridDelegate : public QStyledItemDelegate {
public:
    ListGridDelegate(ListGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = grid_.TopRow() + index.row();
        // col_ counts visual positions, not logical columns, so the cell is compared by its
        // position after any column moves.
        const int position = grid_.View->horizontalHeader()->visualIndex(index.column());
        const bool current = row == grid_.row_ && position == grid_.col_;
        const bool focused = current && grid_.View->hasFocus();
        const QPalette& colours = grid_.View->palette();
        const QRect cell = option.rect;
        const int k = grid_.RowMember(row);

        painter->save();
        // A cell's own look holds everywhere but in the focused current
        // cell, also in the current cell of a grid without the focus.
        const CellLook look = focused || k < 0 ? CellLook{} : grid_.rows_.cellLook(k, index.column());
        // Fill order: the highlight in the focused current cell, then the cell's own background,
        // then the button colour for an unfocused current cell, then the base colour.
        QColor fill = colours.color(QPalette::Base);
        if (focused)
            fill = colours.color(QPalette::Highlight);
        else if (look.background.isValid())
            fill = look.background;
        else if (current)
            fill = colours.color(QPalette::Button);
        painter->fillRect(cell, fill);
        if (k >= 0) {
            const GridColumnInfo& column = grid_.rows_.column(index.column());
            const QString text = platform::toQt(grid_.rows_.cellText(k, index.column()));
            if (column.checkGlyph) {
                if (text == "Y") {
                    QImage glyph;
                    common::AssignGlyph(kCheckGlyph, glyph);
                    QRect where;
                    common::CenterGlyphRect(cell, where);
                    painter->drawImage(where, glyph);
                }
            } else {
                painter->setClipRect(cell);
                QColor ink = colours.color(focused ? QPalette::HighlightedText : QPalette::Text);
                if (look.text.isValid()) ink = look.text;
                painter->setPen(ink);
                const QFontMetrics metrics(grid_.View->font());
                // Example: a cell from x 100 to 179 with text 30 pixels wide draws at 180 - 30 - 4
                // = 146.
                const int x = column.rightAligned ? cell.right() + 1 - metrics.horizontalAdvance(text) - 4
                                                  : cell.left() + 4;
                // The baseline sits 2 pixels below the cell's top plus the ascent; setUp's row
                // height of font height + 4 leaves 2 pixels above and below the text.
                painter->drawText(QPoint(x, cell.top() + 2 + metrics.ascent()), text);
            }
        }
        painter->restore();
    }

private:
    ListGrid& grid_;
};

// For grids whose list state carries the paging flags itself.
ListGrid::ListGrid(GridRows& rows, TList_Env& state, QString formKey, QString gridKey, QWidget* parent)
    : ListGrid(rows, state, PagingFlags{state.LastTopRow, state.NewSearch, state.Restart, state.Loading},
               std::move(formKey), std::move(gridKey), parent)
{
}

ListGrid::ListGrid(GridRows& rows, TGridColumns_Env& state, PagingFlags paging, QString formKey, QString gridKey,
                   QWidget* parent)
    : QWidget(parent), rows_(rows), state_(state), paging_(paging), formKey_(std::move(formKey)),
      gridKey_(std::move(gridKey))
{
    setObjectName(gridKey_);
    View = new QTableView(this);
    View->setObjectName(gridKey_ + "View");
    model_ = new ListGridModel(*this);
    View->setModel(model_);
    View->setItemDelegate(new ListGridDelegate(*this));
    // The current cell is drawn by the delegate from row_ and col_, not taken from a selection.
    View->setSelectionMode(QAbstractItemView::NoSelection);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model holds only one screenful, so the view's own vertical scrolling would show nothing
    // beyond it; ScrollBar scrolls the list instead.
    View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    View->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    View->setShowGrid(true);
    View->setWordWrap(false);
    View->verticalHeader()->hide();
    View->horizontalHeader()->setSectionsMovable(true);
    View->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    View->horizontalHeader()->setStretchLastSection(false);
    View->horizontalHeader()->setHighlightSections(false);
    View->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view's key presses and focus changes, and the viewport's resizes, double clicks and
    // wheel turns, all go through eventFilter.
    View->installEventFilter(this);
    View->viewport()->installEventFilter(this);

    ScrollBar = new QScrollBar(Qt::Vertical, this);
    ScrollBar->setObjectName(gridKey_ + "ScrollBar");
    // The list moves when the thumb is let go, not on every pixel dragged.
    ScrollBar->setTracking(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(View, 1);
    layout->addWidget(ScrollBar);

    // AddGridCommandButtons later inserts the record commands ahead of these two items.
    Popup = new QMenu(this);
    connect(Popup->addAction("&Reset Columns"), &QAction::triggered, this,
            common::guardedSlot(this, &ListGrid::ResetClick));
    connect(Popup->addAction("Reset &Window"), &QAction::triggered, this, [this] { ResetWindowClick(); });
    connect(View, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Popup->popup(View->viewport()->mapToGlobal(at)); });

    // The cells are refreshed even when TopLeftChanged loads nothing or throws, because the same
    // model rows now stand for other grid rows.
    connect(ScrollBar, &QScrollBar::valueChanged, this, [this] {
        common::guarded([this] { TopLeftChanged(); });
        model_->refresh();
    });
    connect(View, &QTableView::pressed, this, [this](const QModelIndex& index) {
        // The empty rows below the list are no place for the current row.
        if (!isRecordRow(TopRow() + index.row())) return;
        col_ = View->horizontalHeader()->visualIndex(index.column());
        setRow(TopRow() + index.row());
    });
    connect(View, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // Nor for a command: the current row is elsewhere.
        if (!isRecordRow(TopRow() + index.row())) return;
        if (onDoubleClick) common::guarded(onDoubleClick);
    });
    // movingSections_ is set while applyLayout moves sections, so its own moves are not recorded
    // as the user's.
    connect(View->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (!movingSections_) ColumnMoved(from, to);
    });

    setUp();
}

ListGrid::~ListGrid()
{
    // SaveLayout reads the header's section sizes, so it must run while View still exists.
    try {
        SaveLayout();
    } catch (...) {
        // A layout that cannot be written is not worth losing the window over.
    }
    // The view asks its model while it goes; both go before this grid does.
    View->viewport()->removeEventFilter(this);
    View->removeEventFilter(this);
    delete View;
    delete model_;
}

void ListGrid::setUp()
{
    const QFontMetrics metrics(View->font());
    // Two pixels above and below the text; the delegate draws with the same margin.
    const int rowHeight = metrics.height() + 4;
    View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    View->verticalHeader()->setMinimumSectionSize(1);
    View->verticalHeader()->setDefaultSectionSize(rowHeight);
    model_->setRows(visibleRows_ + 1);

    // Only the first grid set up on this state builds the default rings and loads the stored
    // layout. A later grid on the same state applies what the state already holds.
    if (!state_.LayoutLoaded) {
        pelk::EmptyIntegerRings(state_.ColumnOrder);
        pelk::EmptyIntegerRings(state_.ColumnWidths);
        pelk::EmptyIntegerRings(state_.DefaultOrder);
        pelk::EmptyIntegerRings(state_.DefaultWidths);
        for (int c = 0; c < rows_.columnCount(); ++c) {
            const GridColumnInfo& column = rows_.column(c);
            // Default width: the wider of the column's digit sample and its title followed by two
            // spaces.
            const int width =
                std::max(metrics.horizontalAdvance(platform::toQt(pelk::Numbers(static_cast<std::uint8_t>(column.digits)))),
                         metrics.horizontalAdvance(QString(column.title) + "  "));
            pelk::AddIntegerRing(state_.ColumnOrder, c);
            pelk::AddIntegerRing(state_.DefaultOrder, c);
            pelk::AddIntegerRing(state_.ColumnWidths, width);
            pelk::AddIntegerRing(state_.DefaultWidths, width);
        }
        state_.LoadColumns(settingsApp, settingsApp, formKey_, gridKey_);
        state_.LayoutLoaded = true;
    }
    applyLayout();
}

void ListGrid::applyLayout()
{
    const int n = rows_.columnCount();
    // A stored order edited by hand into something that is no order of the
    // columns gives the designed layout.
    if (!isPermutation(ringValues(state_.ColumnOrder), n) ||
        static_cast<int>(ringValues(state_.ColumnWidths).size()) != n)
        state_.ResetColumns();
    const std::vector<int> order = ringValues(state_.ColumnOrder);
    const std::vector<int> widths = ringValues(state_.ColumnWidths);

    QHeaderView* header = View->horizontalHeader();
    movingSections_ = true;
    // Puts logical column order[p] at position p, left to right. Example: order {2,0,1} moves
    // column 2 to position 0, then 0 to position 1, and 1 ends at position 2.
    for (int p = 0; p < n; ++p) header->moveSection(header->visualIndex(order[p]), p);
    movingSections_ = false;
    // Widths belong to positions: ColumnWidths[p] is the width of position
    // ColumnOrder[p], so that layouts already kept read back unchanged.
    for (int p = 0; p < n; ++p) header->resizeSection(header->logicalIndex(order[p]), widths[p]);
}

int ListGrid::VisibleRowCount() const { return visibleRows_; }

// Scroll value 0 is grid row 1.
int ListGrid::TopRow() const { return ScrollBar->value() + 1; }

void ListGrid::setTopRow(int top) { ScrollBar->setValue(top - 1); }

// rowCount_ - visibleRows_ is the number of records, at least 1. Example: 50 records shown 10 at a
// time give rowCount_ 60 and last record row 50.
int ListGrid::lastRecordRow() const { return std::max(1, rowCount_ - visibleRows_); }

// Rows past the last record are the blank rows below the list.
bool ListGrid::isRecordRow(int row) const { return row <= lastRecordRow(); }

// The clamp keeps the current row on a record; Click then runs onClick and updates the label.
void ListGrid::setRow(int row)
{
    row_ = std::clamp(row, 1, lastRecordRow());
    Click();
    View->viewport()->update();
}

void ListGrid::updateScrollRange()
{
    ScrollBar->setPageStep(visibleRows_);
    ScrollBar->setSingleStep(1);
    // The largest value is the record count minus one, so the last record can scroll up to the top
    // row. Example: 50 records give values 0 to 49, top rows 1 to 50.
    ScrollBar->setRange(0, std::max(0, rowCount_ - visibleRows_ - 1));
}

// Rows at or above the page's top row map to its first member. Example: PageTopRow 20 with 5
// members maps row 22 to member 2 and row 25 to -1, an empty cell.
int ListGrid::RowMember(int row) const
{
    const int members = rows_.memberCount();
    if (members == 0) return -1;
    if (row <= state_.PageTopRow) return 0;
    const int k = row - state_.PageTopRow;
    return k < members ? k : -1;
}

void ListGrid::LoadPage()
{
    paging_.Loading = true;
    const bool shown = isVisible();
    // Whatever happens, the label, the picture and the cursor are put right
    // and the grid loads again at the next scroll.
    struct Finish {
        // Runs on every way out: a normal end, the early return when no memory is found, and an
        // exception.
        ListGrid& grid;
        bool shown;
        ~Finish()
        {
            grid.ShowLocation();
            grid.model_->refresh();
            grid.View->viewport()->update();
            if (shown) platform::dialogs().setBusyCursor(false);
            grid.paging_.Loading = false;
        }
    } finish{*this, shown};
    if (shown) platform::dialogs().setBusyCursor(true);

    if (onPageLoading) onPageLoading();
    // The grid changes only once the window is read: a read that fails
    // leaves the rows, the counts and the paging state as they were.
    std::int32_t top = TopRow();
    // scrollBy is how far the top moved since the page was read. Example: PageTopRow 20 and TopRow
    // 27 give 7.
    std::int32_t delta = top - state_.PageTopRow;
    // A restart, or a start reached by an earlier load, reads again from row 1 without scrolling;
    // when already at row 1 the ordinary read serves.
    const bool toStart = (paging_.Restart || state_.AtStart) && top > 1;
    if (toStart) {
        top = 1;
        delta = 0;
    }
    std::int32_t total = 0;
    std::uint8_t status = operations::movedAsAsked;
    // A whole-group page reads all its rows (maxRows -1) and ignores scrolling.
    if (LoadsWholeGroup) delta = 0;
    try {
        rows_.resync();
        if (!rows_.loadWindow(paging_.NewSearch, top, delta, LoadsWholeGroup ? -1 : visibleRows_ + 1, total, status))
            return;
    } catch (...) {
        // The rows held are the page's: the view goes back to its top.
        if (!LoadsWholeGroup && loadedOnce_) setTopRow(state_.PageTopRow);
        throw;
    }
    if (toStart) {
        // The row moves without its click: the click belongs to the rows
        // read, and only a start reached below clicks it.
        row_ = 1;
        // Loading is set, so the scroll bar's move does not start another load through
        // TopLeftChanged.
        setTopRow(1);
    }
    // An empty list still has one blank record row, so lastRecordRow and the scroll range stay
    // valid; the label reads "Rec 0 of 0" from the member count.
    if (total == 0) total = 1;
    rowCount_ = visibleRows_ + total;
    // A list that became shorter (another day, a record deleted) takes the
    // current row up to its last record, so that the row the label names
    // is the one the commands act on. Like the start above, without a click.
    row_ = std::min(row_, lastRecordRow());
    updateScrollRange();
    state_.AtStart = status == operations::startReached;
    if (state_.AtStart) {
        // setRow clicks the row here, unlike the moves above.
        setRow(1);
        setTopRow(1);
    }
    // Taken after any move to row 1 above, so RowMember measures from the top actually shown; a
    // whole-group page always starts at row 1.
    state_.PageTopRow = LoadsWholeGroup ? 1 : TopRow();
    paging_.NewSearch = false;
    paging_.Restart = false;
    loadedOnce_ = true;
}

QString ListGrid::locationText() const
{
    if (rows_.memberCount() == 0) return "Rec 0 of 0";
    const std::int32_t n = rowCount_ - visibleRows_;
    // The row is clamped to the record count, so the label never names a row past the last record.
    const std::int32_t r = std::min<std::int32_t>(row_, n);
    return QString("Rec %1 of %2").arg(platform::toQt(pelk::commasText(r, 8, 0)), platform::toQt(pelk::commasText(n, 8, 0)));
}

void ListGrid::ShowLocation()
{
    if (LocationLabel) LocationLabel->setText(locationText());
}

void ListGrid::TopLeftChanged()
{
    // Loads only when the top really moved, no load is running and scrolling is meant to load.
    // LastTopRow follows the scroll bar either way.
    if (TopRow() != paging_.LastTopRow && !paging_.Loading && LoadsOnScroll) LoadPage();
    paging_.LastTopRow = TopRow();
}

void ListGrid::ColumnMoved(int from, int to)
{
    pelk::SwapIntegersInRing(state_.ColumnOrder, from, to);
    View->viewport()->update();
}

void ListGrid::Click()
{
    if (onClick) onClick();
    ShowLocation();
}

void ListGrid::ResetClick()
{
    // The header is rearranged from the reset rings before onColumnsReset runs.
    state_.ResetColumns();
    applyLayout();
    if (onColumnsReset) onColumnsReset();
}

void ListGrid::ResetWindowClick()
{
    if (onResetWindow) onResetWindow();
}

void ListGrid::SaveLayout()
{
    // A grid whose layout was never loaded has nothing to write.
    if (!state_.LayoutLoaded) return;
    const std::vector<int> order = ringValues(state_.ColumnOrder);
    QHeaderView* header = View->horizontalHeader();
    std::vector<int> widths;
    // Widths are gathered in ColumnOrder's order, the same mapping applyLayout reads them back
    // with.
    for (int p : order) widths.push_back(header->sectionSize(header->logicalIndex(p)));
    setRing(state_.ColumnWidths, widths);
    state_.SaveColumns(settingsApp, settingsApp, formKey_, gridKey_);
}

void ListGrid::RepositionAfterAdd()
{
    // The window is placed here; a start reached by an earlier scroll must
    // not send it back to the top.
    state_.AtStart = false;
    const std::int32_t r = rows_.locateRow();
    state_.PageTopRow = r;
    // Steps the window key back up to three rows (fewer on a short grid), so the new record shows
    // below a few earlier ones. Example: a record at row 40 on a 10-row grid gives a top of 37
    // where the group allows, with the record fourth from the top.
    rows_.step(-std::min(3, visibleRows_));
    state_.PageTopRow = rows_.locateRow();
    // Loading is set so this move of the scroll bar does not itself load; the load happens below.
    paging_.Loading = true;
    setTopRow(state_.PageTopRow);
    paging_.Loading = false;
    // Set before LoadPage, whose clamp then keeps it within the new count; setRow afterwards
    // clicks it.
    row_ = r;
    LoadPage();
    setRow(r);
}

void ListGrid::RepositionAfterFind()
{
    state_.AtStart = false;
    // The found record becomes the top row and the current row.
    state_.PageTopRow = rows_.locateRow();
    paging_.Loading = true;
    setTopRow(state_.PageTopRow);
    paging_.Loading = false;
    row_ = TopRow();
    LoadPage();
    setRow(TopRow());
}

std::vector<int> ListGrid::positionWidths() const
{
    std::vector<int> widths;
    const QHeaderView* header = View->horizontalHeader();
    // Widths in visual order, left to right.
    for (int p = 0; p < header->count(); ++p) widths.push_back(header->sectionSize(header->logicalIndex(p)));
    return widths;
}

std::vector<int> ListGrid::positionColumns() const
{
    std::vector<int> columns;
    const QHeaderView* header = View->horizontalHeader();
    // For each visual position, the logical column shown there.
    for (int p = 0; p < header->count(); ++p) columns.push_back(header->logicalIndex(p));
    return columns;
}

QString ListGrid::cellText(int row, int position) const
{
    const int k = RowMember(row);
    if (k < 0) return {};
    // position is a visual position, turned into the logical column the rows know.
    return platform::toQt(rows_.cellText(k, View->horizontalHeader()->logicalIndex(position)));
}

void ListGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRows();
}

void ListGrid::fitRows()
{
    const int rowHeight = View->verticalHeader()->defaultSectionSize();
    // Only whole rows count, and at least one. Example: a 205-pixel viewport with 20-pixel rows
    // fits 10.
    const int fitting = std::max(1, View->viewport()->height() / std::max(1, rowHeight));
    if (fitting == visibleRows_) return;
    const std::int32_t total = rowCount_ - visibleRows_;
    const bool more = fitting > visibleRows_;
    visibleRows_ = fitting;
    // The record count stays as it was; only the blank rows below it change.
    rowCount_ = visibleRows_ + total;
    model_->setRows(visibleRows_ + 1);
    updateScrollRange();
    // Only a grid that grew needs more rows read, and only once a first load has happened and none
    // is running.
    if (more && loadedOnce_ && !paging_.Loading) common::guarded([this] { LoadPage(); });
}

void ListGrid::moveRowBy(int rows)
{
    const int target = std::clamp(row_ + rows, 1, lastRecordRow());
    // A page move scrolls the top by as many rows as the current row moves. A smaller move scrolls
    // just enough to keep the target in view. Example: 10 visible rows, top 1, row 5: Page Down
    // goes to row 15 with top 11; Down from row 10 goes to row 11 with top 2.
    if (std::abs(rows) >= visibleRows_ && visibleRows_ > 1)
        setTopRow(TopRow() + (target - row_));
    else if (target < TopRow())
        setTopRow(target);
    else if (target > TopRow() + visibleRows_ - 1)
        setTopRow(target - visibleRows_ + 1);
    setRow(target);
}

bool ListGrid::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Up: moveRowBy(-1); return true;
    case Qt::Key_Down: moveRowBy(1); return true;
    case Qt::Key_PageUp: moveRowBy(-visibleRows_); return true;
    case Qt::Key_PageDown: moveRowBy(visibleRows_); return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (modifiers & Qt::ControlModifier) {
            // Ctrl+End asks for row rowCount_ - 1, which the clamp in moveRowBy brings back to the
            // last record.
            moveRowBy(key == Qt::Key_Home ? 1 - row_ : rowCount_ - 1 - row_);
        } else {
            // Without Ctrl, Home and End move only the current column, to the first or last
            // position.
            col_ = key == Qt::Key_Home ? 0 : rows_.columnCount() - 1;
            View->viewport()->update();
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        col_ = std::clamp(col_ + (key == Qt::Key_Left ? -1 : 1), 0, rows_.columnCount() - 1);
        // Scrolls the current column into view horizontally. A current row above the top is taken
        // as model row 0.
        View->scrollTo(model_->index(std::max(0, row_ - TopRow()), View->horizontalHeader()->logicalIndex(col_)));
        View->viewport()->update();
        return true;
    default: return false;
    }
}

bool ListGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == View && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool taken = false;
        common::guarded([&] { taken = keyPressed(key->key(), key->modifiers()); });
        // A key the grid handled does not reach the view's own navigation.
        if (taken) return true;
    }
    // The viewport takes its size from the layout after the grid's own
    // resize, so the rows that fit are counted when it changes.
    if (watched == View->viewport() && event->type() == QEvent::Resize) fitRows();
    if (watched == View->viewport() && event->type() == QEvent::MouseButtonDblClick && onDoubleClickBelowRecords) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = View->rowAt(mouse->position().toPoint().y());
        // row is -1 below the model's last row, which counts as below the records as well.
        if (mouse->button() == Qt::LeftButton && (row < 0 || !isRecordRow(TopRow() + row))) {
            common::guarded(onDoubleClickBelowRecords);
            return true;
        }
    }
    if (watched == View->viewport() && event->type() == QEvent::Wheel) {
        // The wheel scrolls the list through ScrollBar, so it loads pages as dragging does.
        QApplication::sendEvent(ScrollBar, event);
        return true;
    }
    // The current cell's colours depend on the view's focus.
    if (watched == View && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        View->viewport()->update();
    return QWidget::eventFilter(watched, event);
}

}  // namespace zintu::shell
