/*
 * Drives the Projects grid through loading, scrolling, column layout, repositioning and a failed
 * load, with projects inserted straight into the database by addProjects. Each test opens the grid
 * with openGrid, which shows it and loads it once. It then reads back the rows on screen by
 * shownIds, the cell texts by on-screen position and the "Rec r of n" location text. The row count
 * is the visible row count plus the number of records, or plus one on an empty table, and rows
 * past the last record hold base records. The last test drives a ListGrid over a pick page whose
 * paging flags are plain variables that the grid writes through.
 */
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include "grids/grid_fixture.h"

namespace zintu::shell {
namespace {

TEST_F(ProjectsGridTest, AnEmptyTableReadsRecZeroOfZero)
{
    auto grid = openGrid();
    QLabel label;
    grid->LocationLabel = &label;
    grid->ShowProjectPosition();
    EXPECT_EQ("Rec 0 of 0", label.text());
    // Even an empty table has one row beyond the visible ones, and row 1 holds a base record, so
    // the screen shows only empty rows.
    EXPECT_EQ(grid->VisibleRowCount() + 1, grid->RowCount());
    EXPECT_EQ(std::vector<std::string>(grid->VisibleRowCount(), ""), shownIds(*grid));
    EXPECT_TRUE(grid->ProjectRowRecord(1)->IsBase());
    // The load leaves neither the loading flag nor a busy dialog state behind.
    EXPECT_FALSE(state->Loading);
    EXPECT_FALSE(dialogs.busy());
}

TEST_F(ProjectsGridTest, FiveProjectsWithTheirJoinedRowsAndNumbers)
{
    addProjects(5);
    auto grid = openGrid();
    // At least six rows on screen, so all five records and one empty row under them are in view.
    ASSERT_GE(grid->VisibleRowCount(), 6);
    EXPECT_EQ(grid->VisibleRowCount() + 5, grid->RowCount());
    EXPECT_EQ("Rec 1 of 5", grid->locationText());
    std::vector<std::string> expected = {"P00001", "P00002", "P00003", "P00004", "P00005"};
    expected.resize(grid->VisibleRowCount());
    EXPECT_EQ(expected, shownIds(*grid));

    struct Case {
        int position;
        const char* title;
        const char* text;
    };
    // Positions count on-screen columns from 0; the Description columns after Prj Cls ID and Proj
    // Stat ID show the texts inserted in the constructor, and Billing Rate gets a thousands
    // separator and two decimals.
    const Case cases[] = {{0, "Proj ID", "P00003"},  {1, "Sort", "P00003"},
                          {2, "Description", "Project 3"}, {3, "Prj Cls ID", "ENG"},
                          {4, "Description", "Engineering"}, {5, "Cust ID", "ACME"},
                          {6, "Billing Rate", "1,234.50"}, {7, "Payment Days", "30"},
                          {8, "Proj Stat ID", "00"},     {9, "Description", "Active"},
                          {10, "Default Task Type ID", ""}, {11, "Default Act Type ID", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.title, grid->View->model()->headerData(c.position, Qt::Horizontal).toString());
        EXPECT_EQ(c.text, grid->cellText(3, c.position));
    }
    // Every project but P00003 has 1000 payment days, shown as 1,000.
    EXPECT_EQ("1,000", grid->cellText(1, 7).toStdString());

    grid->setRow(4);
    EXPECT_EQ("Rec 4 of 5", grid->locationText());
    EXPECT_EQ("P00004", std::string(grid->ProjectRowRecord(4)->Rec.ProjID.view()).substr(0, 6));
    // Row 6, past the fifth record, holds a base record.
    EXPECT_TRUE(grid->ProjectRowRecord(6)->IsBase());
}

TEST_F(ProjectsGridTest, ALongListScrollsToItsLastRecordAndBack)
{
    addProjects(1500);
    auto grid = openGrid();
    const int visible = grid->VisibleRowCount();
    // One row per record plus one screen more, so the last record can reach the top row: top row
    // 1500 ends the screen at row 1499 + visible.
    EXPECT_EQ(visible + 1500, grid->RowCount());
    EXPECT_EQ("P00001", shownIds(*grid).front());

    // Paging down reads the window from the moved key.
    grid->setTopRow(1 + visible);
    EXPECT_EQ(projectId(1 + visible), shownIds(*grid).front());
    grid->setRow(1234);
    EXPECT_EQ("Rec 1,234 of 1,500", grid->locationText());

    // The scroll bar's end: the last record at the top row, empty rows below.
    grid->ScrollBar->setValue(grid->ScrollBar->maximum());
    EXPECT_EQ(1500, grid->TopRow());
    std::vector<std::string> last(visible, "");
    last.front() = "P01500";
    EXPECT_EQ(last, shownIds(*grid));
    // Away from the first record, the state's AtStart flag is off.
    EXPECT_FALSE(state->AtStart);

    // Back to the start.
    grid->setTopRow(1);
    EXPECT_EQ("P00001", shownIds(*grid).front());
    EXPECT_FALSE(state->Loading);
}

TEST_F(ProjectsGridTest, ScrollingBackPastAStartThatMovedGoesToRowOne)
{
    addProjects(100);
    auto grid = openGrid();
    grid->setTopRow(50);
    ASSERT_EQ(projectId(50), shownIds(*grid).front());
    // Another user deletes the first 45 projects: 40 rows back from the
    // window key is past the start.
    direct.run("DELETE FROM Proj WHERE ProjID <= 'P00045'");
    // Of the 55 projects left, P00046 to P00100, only four come before P00050, so the 40-row step
    // back runs out at the start and the grid goes to row 1.
    grid->setTopRow(10);
    EXPECT_TRUE(state->AtStart);
    EXPECT_EQ(1, grid->TopRow());
    EXPECT_EQ(1, grid->Row());
    EXPECT_EQ("P00046", shownIds(*grid).front());
    EXPECT_EQ("Rec 1 of 55", grid->locationText());
}

TEST_F(ProjectsGridTest, AColumnMoveSurvivesARestartAndResetUndoesIt)
{
    addProjects(5);
    std::vector<int> defaultWidths;
    {
        auto grid = openGrid();
        defaultWidths = grid->positionWidths();
        // Moves Proj ID from position 0 to position 2, so the column indexes by position read 1,
        // 2, 0, 3.
        grid->View->horizontalHeader()->moveSection(0, 2);
        grid->View->horizontalHeader()->resizeSection(1, 77);  // "Sort", now at position 0
        std::vector<int> order = grid->positionColumns();
        EXPECT_EQ(std::vector<int>({1, 2, 0, 3}), std::vector<int>(order.begin(), order.begin() + 4));
        EXPECT_EQ("P00001", grid->cellText(1, 2).toStdString()) << "the contents follow their titles";
    }
    // A new run: a new grid-state object reads the stored layout.
    state = std::make_unique<TList_Env>();
    // The first grid was destroyed at the closing brace, before the state was replaced.
    auto grid = openGrid();
    const std::vector<int> order = grid->positionColumns();
    EXPECT_EQ(std::vector<int>({1, 2, 0, 3, 4, 5}), std::vector<int>(order.begin(), order.begin() + 6));
    EXPECT_EQ("Sort", grid->View->model()->headerData(order[0], Qt::Horizontal).toString());
    EXPECT_EQ(77, grid->positionWidths()[0]);
    // defaultWidths is by position in the default order, so defaultWidths[2] is Description's
    // width.
    EXPECT_EQ(defaultWidths[2], grid->positionWidths()[1]) << "Description kept its width";

    bool reloaded = false;
    // The callback shows that ProjDGResetClick reports the reset; after it the order is 0 to 11
    // again and the widths are the defaults.
    grid->onColumnsReset = [&] { reloaded = true; };
    grid->ProjDGResetClick();
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), grid->positionColumns());
    EXPECT_EQ(defaultWidths, grid->positionWidths());
    EXPECT_EQ("P00001", grid->cellText(1, 0).toStdString());
}

