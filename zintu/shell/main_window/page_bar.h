#pragma once
// The bar above each grid of the main window's pages: the grid's record
// commands (Add, Copy, Edit, Find, Delete), a print button where the page
// prints, the page's heading and its location label.
#include <functional>

#include <QString>

#include "zintu/shell/grids/grid_commands.h"

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace zintu::shell {

class ListGrid;

// A tool button of a page: its object name, text and hint.
QToolButton* PageButton(QWidget* parent, const char* name, const QString& text, const QString& hint);

// What a page holds of its bar.
class PageBar {
public:
    QToolButton* AddSB = nullptr;
    QToolButton* CopySB = nullptr;
    QToolButton* EditSB = nullptr;
    QToolButton* FindSB = nullptr;
    QToolButton* DeleteSB = nullptr;
    QToolButton* PrintSB = nullptr;  // none where the page does not print
    QLabel* LocationLabel = nullptr;
    GridCommandButtons gridCommands;
    // What the print button runs; set by the main window.
    std::function<void()> onPrint;

protected:
    // Makes the bar's widgets on the page, after those the page made before:
    // hints and popup items name the thing ("Add Project"); the grid's
    // location label becomes the bar's. Returns the bar's row.
    QHBoxLayout* buildBar(QWidget* page, ListGrid& grid, const QString& heading, const QString& thing,
                          bool printButton, const GridCommands& commands);
};

}  // namespace zintu::shell
