// A grid's record commands as the windows get them from one builder: the
// buttons and popup items with their names and hints, the enabled rule, the
// letter keys and a command taken away, over the Projects grid.
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "grid_fixture.h"
#include "zintu/shell/grids/grid_commands.h"

namespace zintu::shell {
namespace {

// Each test builds the command buttons into row on host, over a Projects grid whose popup already
// holds its own Reset items; the commands only append letters to ran, so one string shows what ran
// and in what order.
class GridCommandsTest : public ProjectsGridTest {
protected:
    // Declared first so it is destroyed last: the grid's unique_ptr deletes the grid before host,
    // which takes the grid off host's children, and host then deletes the layout it owns.
    QWidget host;
    QHBoxLayout* row = new QHBoxLayout(&host);
    std::unique_ptr<ProjectsGrid> grid = std::make_unique<ProjectsGrid>(operations, *state, &host);
    std::string ran;  // the letters of the commands run, in order

    // Commands for add, copy, edit, find and delete that write A, C, E, F and D; with find false
    // the find slot stays empty, as for a grid that has no Find.
    GridCommands commands(bool find = true)
    {
        GridCommands made{[this] { ran += "A"; }, [this] { ran += "C"; }, [this] { ran += "E"; }, {},
                          [this] { ran += "D"; }};
        if (find) made.find = [this] { ran += "F"; };
        return made;
    }

