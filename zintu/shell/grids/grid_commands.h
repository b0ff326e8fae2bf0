#pragma once
// A list grid's record commands, as every window offers them: the buttons
// Add, Copy, Edit, Find and Delete with their hints ("Add Task"), the same
// commands as the first items of the grid's popup menu ("&Add Task"), Edit
// on a double click, the letter keys A, C, E, F and D, and the Delete
// question beside its button. The window lays the buttons out in its own
// bar, beside its heading and location label.
#include <array>
#include <functional>

#include <QString>

class QAction;
class QChar;
class QHBoxLayout;
class QToolButton;
class QWidget;

namespace zintu::shell {

class ListGrid;

// A grid's five record commands, in the order of the buttons. An empty find:
// the grid has no Find.
struct GridCommands {
    std::function<void()> add;
    std::function<void()> copy;
    std::function<void()> edit;
    std::function<void()> find;
    std::function<void()> remove;
};

enum class GridCommand { Add, Copy, Edit, Find, Delete };

// Where the windows' buttons differ.
struct GridButtonStyle {
    // Goes before "AddSB" ... "DeleteSB": nothing on the main window's pages;
    // the grid's name in a manager ("TaskDG"), which may hold several grids.
    QString namePrefix;
    // A manager's buttons take no focus: Tab stays among its fields and grids.
    bool takesFocus = true;
    int minimumWidth = 0;
};

class GridCommandButtons {
public:
    // Null for a command the grid does not have.
    QToolButton* button(GridCommand command) const { return buttons_[index(command)]; }
    QAction* item(GridCommand command) const { return items_[index(command)]; }

    // While the window may not write, Add, Copy and Edit are off, and Delete
    // also without the right to delete; buttons and items alike. Find stays.
    void setEditable(bool editable, bool canDelete) const;
    // Takes a command away from this grid: its button hidden, its item gone,
    // its letter dead.
    void withdraw(GridCommand command) const;
    // A character typed in the grid: A Add, C Copy, E or Enter ('\r') Edit,
    // F Find, D Delete, in either case. The command runs only while its
    // button is enabled and not hidden. True when the grid has the command
    // the character names, run or not.
    bool runLetter(QChar letter) const;
    // "Delete <Thing>?" asked beside the Delete button.
    bool askDelete() const;

private:
    friend GridCommandButtons AddGridCommandButtons(QWidget*, QHBoxLayout&, ListGrid&, const QString&,
                                                    const GridButtonStyle&, const GridCommands&);
    static std::size_t index(GridCommand command) { return static_cast<std::size_t>(command); }
    std::array<QToolButton*, 5> buttons_{};
    std::array<QAction*, 5> items_{};
};

// Adds the buttons to row and their items to the grid's popup menu, before
// the grid's own items and a separator. A button runs its command guarded;
// an item clicks its button; a double click runs Edit.
GridCommandButtons AddGridCommandButtons(QWidget* parent, QHBoxLayout& row, ListGrid& grid, const QString& thing,
                                         const GridButtonStyle& style, const GridCommands& commands);

}  // namespace zintu::shell
