// The program's launcher opens the real pickers; their Add reaches the
// manager through the launcher installed.
#include <QPushButton>

#include "pickers/picker_fixture.h"
#include "zintu/pickers/picker_launcher.h"

namespace zintu::pickers {
namespace {

using storage::TProjNode;

// Installs a PickerLauncher built from the fixture's operations and states as the shell's launcher
// for each test, so calls made through shell::AppLauncher() reach the real pickers. The destructor
// clears it again because the launcher dies with the fixture. The test queues each dialog's
// handler with expectDialog before the pick call that opens that dialog.
class PickerLauncherTest : public PickerTest {
protected:
    // Members are built before the constructor body runs, so the launcher exists by the time its
    // address is installed.
    PickerLauncher launcher{operations, states, nullptr};
    PickerLauncherTest() { shell::setLauncher(&launcher); }
    ~PickerLauncherTest() override { shell::setLauncher(nullptr); }
};

TEST_F(PickerLauncherTest, PickEntriesOpenThePickersAndAddReachesTheManagerEntry)
{
    addProjects(3);
    auto context = RingOf<TableId::Proj>::theBase();
    auto result = RingOf<TableId::Proj>::theBase();
    bool added = true;
    bool nothingPicked = false;
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        PageOf<TableId::Proj>& page = shownPage<TableId::Proj>(dialog);
        EXPECT_EQ("ProjViaSort", page.objectName().toStdString());
        // With three projects, row 2 holds P00002, the single ID expected in the result.
        clickRow(page.grid(), 2);
        page.OKButton->click();
        return dialog.result();
    });
    // A plain pick through the launcher clears added, though it was set to true before the call.
    shell::AppLauncher().PickProjViaSortNoSearch(context.get(), false, result.get(), added, nothingPicked);
    EXPECT_EQ(std::vector<std::string>{"P00002"}, ids(result.get(), projId));
    EXPECT_FALSE(added);

    // No manager is registered: its entry says so and the picker closes as Cancel.
    dialogs.expectDialog("Select Project from List", [this](QDialog& dialog) {
        // The info message is queued before the Add click, because clicking Add shows it while the
        // picker is still open.
        dialogs.expectInfo(10, 10, "The Project manager is not available in this version.");
        shownPage<TableId::Proj>(dialog).AddButton->click();
        return dialog.result();
    });
    shell::AppLauncher().PickProj(context.get(), true, result.get(), added, nothingPicked);
    // The picker then closes as Cancel, so nothingPicked is set and added stays false.
    EXPECT_TRUE(nothingPicked);
    EXPECT_FALSE(added);
}

}  // namespace
}  // namespace zintu::pickers