    // The popup's items from top to bottom, a separator read as "-", so a test compares the whole
    // menu in one check.
    std::vector<std::string> popupTexts() const
    {
        std::vector<std::string> texts;
        for (const QAction* item : grid->Popup->actions())
            texts.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        return texts;
    }
};

TEST_F(GridCommandsTest, ButtonsAndItemsNameTheThingBeforeTheGridsOwnItems)
{
    const GridCommandButtons made = AddGridCommandButtons(&host, *row, *grid, "Task", {"TaskDG", false}, commands());
    struct Case {
        GridCommand command;
        const char* name;
        const char* text;
        const char* hint;
    };
    const Case cases[] = {{GridCommand::Add, "TaskDGAddSB", "Add", "Add Task"},
                          {GridCommand::Copy, "TaskDGCopySB", "Copy", "Copy Task"},
                          {GridCommand::Edit, "TaskDGEditSB", "Edit", "Edit Task"},
                          {GridCommand::Find, "TaskDGFindSB", "Find", "Find Task"},
                          {GridCommand::Delete, "TaskDGDeleteSB", "Delete", "Delete Task"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QToolButton* button = made.button(c.command);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(c.name, button->objectName().toStdString());
        EXPECT_EQ(c.text, button->text().toStdString());
        EXPECT_EQ(c.hint, button->toolTip().toStdString());
        // A button never takes the focus, so clicking it leaves the focus where it was.
        EXPECT_EQ(Qt::NoFocus, button->focusPolicy());
    }
    // The items carry & accelerators on their first letters and come before a separator and the
    // grid's own items, which stay last.
    EXPECT_EQ((std::vector<std::string>{"&Add Task", "&Copy Task", "&Edit Task", "&Find Task", "&Delete Task", "-",
                                        "&Reset Columns", "Reset &Window"}),
              popupTexts());
}

TEST_F(GridCommandsTest, ButtonsItemsAndTheDoubleClickRunTheirCommands)
{
    // An empty prefix leaves the bare names, as the "AddSB" check below shows.
    const GridCommandButtons made = AddGridCommandButtons(&host, *row, *grid, "Project", {}, commands());
    for (const GridCommand command :
         {GridCommand::Add, GridCommand::Copy, GridCommand::Edit, GridCommand::Find, GridCommand::Delete}) {
        made.button(command)->click();
        made.item(command)->trigger();
    }
    grid->onDoubleClick();
    // Each command runs twice, by its button and by its item, giving AACCEEFFDD; the double click
    // adds one E, since it runs Edit.
    EXPECT_EQ("AACCEEFFDDE", ran);
    EXPECT_EQ("AddSB", made.button(GridCommand::Add)->objectName().toStdString());
}

TEST_F(GridCommandsTest, EachLetterRunsItsCommandInEitherCaseAndEnterEdits)
{
    const GridCommandButtons made = AddGridCommandButtons(&host, *row, *grid, "Project", {}, commands());
    struct Case {
        QChar letter;
        bool taken;
        const char* runs;
    };
    // Letters run their command in either case and Enter runs Edit; any other key is left to the
    // grid, runLetter returning false and running nothing.
    const Case cases[] = {{'a', true, "A"},  {'A', true, "A"},  {'c', true, "C"},  {'e', true, "E"},
                          {'\r', true, "E"}, {'F', true, "F"},  {'d', true, "D"},  {'x', false, ""},
                          {'5', false, ""},  {' ', false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("letter ") + static_cast<char>(c.letter.unicode()));
        ran.clear();
        EXPECT_EQ(c.taken, made.runLetter(c.letter));
        EXPECT_EQ(c.runs, ran);
    }
}

TEST_F(GridCommandsTest, AWindowThatMayNotWriteKeepsOnlyFind)
{
    const GridCommandButtons made = AddGridCommandButtons(&host, *row, *grid, "Task", {"TaskDG", false}, commands());
    struct Case {
        bool editable;
        bool canDelete;
        const char* runs;  // after the letters A, C, E, F, D and a click on every item
    };
    // The cases run in turn on one set of buttons, each setEditable replacing the last, and the
    // read-only case stays in force for the double click below. Without delete, D is still taken
    // but runs nothing, so ACEF comes twice; read-only leaves only F, once by letter and once by
    // item.
    const Case cases[] = {{true, true, "ACEFDACEFD"}, {true, false, "ACEFACEF"}, {false, true, "FF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editable ? "editable" : "read-only") + (c.canDelete ? "" : ", no delete"));
        made.setEditable(c.editable, c.canDelete);
        ran.clear();
        // Every letter counts as taken even when its command is off, so it is not passed on to the
        // grid.
        for (const char letter : {'A', 'C', 'E', 'F', 'D'}) EXPECT_TRUE(made.runLetter(QChar(letter)));
        for (const GridCommand command :
             {GridCommand::Add, GridCommand::Copy, GridCommand::Edit, GridCommand::Find, GridCommand::Delete})
            made.item(command)->trigger();
        EXPECT_EQ(c.runs, ran);
        // Delete needs both flags, Add only needs editable, and Find stays enabled whatever the
        // flags.
        EXPECT_EQ(c.editable && c.canDelete, made.button(GridCommand::Delete)->isEnabled());
        EXPECT_EQ(c.editable && c.canDelete, made.item(GridCommand::Delete)->isEnabled());
        EXPECT_EQ(c.editable, made.item(GridCommand::Add)->isEnabled());
        EXPECT_TRUE(made.button(GridCommand::Find)->isEnabled());
    }
    // A read-only window still opens the row by a double click.
    ran.clear();
    grid->onDoubleClick();
    EXPECT_EQ("E", ran);
}

TEST_F(GridCommandsTest, AGridWithoutFindLeavesItsLetterToTheGrid)
{
    // With find empty, no Find button or item is built and the F key is not taken.
    const GridCommandButtons made =
        AddGridCommandButtons(&host, *row, *grid, "Person", {"ProjPersDG", false}, commands(false));
    EXPECT_EQ(nullptr, made.button(GridCommand::Find));
    EXPECT_EQ(nullptr, made.item(GridCommand::Find));
    EXPECT_FALSE(made.runLetter('F'));
    EXPECT_EQ((std::vector<std::string>{"&Add Person", "&Copy Person", "&Edit Person", "&Delete Person", "-",
                                        "&Reset Columns", "Reset &Window"}),
              popupTexts());
    EXPECT_EQ("", ran);
}

TEST_F(GridCommandsTest, AWithdrawnCommandHasNoButtonNoItemAndADeadLetter)
{
    const GridCommandButtons made =
        AddGridCommandButtons(&host, *row, *grid, "Reference", {"TaskDocDG", false}, commands());
    // A withdrawn command keeps a hidden button, loses its popup item, and its letter is still
    // taken but runs nothing, while E still runs.
    made.withdraw(GridCommand::Add);
    made.withdraw(GridCommand::Copy);
    EXPECT_TRUE(made.button(GridCommand::Add)->isHidden());
    EXPECT_TRUE(made.button(GridCommand::Copy)->isHidden());
    EXPECT_EQ((std::vector<std::string>{"&Edit Reference", "&Find Reference", "&Delete Reference", "-",
                                        "&Reset Columns", "Reset &Window"}),
              popupTexts());
    EXPECT_TRUE(made.runLetter('A'));
    EXPECT_TRUE(made.runLetter('C'));
    EXPECT_TRUE(made.runLetter('E'));
    EXPECT_EQ("E", ran);
}

}  // namespace
}  // namespace zintu::shell
