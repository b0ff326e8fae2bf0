// Window bounds, notebook pages, the printer and grid column layouts kept in
// the user's settings, always a temporary file here.
#include <string>
#include <vector>

#include <QSettings>
#include <gtest/gtest.h>

#include "support/temporary_settings.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/layouts/layouts.h"

namespace zintu::shell {
namespace {

using testing::TemporarySettings;

// Registers itself as the screen set while it lives and clears the registration when destroyed, so
// bounds are judged against these rectangles.
class FixedScreens : public ScreenSet {
public:
    explicit FixedScreens(std::vector<QRect> screens) : screens_(std::move(screens)) { setScreenSet(this); }
    ~FixedScreens() override { setScreenSet(nullptr); }
    std::vector<QRect> screens() const override { return screens_; }

private:
    std::vector<QRect> screens_;
};

class LayoutTest : public ::testing::Test {
protected:
    TemporarySettings settings;
    // One 1024 by 768 screen, against which the edge and offscreen cases below are measured.
    FixedScreens screen{{QRect(0, 0, 1024, 768)}};

    // Layouts are saved only while this is true, so it is on for each test and turned off
    // afterwards.
    void SetUp() override { SaveLayoutEnabled = true; }
    void TearDown() override { SaveLayoutEnabled = false; }

