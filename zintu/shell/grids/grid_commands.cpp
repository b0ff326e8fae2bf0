/*
 * Builds a grid's record buttons and their popup items from one table of commands, skipping each
 * command whose function is empty, and files every button and item under its command's index.
 * AddGridCommandButtons must run first. setEditable, withdraw, runLetter and askDelete only read
 * the two arrays it filled, and read a null entry as a command the grid does not have. A popup
 * item never runs its command itself: it clicks its button, so both paths share the button's
 * guarded call.
 */
#include "zintu/shell/grids/grid_commands.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "common/core/message_boxes.h"
#include "common/core/event_guard.h"
#include "platform/qt_text/qt_text.h"
#include "zintu/shell/grids/list_grid.h"

namespace zintu::shell {

namespace {

struct CommandWords {
    GridCommand command;
    const char* word;  // the button's caption and the first word of its hint
    std::function<void()> GridCommands::*run;
};

// Table order is the order of the buttons along the row and of the items in the popup; run picks
// the GridCommands member each entry calls.
constexpr CommandWords kCommands[] = {
    {GridCommand::Add, "Add", &GridCommands::add},       {GridCommand::Copy, "Copy", &GridCommands::copy},
    {GridCommand::Edit, "Edit", &GridCommands::edit},    {GridCommand::Find, "Find", &GridCommands::find},
    {GridCommand::Delete, "Delete", &GridCommands::remove},
};

}  // namespace

GridCommandButtons AddGridCommandButtons(QWidget* parent, QHBoxLayout& row, ListGrid& grid, const QString& thing,
                                         const GridButtonStyle& style, const GridCommands& commands)
{
    GridCommandButtons made;
    QMenu* popup = grid.Popup;
    // The popup's first existing item, or null on an empty menu. Inserting each command before it
    // keeps the commands in table order ahead of the grid's own items; a null before appends.
    QAction* first = popup->actions().value(0);
    for (const CommandWords& words : kCommands) {
        const std::function<void()>& command = commands.*words.run;
        if (!command) continue;
        const QString word = words.word;
        auto* button = new QToolButton(parent);
        button->setObjectName(style.namePrefix + word + "SB");
        button->setText(word);
        button->setToolTip(word + " " + thing);
        if (style.minimumWidth > 0) button->setMinimumWidth(style.minimumWidth);
        if (!style.takesFocus) button->setFocusPolicy(Qt::NoFocus);
        row.addWidget(button);
        // The lambda holds its own copy of the function, so the button keeps working after the
        // caller's GridCommands is gone.
        QObject::connect(button, &QToolButton::clicked, parent, [command] { common::guarded(command); });

        auto* item = new QAction("&" + word + " " + thing, popup);
        popup->insertAction(first, item);
        QObject::connect(item, &QAction::triggered, button, &QToolButton::click);

        // Example: Delete has index 4, so buttons_[4] and items_[4] hold its button and item.
        made.buttons_[GridCommandButtons::index(words.command)] = button;
        made.items_[GridCommandButtons::index(words.command)] = item;
    }
    // Inserted once, after all commands, so it sits between the commands and the grid's own items.
    // It is added even when no command was made.
    popup->insertSeparator(first);
    // An empty edit leaves onDoubleClick empty, and a double click then does nothing.
    grid.onDoubleClick = commands.edit;
    return made;
}

void GridCommandButtons::setEditable(bool editable, bool canDelete) const
{
    for (const GridCommand command : {GridCommand::Add, GridCommand::Copy, GridCommand::Edit, GridCommand::Delete}) {
        // Example: editable but without canDelete turns Add, Copy and Edit on and Delete off. Find
        // is not in the loop and keeps its state.
        const bool on = editable && (command != GridCommand::Delete || canDelete);
        if (QToolButton* shown = button(command)) shown->setEnabled(on);
        if (QAction* listed = item(command)) listed->setEnabled(on);
    }
}

void GridCommandButtons::withdraw(GridCommand command) const
{
    if (QToolButton* shown = button(command)) shown->hide();
    if (QAction* listed = item(command)) {
        // The item's parent is the popup it was created in.
        if (auto* menu = qobject_cast<QMenu*>(listed->parent())) menu->removeAction(listed);
    }
}

bool GridCommandButtons::runLetter(QChar letter) const
{
    GridCommand command;
    switch (letter.toUpper().unicode()) {
    case 'A': command = GridCommand::Add; break;
    case 'C': command = GridCommand::Copy; break;
    case 'E':
    case '\r': command = GridCommand::Edit; break;
    case 'F': command = GridCommand::Find; break;
    case 'D': command = GridCommand::Delete; break;
    default: return false;
    }
    QToolButton* target = button(command);
    // An unknown letter, or a command the grid lacks, returns false so the key can go on as an
    // ordinary key. A withdrawn command still returns true, but nothing is clicked.
    if (target == nullptr) return false;
    if (target->isEnabled() && !target->isHidden()) target->click();
    return true;
}

bool GridCommandButtons::askDelete() const
{
    QToolButton* target = button(GridCommand::Delete);
    // Precondition: the grid has Delete, since target is used unchecked. The question opens 90
    // pixels left of and 10 above the button's top-left corner on screen, worded as its hint plus
    // "?".
    const QPoint at = target->mapToGlobal(QPoint(0, 0));
    return common::AskYesNoAt(at.x() - 90, at.y() - 10, platform::fromQt(target->toolTip()) + "?");
}

}  // namespace zintu::shell
