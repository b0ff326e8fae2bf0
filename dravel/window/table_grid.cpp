/*
 * Puts the table ring on screen as a seven-column grid. TableListModel reads every cell straight
 * from the ring's entries through nodeAt and keeps no copy, so the window calls refresh or
 * refreshRow after changing entries. TableCellDelegate draws each cell itself, using kMarkRole for
 * the mark and check cells and the display role for text. TableGrid turns off Qt's selection and
 * editing and reports blanks, left double clicks and every key to the window through its
 * callbacks.
 */
#include "dravel/window/table_grid.h"

#include <string>

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include "common/gui/images_form.h"
#include "platform/qt_text/qt_text.h"
#include "dravel/window/table_list.h"

namespace zintu::dravel {

namespace {

// Column numbers in display order; the model, the header titles and the delegate all index by
// them.
enum Column { MarkColumn, NameColumn, DescriptionColumn, TableColumn, IndexColumn, CountColumn, LastUsedColumn };

// Names and descriptions are stored blank-padded to fixed widths; only trailing blanks are
// dropped, leading ones stay.
QString trimmedRight(std::string_view text)
{
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return platform::toQt(text);
}

}  // namespace

// A comma goes before each digit that has a multiple of three digits to its right: for 1234567
// that is before digits 1 and 4, giving "1,234,567". A negative value is grouped on its magnitude,
// then gets its sign.
QString withCommas(long long value)
{
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return QString::fromLatin1((negative ? "-" : "") + out);
}

TableListModel::TableListModel(TTableNode* anchor, QObject* parent) : QAbstractTableModel(parent), anchor_(anchor) {}

int TableListModel::rowCount(const QModelIndex& parent) const
{
    // Counts by walking the ring on each call; the model is flat, so child indexes have no rows.
    return parent.isValid() ? 0 : CountTableNodes(anchor_);
}

int TableListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

TTableNode* TableListModel::nodeAt(int row) const
{
    // Qt rows start at 0 and NodeOfRow counts from 1, so row 0 is the first entry; a row past the
    // last entry reaches the anchor, reported as no node.
    TTableNode* node = NodeOfRow(anchor_, row + 1);
    return node == anchor_ ? nullptr : node;
}

QVariant TableListModel::data(const QModelIndex& index, int role) const
{
    const TTableNode* node = index.isValid() ? nodeAt(index.row()) : nullptr;
    if (!node) return {};
    // The mark role carries the flags the delegate draws as the red square or the check glyph.
    if (role == kMarkRole) {
        switch (index.column()) {
        case MarkColumn: return node->selected;
        case TableColumn: return node->tablePresent;
        case IndexColumn: return node->indexPresent;
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == CountColumn ? int(Qt::AlignRight | Qt::AlignTop) : int(Qt::AlignLeft | Qt::AlignTop);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case NameColumn: return trimmedRight(node->name.view());
    case DescriptionColumn: return trimmedRight(node->description.view());
    case CountColumn: return node->recordCount < 0 ? QString("???") : withCommas(node->recordCount);
    case LastUsedColumn: return platform::toQt(node->lastUsed.view());
    // The mark and glyph columns have no text; the delegate draws them from the mark role.
    default: return QString();
    }
}

QVariant TableListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    static const char* const titles[kColumns] = {" ", "Table Name", "Description", "Table", "Index", "Records",
                                                 "Last Used"};
    return section >= 0 && section < kColumns ? QString(titles[section]) : QVariant();
}

Qt::ItemFlags TableListModel::flags(const QModelIndex& index) const
{
    // Cells are enabled but neither selectable nor editable.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void TableListModel::refresh()
{
    // With no rows the last index would be row -1, so nothing is emitted.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void TableListModel::refreshRow(int row)
{
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void TableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cast holds only while the delegate is set on views over a TableListModel; rows with no
    // entry stay unpainted.
    const auto* model = static_cast<const TableListModel*>(index.model());
    if (!model->nodeAt(index.row())) return;

    const QRect R = option.rect;
    painter->save();
    painter->setClipRect(R);
    // The base fill covers any selection or hover background, and the clip keeps text and glyphs
    // inside the cell.
    painter->fillRect(R, option.palette.base());
    painter->setFont(option.font);
    painter->setPen(Qt::black);

    switch (index.column()) {
    case MarkColumn:
        painter->setPen(Qt::white);
        painter->setBrush(index.data(TableListModel::kMarkRole).toBool() ? QColor(Qt::red) : QColor(192, 192, 192));
        // The rectangle is shrunk by one because a pen-drawn rectangle reaches one pixel past its
        // right and bottom edges.
        painter->drawRect(R.adjusted(0, 0, -1, -1));
        break;
    case TableColumn:
    case IndexColumn:
        if (index.data(TableListModel::kMarkRole).toBool()) {
            // TempImage is mutable because paint is const; the glyph is assigned to it again for
            // every checked cell.
            common::AssignGlyph(common::kCheckGlyph, TempImage);
            QRect glyph;
            common::CenterGlyphRect(R, glyph);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(glyph, TempImage);
        }
        break;
    case CountColumn:
        painter->drawText(R.adjusted(0, 2, -4, 0), Qt::AlignRight | Qt::AlignTop, index.data().toString());
        break;
    default:
        painter->drawText(R.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        break;
    }

    if (option.state & QStyle::State_HasFocus) {
        QPen dotted(Qt::black, 1, Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(R.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

TableGrid::TableGrid(QWidget* parent) : QTableView(parent)
{
    setObjectName("DG");
    // Rows are marked through onBlank and onDoubleClick, not through Qt's selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(8);
    // The view becomes the delegate's parent, so Qt deletes it with the view.
    setItemDelegate(new TableCellDelegate(this));
}

void TableGrid::keyPressEvent(QKeyEvent* event)
{
    // A blank is a blank with Shift held too, as the typed character counts.
    const Qt::KeyboardModifiers held = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Ctrl or Alt with Space goes on to QTableView.
    if (event->key() == Qt::Key_Space && held == Qt::NoModifier) {
        if (currentIndex().isValid() && hasFocus() && onBlank) onBlank();
        // Accepted even when no callback runs, so QTableView never handles the blank.
        event->accept();
    } else {
        QTableView::keyPressEvent(event);
    }
    // Runs after both branches, so the window hears of every key, including those that moved the
    // current cell.
    if (afterKey) afterKey();
}

void TableGrid::mousePressEvent(QMouseEvent* event)
{
    // Only the left button moves the current row; another would move it
    // without the position label following.
    if (event->button() != Qt::LeftButton) {
        // Accepting ends the event here, so neither the view nor a parent acts on it.
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TableGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double click flips a row, as only a left click picks one.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The first click of the pair has already made the cell current.
    QTableView::mouseDoubleClickEvent(event);
    // Runs after the view has handled the click, with the clicked cell already current.
    if (onDoubleClick) onDoubleClick();
}

}  // namespace zintu::dravel