    // Copies a ring's integers by index, so they can be compared as a vector.
    static std::vector<int> members(const pelk::IntegerRing& ring)
    {
        std::vector<int> out;
        for (int i = 0; i < pelk::CountInIntegerRing(ring); ++i) out.push_back(pelk::GetNthInteger(ring, i));
        return out;
    }
    // Empties the ring before adding, so that a refill replaces the values rather than appending
    // to them.
    static void fill(pelk::IntegerRing& ring, const std::vector<int>& values)
    {
        pelk::EmptyIntegerRings(ring);
        for (int v : values) pelk::AddIntegerRing(ring, v);
    }
    // A grid of three columns with default widths 50, 60, 70.
    static void threeColumns(TGridColumns_Env& grid)
    {
        // The defaults are filled before ResetColumns, so the reset has order 0,1,2 and widths
        // 50,60,70 to work from.
        fill(grid.DefaultOrder, {0, 1, 2});
        fill(grid.DefaultWidths, {50, 60, 70});
        grid.ResetColumns();
    }
};

TEST_F(LayoutTest, FormAndGridWrittenAreTheIniTextAndReadBackAfterARestart)
{
    // Each written key name below escapes its space as %20 and sits under the form's name, and the
    // column entries are numbered with four digits.
    WriteWindowBounds("Zintu", "Zintu", "MainForm", 40, 30, 693, 460);
    WriteNotebookPage("Zintu", "Zintu", "MainForm", 2);
    WriteRegistryText("Zintu", "Zintu", "Printer", "Office Laser");
    {
        TList_Env grid;
        threeColumns(grid);
        fill(grid.ColumnOrder, {2, 0, 1});
        fill(grid.ColumnWidths, {71, 51, 61});
        // The grid saves inside its own block, so the grid that loads later is a new object that
        // can only see the settings.
        grid.SaveColumns("Zintu", "Zintu", "MainForm", "ActivityDG");
    }
    EXPECT_EQ(settings.text(),
              "[Zintu]\n"
              "MainForm\\ActivityDG\\Column%20Order0000=2\n"
              "MainForm\\ActivityDG\\Column%20Order0001=0\n"
              "MainForm\\ActivityDG\\Column%20Order0002=1\n"
              "MainForm\\ActivityDG\\Column%20Width0000=71\n"
              "MainForm\\ActivityDG\\Column%20Width0001=51\n"
              "MainForm\\ActivityDG\\Column%20Width0002=61\n"
              "MainForm\\Height=460\n"
              "MainForm\\Left=40\n"
              "MainForm\\NoteBook%20Page=2\n"
              "MainForm\\Top=30\n"
              "MainForm\\Width=693\n"
              "Printer=Office Laser\n");

    // A new run: new objects read what the last one wrote.
    int left = 1, top = 2, width = 3, height = 4;
    // The starting values 1 to 4 prove that all four are overwritten by what was stored.
    EXPECT_TRUE(ReadWindowBounds("Zintu", "Zintu", "MainForm", left, top, width, height));
    EXPECT_EQ(std::vector<int>({40, 30, 693, 460}), std::vector<int>({left, top, width, height}));
    int page = -1;
    EXPECT_TRUE(ReadNotebookPage("Zintu", "Zintu", "MainForm", page));
    EXPECT_EQ(2, page);
    QString printer;
    EXPECT_TRUE(ReadRegistryText("Zintu", "Zintu", "Printer", printer));
    EXPECT_EQ("Office Laser", printer.toStdString());
    TList_Env grid;
    threeColumns(grid);
    grid.LoadColumns("Zintu", "Zintu", "MainForm", "ActivityDG");
    EXPECT_EQ(std::vector<int>({2, 0, 1}), members(grid.ColumnOrder));
    EXPECT_EQ(std::vector<int>({71, 51, 61}), members(grid.ColumnWidths));
}

TEST_F(LayoutTest, NothingIsWrittenWhileLayoutsAreNotSaved)
{
    SaveLayoutEnabled = false;
    WriteWindowBounds("Zintu", "Zintu", "MainForm", 40, 30, 693, 460);
    WriteNotebookPage("Zintu", "Zintu", "MainForm", 2);
    WriteRegistryText("Zintu", "Zintu", "Printer", "Office Laser");
    TPickBox_Env page;
    threeColumns(page);
    page.SaveColumns("Zintu", "Zintu", "PickProj", "ProjViaSort");
    EXPECT_EQ("", settings.text());
}

TEST_F(LayoutTest, StoredBoundsCases)
{
    struct Case {
        const char* name;
        const char* stored;  // lines of the MainForm group, "" for none
        bool result;
        int left, top, width, height;
    };
    // A missing or non-integer value returns false and leaves the caller's values. A first run,
    // with nothing stored, gives 10,10,200,200. Zero sizes fail but keep the stored left and top.
    // A left or top within 20 of the 1024 or 768 edge moves to 10: 1004+20 reaches 1024, but 1003
    // does not. The minimum is 180 by 100. Off to the left or above the screen fails with the
    // stored values.
    const Case cases[] = {
        {"first run", "", false, 10, 10, 200, 200},
        {"all four", "Left=40\nTop=30\nWidth=693\nHeight=460\n", true, 40, 30, 693, 460},
        {"no height: the caller's values", "Left=40\nTop=30\nWidth=693\n", false, 1, 2, 300, 400},
        {"not an integer", "Left=40\nTop=x\nWidth=693\nHeight=460\n", false, 1, 2, 300, 400},
        {"width and height 0", "Left=40\nTop=30\nWidth=0\nHeight=0\n", false, 40, 30, 0, 0},
        {"left beyond the screen", "Left=5000\nTop=30\nWidth=693\nHeight=460\n", true, 10, 30, 693, 460},
        {"left within 20 of the edge", "Left=1004\nTop=30\nWidth=693\nHeight=460\n", true, 10, 30, 693, 460},
        {"top within 20 of the edge", "Left=40\nTop=748\nWidth=693\nHeight=460\n", true, 40, 10, 693, 460},
        {"left 21 from the edge", "Left=1003\nTop=30\nWidth=693\nHeight=460\n", true, 1003, 30, 693, 460},
        {"below the minimum width", "Left=40\nTop=30\nWidth=179\nHeight=460\n", false, 40, 30, 179, 460},
        {"below the minimum height", "Left=40\nTop=30\nWidth=693\nHeight=99\n", false, 40, 30, 693, 99},
        {"the minimum", "Left=40\nTop=30\nWidth=180\nHeight=100\n", true, 40, 30, 180, 100},
        {"off to the left", "Left=-2000\nTop=30\nWidth=693\nHeight=460\n", false, -2000, 30, 693, 460},
        {"title above the screen", "Left=40\nTop=-300\nWidth=693\nHeight=460\n", false, 40, -300, 693, 460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.write(*c.stored ? "[Zintu]\n" + [&] {
            std::string out;
            std::string lines = c.stored;
            for (std::size_t at = 0; at < lines.size();) {
                const std::size_t end = lines.find('\n', at);
                // Adding 1 takes the '\n' along. Every stored text ends in one, so find never
                // reaches npos.
                out += "MainForm\\" + lines.substr(at, end - at + 1);
                at = end + 1;
            }
            return out;
        }() : std::string());
        // Caller values that differ from every case show which fields a failing read leaves alone.
        int left = 1, top = 2, width = 300, height = 400;
        EXPECT_EQ(c.result, ReadWindowBounds("Zintu", "Zintu", "MainForm", left, top, width, height));
        EXPECT_EQ(std::vector<int>({c.left, c.top, c.width, c.height}), std::vector<int>({left, top, width, height}));
    }
}

TEST_F(LayoutTest, BoundsOnASecondScreenAreKept)
{
    // A second screen spans x 1024 to 2304. A stored left of 1500 falls inside it, so the bounds
    // are kept as stored.
    FixedScreens two{{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)}};
    settings.write("[Zintu]\nBoxProjMgrForm\\Left=1500\nBoxProjMgrForm\\Top=600\nBoxProjMgrForm\\Width=500\nBoxProjMgrForm\\Height=300\n");
    int left = 0, top = 0, width = 0, height = 0;
    EXPECT_TRUE(ReadWindowBounds("Zintu", "Zintu", "BoxProjMgrForm", left, top, width, height));
    EXPECT_EQ(std::vector<int>({1500, 600, 500, 300}), std::vector<int>({left, top, width, height}));
}

TEST_F(LayoutTest, NotebookPageAndPrinterWithoutValues)
{
    // A failed read sets the page to 0. The printer read fails while the application group does
    // not exist.
    int page = 7;
    EXPECT_FALSE(ReadNotebookPage("Zintu", "Zintu", "BoxTaskMgrForm", page));
    EXPECT_EQ(0, page);
    QString printer = "x";
    EXPECT_FALSE(ReadRegistryText("Zintu", "Zintu", "Printer", printer)) << "no application key yet";
    EXPECT_TRUE(printer.isEmpty());

    // With the group present, a page of "one" still fails and gives 0, while the missing Printer
    // value reads true and empty.
    settings.write("[Zintu]\nBoxTaskMgrForm\\Left=1\nBoxTaskMgrForm\\NoteBook%20Page=one\n");
    page = 7;
    EXPECT_FALSE(ReadNotebookPage("Zintu", "Zintu", "BoxTaskMgrForm", page));
    EXPECT_EQ(0, page);
    EXPECT_TRUE(ReadRegistryText("Zintu", "Zintu", "Printer", printer)) << "a missing value reads as empty";
    EXPECT_TRUE(printer.isEmpty());
}

TEST_F(LayoutTest, IncompleteColumnLayoutsGiveTheDefaults)
{
    struct Case {
        const char* name;
        const char* stored;
        std::vector<int> order;
        std::vector<int> widths;
    };
    // A complete layout of three orders and three widths is loaded, and entries beyond the column
    // count are ignored. An incomplete or bad one resets to the defaults, and nothing stored
    // leaves the current values.
    const Case cases[] = {
        {"nothing stored: unchanged", "", {1, 2, 0}, {9, 8, 7}},
        {"orders for two positions of three", "Column%20Order0000=2\nColumn%20Order0001=0\n"
                                              "Column%20Width0000=1\nColumn%20Width0001=2\nColumn%20Width0002=3\n",
         {0, 1, 2}, {50, 60, 70}},
        {"a width not an integer", "Column%20Order0000=2\nColumn%20Order0001=0\nColumn%20Order0002=1\n"
                                   "Column%20Width0000=1\nColumn%20Width0001=wide\nColumn%20Width0002=3\n",
         {0, 1, 2}, {50, 60, 70}},
        {"values beyond the columns are not read", "Column%20Order0000=2\nColumn%20Order0001=0\nColumn%20Order0002=1\n"
                                                   "Column%20Order0003=3\nColumn%20Width0000=1\nColumn%20Width0001=2\n"
                                                   "Column%20Width0002=3\nColumn%20Width0003=4\n",
         {2, 0, 1}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        if (*c.stored) {
            text = "[Zintu]\n";
            std::string lines = c.stored;
            for (std::size_t at = 0; at < lines.size();) {
                const std::size_t end = lines.find('\n', at);
                // Column keys sit under the form and then the grid name.
                text += "PickProj\\ProjViaSort\\" + lines.substr(at, end - at + 1);
                at = end + 1;
            }
        }
        settings.write(text);
        TPickBox_Env page;
        threeColumns(page);
        // Non-default starting values tell an untouched layout apart from one reset to the
        // defaults.
        fill(page.ColumnOrder, {1, 2, 0});
        fill(page.ColumnWidths, {9, 8, 7});
        page.LoadColumns("Zintu", "Zintu", "PickProj", "ProjViaSort");
        EXPECT_EQ(c.order, members(page.ColumnOrder));
        EXPECT_EQ(c.widths, members(page.ColumnWidths));
    }
}

TEST_F(LayoutTest, NewGridStateObjectsStartAtTheTop)
{
    // A new object has no layout and no columns, starts at the top with row 1 for both top rows,
    // and has all its search flags down.
    TList_Env list;
    EXPECT_FALSE(list.LayoutLoaded);
    EXPECT_EQ(0, pelk::CountInIntegerRing(list.ColumnOrder));
    EXPECT_EQ(0, pelk::CountInIntegerRing(list.DefaultWidths));
    EXPECT_TRUE(list.AtStart);
    EXPECT_EQ(1, list.PageTopRow);
    EXPECT_EQ(1, list.LastTopRow);
    EXPECT_FALSE(list.NewSearch || list.Restart || list.ShownFlag || list.Loading);
    TPickBox_Env page;
    EXPECT_TRUE(page.LastKey.empty());
    EXPECT_EQ(1, page.PageTopRow);
}

}  // namespace
}  // namespace zintu::shell
