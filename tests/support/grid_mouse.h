#pragma once
// A list grid's row double-clicked by mouse as a person does it: a press
// and release, then the double click's press and release, in the middle of
// the row's first cell.
#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include "zintu/shell/grids/list_grid.h"

namespace zintu::testing {

inline void doubleClickRow(shell::ListGrid& grid, int row)
{
    QWidget* viewport = grid.View->viewport();
    const QPoint at = grid.View->visualRect(grid.View->model()->index(row - grid.TopRow(), 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

}  // namespace zintu::testing
