#pragma once
// What the main window's three pages share above and around their grids: the
// bar of command buttons (Add, Copy, Edit, Find, Delete and a print button)
// with the page's heading and its location label, and the same commands as
// the first items of the grid's popup menu.
#include <functional>

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace zintu::shell {

class ListGrid;

// A page's five record commands, in the order of the bar.
struct GridCommands {
    std::function<void()> add;
    std::function<void()> copy;
    std::function<void()> edit;
    std::function<void()> find;
    std::function<void()> remove;
};

struct GridCommandBar {
    QToolButton* AddSB;
    QToolButton* CopySB;
    QToolButton* EditSB;
    QToolButton* FindSB;
    QToolButton* DeleteSB;
    QToolButton* PrintSB;  // null without a print button
    QLabel* LocationLabel;
    QHBoxLayout* layout;
};

// A tool button of a page: its object name, text and hint.
QToolButton* PageButton(QWidget* parent, const char* name, const QString& text, const QString& hint);

// The bar: hints and popup items name the thing ("Add Project"); the
// grid's location label becomes the bar's. Each command runs guarded, from
// its button and from its popup item ("&Add Project" ...), before the grid's
// own items and a separator; a double click runs Edit.
GridCommandBar MakeGridCommandBar(QWidget* parent, ListGrid& grid, const QString& heading, const QString& thing,
                                  bool printButton, const GridCommands& commands);

}  // namespace zintu::shell