TEST_F(ProjectsGridTest, DefaultWidthsFitTheDigitsOrTheTitle)
{
    auto grid = openGrid();
    const QFontMetrics metrics(grid->View->font());
    const std::vector<int> widths = grid->positionWidths();
    EXPECT_EQ(metrics.horizontalAdvance("0123456789"), widths[0]);                   // Proj ID: 10 digits
    EXPECT_EQ(metrics.horizontalAdvance("Default Task Type ID  "), widths[10]);       // title wider than 4
    // Rows are the font height plus 4 pixels.
    EXPECT_EQ(metrics.height() + 4, grid->View->verticalHeader()->defaultSectionSize());
}

TEST_F(ProjectsGridTest, AddShowsTheNewRecordWithUpToThreeRowsAbove)
{
    addProjects(1500);
    auto grid = openGrid();
    struct Case {
        int added;
        int topRow;
    };
    // The top row is the new record's row less three, but never below 1: 700 gives 697, 2 gives 1
    // rather than -1, and 1500 gives 1497. The cases run in turn on one grid.
    const Case cases[] = {{700, 697}, {2, 1}, {1, 1}, {1500, 1497}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        // The window key names the added record by its sort value and ID, and RepositionAfterAdd
        // goes to that record.
        grid->WindowKey()->Rec.SortValue = projectId(c.added);
        grid->WindowKey()->Rec.ProjID = projectId(c.added);
        grid->RepositionAfterAdd();
        EXPECT_EQ(c.added, grid->Row());
        EXPECT_EQ(c.topRow, grid->TopRow());
        EXPECT_EQ(projectId(c.added), grid->cellText(c.added, 0).toStdString());
        EXPECT_EQ(projectId(c.topRow), shownIds(*grid).front());
    }
}

