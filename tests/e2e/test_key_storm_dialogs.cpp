// Keys hammered on the dialogs the main window opens: the calendar, the
// pickers and the help window. Whatever a key opens on top is closed again;
// a key that closes the dialog (Escape, Enter) has it opened again for the
// next key. No key shows an error box, leaves a window that cannot be
// closed, or ends the program.
#include <functional>
#include <string>
#include <vector>

#include "key_storm.h"
#include "office_fixture.h"

namespace zintu::testing {
namespace {

using KeyStormOnDialogs = OfficeTest;

// Shows the page and puts the focus into its grid.
void focusGrid(RemoteProgram& zintu, const std::string& page, const std::string& grid)
{
    for (int tries = 0; tries < 4 && zintu.text("NBTS") != page; ++tries) {
        zintu.key("F6");
        zintu.settle();
    }
    if (zintu.ask("focus").rfind(grid + "View|", 0) == 0) return;
    zintu.clickCell(grid, std::max(1, zintu.gridTop(grid)));
    zintu.waitFor("focus", [&](const std::string& a) { return a.rfind(grid + "View|", 0) == 0; }, willHappenWithin);
}

TEST_F(KeyStormOnDialogs, EveryKeyOnTheCalendarThePickersAndTheHelpWindow)
{
    auto zintu = start();
    RemoteProgram& z = *zintu;
    struct Dialog {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Dialog> dialogs{
        {"PelkCalForm", [&] { focusGrid(z, "Actions", "ActivityDG"); z.key("Ctrl+F7"); }},
        {"PickActionForm", [&] { focusGrid(z, "Actions", "ActivityDG"); z.key("f"); }},
        {"PickProjForm", [&] { focusGrid(z, "Projects", "ProjDG"); z.key("f"); }},
        {"PickCustForm", [&] { focusGrid(z, "Customers", "CustDG"); z.key("f"); }},
        {"HelpWindow", [&] { focusGrid(z, "Actions", "ActivityDG"); z.key("F1"); }},
    };
    StormFindings findings;
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        for (const std::string& key : stormKeys()) {
            if (RemoteProgram::nameOf(z.window()) != dialog.name) {
                returnTo(z, "MainForm", std::string(dialog.name) + " before " + key, findings);
                dialog.open();
                ASSERT_EQ(dialog.name, RemoteProgram::nameOf(z.waitForWindow(dialog.name))) << key;
            }
            ASSERT_TRUE(z.key(key)) << key;
            returnTo(z, std::vector<std::string>{dialog.name, "MainForm"}, std::string(dialog.name) + " " + key, findings);
            if (findings.ended) break;
        }
        if (findings.ended) break;
        returnTo(z, "MainForm", std::string(dialog.name) + " at the end", findings);
    }
    EXPECT_EQ("", describe(findings));
    ASSERT_TRUE(z.running());
    ASSERT_EQ("ok", z.ask("close"));
    EXPECT_EQ(0, z.exitCode());
}

}  // namespace
}  // namespace zintu::testing
