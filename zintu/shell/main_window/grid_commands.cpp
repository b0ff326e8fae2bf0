/*
 * Builds a page's command bar and ties its five record commands to both the bar's buttons and the
 * grid's popup menu. The caller gives the parent, the grid and a GridCommands set. The returned
 * GridCommandBar holds the widgets and a row layout with no parent, which the caller must put into
 * its page. The grid is changed in place: afterwards its location label, popup items and
 * double-click handler all come from this bar.
 */
#include "zintu/shell/main_window/grid_commands.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "zintu/shell/grids/list_grid.h"

namespace zintu::shell {

QToolButton* PageButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setMinimumWidth(28);
    return button;
}

GridCommandBar MakeGridCommandBar(QWidget* parent, ListGrid& grid, const QString& heading, const QString& thing,
                                  bool printButton, const GridCommands& commands)
{
    GridCommandBar bar{};
    bar.AddSB = PageButton(parent, "AddSB", "Add", "Add " + thing);
    bar.CopySB = PageButton(parent, "CopySB", "Copy", "Copy " + thing);
    bar.EditSB = PageButton(parent, "EditSB", "Edit", "Edit " + thing);
    bar.FindSB = PageButton(parent, "FindSB", "Find", "Find " + thing);
    bar.DeleteSB = PageButton(parent, "DeleteSB", "Delete", "Delete " + thing);
    if (printButton) bar.PrintSB = PageButton(parent, "PrintSB", "Print", "Print");
    bar.LocationLabel = new QLabel(parent);
    bar.LocationLabel->setObjectName("LocationLabel");
    bar.LocationLabel->setStyleSheet("color: blue; font-style: italic;");
    bar.LocationLabel->setMinimumWidth(160);
    grid.LocationLabel = bar.LocationLabel;

    bar.layout = new QHBoxLayout;
    // PrintSB stays null in the value-initialised bar when no print button is asked for, so the
    // null test keeps it out of the row.
    for (QToolButton* button : {bar.AddSB, bar.CopySB, bar.EditSB, bar.FindSB, bar.DeleteSB, bar.PrintSB})
        if (button != nullptr) bar.layout->addWidget(button);
    bar.layout->addSpacing(12);
    auto* title = new QLabel(heading, parent);
    title->setStyleSheet("font-weight: bold;");
    bar.layout->addWidget(title);
    bar.layout->addSpacing(12);
    bar.layout->addWidget(bar.LocationLabel);
    bar.layout->addStretch(1);

    // On an empty popup value(0) gives null, and inserting before null appends. Either way each
    // new item goes just before the grid's first item, so the five land in bar order with Add
    // first.
    QAction* first = grid.Popup->actions().value(0);
    const auto wire = [parent, &grid, first](QToolButton* button, const QString& item,
                                             const std::function<void()>& command) {
        const auto run = [command] { guarded(command); };
        QObject::connect(button, &QToolButton::clicked, parent, run);
        auto* action = new QAction(item, grid.Popup);
        grid.Popup->insertAction(first, action);
        QObject::connect(action, &QAction::triggered, parent, run);
    };
    wire(bar.AddSB, "&Add " + thing, commands.add);
    wire(bar.CopySB, "&Copy " + thing, commands.copy);
    wire(bar.EditSB, "&Edit " + thing, commands.edit);
    wire(bar.FindSB, "&Find " + thing, commands.find);
    wire(bar.DeleteSB, "&Delete " + thing, commands.remove);
    // The separator also goes before that first item, so it sits between the five new items and
    // the grid's own.
    grid.Popup->insertSeparator(first);
    // The edit command is copied into the handler, so the handler does not depend on the caller's
    // GridCommands staying alive.
    grid.onDoubleClick = [edit = commands.edit] { guarded(edit); };
    return bar;
}

}  // namespace zintu::shell
