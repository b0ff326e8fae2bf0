#pragma once
// The grid of the table list: a model over the ring, a delegate that draws
// each cell (selection mark, check glyphs, right-aligned counts), and the
// view with the window's keyboard and mouse selection.
#include <functional>

#include <QAbstractTableModel>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTableView>

#include "dravel/operations/operations.h"

namespace zintu::dravel {

class TableListModel : public QAbstractTableModel {
public:
    static constexpr int kColumns = 7;
    // For the mark and glyph columns: whether the cell shows its mark.
    static constexpr int kMarkRole = Qt::UserRole + 1;

    explicit TableListModel(TTableNode* anchor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TTableNode* nodeAt(int row) const;
    // The entries changed under the model (a status check, a run).
    void refresh();
    void refreshRow(int row);

private:
    TTableNode* anchor_;
};

// Thousands separated by commas, as the grid and the position label show.
QString withCommas(long long value);

class TableCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable QImage TempImage{20, 20, QImage::Format_ARGB32_Premultiplied};
};

class TableGrid : public QTableView {
public:
    explicit TableGrid(QWidget* parent = nullptr);

    // Set by the window: a blank pressed on a row, a double click, and every
    // key press after the grid has handled it.
    std::function<void()> onBlank;
    std::function<void()> onDoubleClick;
    std::function<void()> afterKey;

    void keyboardSearch(const QString&) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace zintu::dravel
