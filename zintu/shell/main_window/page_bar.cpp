/*
 * Builds the row above a page's grid: the shared command buttons from AddGridCommandButtons, an
 * optional print button, the bold heading and the location label, in that order, ending with a
 * stretch. buildBar keeps pointers to the five command buttons and the label as PageBar members,
 * and it hands the label to the grid.
 */
#include "zintu/shell/main_window/page_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "common/core/event_guard.h"
#include "zintu/shell/grids/list_grid.h"

namespace zintu::shell {

namespace {

// Narrow captions ("<", ">") still give a button to aim at.
constexpr int pageButtonMinimumWidth = 28;

}  // namespace

QToolButton* PageButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setMinimumWidth(pageButtonMinimumWidth);
    return button;
}

QHBoxLayout* PageBar::buildBar(QWidget* page, ListGrid& grid, const QString& heading, const QString& thing,
                               bool printButton, const GridCommands& commands)
{
    auto* row = new QHBoxLayout;
    gridCommands = AddGridCommandButtons(page, *row, grid, thing, {"", true, pageButtonMinimumWidth}, commands);
    // The five button members are read back from gridCommands by command, so they follow whatever
    // AddGridCommandButtons made.
    AddSB = gridCommands.button(GridCommand::Add);
    CopySB = gridCommands.button(GridCommand::Copy);
    EditSB = gridCommands.button(GridCommand::Edit);
    FindSB = gridCommands.button(GridCommand::Find);
    DeleteSB = gridCommands.button(GridCommand::Delete);
    if (printButton) {
        PrintSB = PageButton(page, "PrintSB", "Print", "Print");
        row->addWidget(PrintSB);
        QObject::connect(PrintSB, &QToolButton::clicked, page, [this] {
            common::guarded([this] {
                // onPrint may be unset, and the click then does nothing.
                if (onPrint) onPrint();
            });
        });
    }
    LocationLabel = new QLabel(page);
    LocationLabel->setObjectName("LocationLabel");
    LocationLabel->setStyleSheet("color: blue; font-style: italic;");
    LocationLabel->setMinimumWidth(160);
    grid.LocationLabel = LocationLabel;

    row->addSpacing(12);
    auto* title = new QLabel(heading, page);
    title->setStyleSheet("font-weight: bold;");
    row->addWidget(title);
    row->addSpacing(12);
    row->addWidget(LocationLabel);
    row->addStretch(1);
    // The row has no parent yet; the page that called buildBar must add it to its own layout.
    return row;
}

}  // namespace zintu::shell