TEST_F(ProjectsGridTest, FindShowsTheFoundRecordAtTheTop)
{
    addProjects(300);
    auto grid = openGrid();
    grid->WindowKey()->Rec.SortValue = projectId(123);
    grid->WindowKey()->Rec.ProjID = projectId(123);
    // Find, unlike Add, puts the record on the top row itself: 123 is both the top row and the
    // row.
    grid->RepositionAfterFind();
    EXPECT_EQ(123, grid->TopRow());
    EXPECT_EQ(123, grid->Row());
    EXPECT_EQ("P00123", shownIds(*grid).front());
}

TEST_F(ProjectsGridTest, AFailedLoadLeavesTheGridAsItWasAndReadyToLoadAgain)
{
    addProjects(100);
    auto grid = openGrid();
    const std::vector<std::string> before = shownIds(*grid);
    ASSERT_EQ("P00001", before.front());
    // Renaming the table makes every read of Proj fail until it is renamed back.
    direct.run("ALTER TABLE Proj RENAME TO Gone");
    storage.CloseAllTables();
    // The throw leaves no loading or busy state behind and keeps the rows and location that were
    // held before it.
    EXPECT_ANY_THROW(grid->RefreshProjects());
    EXPECT_FALSE(state->Loading);
    EXPECT_FALSE(dialogs.busy());
    EXPECT_EQ("Rec 1 of 100", grid->locationText());
    EXPECT_EQ(before, shownIds(*grid));

    // A scroll that cannot load says why and goes back to the rows held.
    dialogs.expectError(10, 10, "Table Proj does not exist in " + data.path() + "zintu.db");
    // The scroll shows the expected error through the dialogs fixture, then the top row goes back
    // to 1 over the rows held.
    grid->setTopRow(50);
    dialogs.verifyDone();
    EXPECT_EQ(1, grid->TopRow());
    EXPECT_EQ(before, shownIds(*grid));
    EXPECT_EQ("Rec 1 of 100", grid->locationText());

    direct.run("ALTER TABLE Gone RENAME TO Proj");
    // With the table back under its name, a scroll reads from the database again.
    grid->setTopRow(20);
    EXPECT_EQ("P00020", shownIds(*grid).front()) << "scrolling loads again";
}

}  // namespace
}  // namespace zintu::shell

namespace zintu::shell {
namespace {

// A pick page: its layout in a TPickBox_Env, its paging flags on its form.
TEST_F(ProjectsGridTest, APickPageKeepsItsFlagsOnTheFormAndLoadsOnlyWhenNoSearchRuns)
{
    addProjects(200);
    // The layout lives in page and the paging flags in these four plain variables, which the grid
    // writes through, as lastTopRow and loading show.
    TPickBox_Env page;
    int lastTopRow = 1;
    bool newSearch = false;
    bool restart = false;
    bool loading = false;
    ViewGridRows<schema::ViewId::ProjViaSort> rows(
        operations, 0,
        {{{"Proj ID", textDigits(8) + 2}, [](const storage::TProjNode& n) { return shortText(n.Rec.ProjID.view()); }}});
    {
        ListGrid grid(rows, page, PagingFlags{lastTopRow, newSearch, restart, loading}, "PickProj", "ProjViaSort");
        grid.resize(400, 260);
        grid.show();
        grid.LoadPage();
        EXPECT_EQ("P00001", grid.cellText(1, 0).toStdString());

        grid.LoadsOnScroll = false;  // a search is running
        grid.setTopRow(40);
        // setTopRow still records 40 in lastTopRow, but PageTopRow stays 1 because nothing was
        // read.
        EXPECT_EQ(40, lastTopRow);
        EXPECT_EQ(1, page.PageTopRow) << "not loaded";
        grid.LoadsOnScroll = true;
        grid.setTopRow(60);
        EXPECT_EQ(60, page.PageTopRow);
        EXPECT_EQ("P00060", grid.cellText(60, 0).toStdString());
        EXPECT_FALSE(loading);
    }
    // The grid ended at the brace above; page then holds its layout as loaded, with a count of 1
    // in its column order for the one column.
    EXPECT_TRUE(page.LayoutLoaded);
    EXPECT_EQ(1, pelk::CountInIntegerRing(page.ColumnOrder));
}

}  // namespace
}  // namespace zintu::shell
