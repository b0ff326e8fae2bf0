#pragma once
// The fixture of the main window's tests: user settings in a temporary
// directory, a data directory, the scripted dialog seam and launcher, a
// second connection to the data, and the window of one run.
#include <memory>

#include "qt_application.h"
#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_launcher.h"
#include "support/temporary_settings.h"
#include "support/window_run.h"
#include "zintu/shell/layouts/layouts.h"

namespace zintu::testing {

class WindowFixture : public ::testing::Test {
protected:
    TemporarySettings settings;
    DataDirectory data;
    ScriptedDialogs dialogs;
    ScriptedLauncher launcher;
    DirectConnection direct{data.path()};
    std::unique_ptr<WindowRun> run;
    shell::TMainForm* form = nullptr;

    WindowFixture() { shell::SaveLayoutEnabled = true; }
    ~WindowFixture() override { shell::SaveLayoutEnabled = false; }

    // The window of a run over the data as the test has filled it.
    void openWindow()
    {
        run = std::make_unique<WindowRun>(data.path());
        form = &run->open();
    }
};

}  // namespace zintu::testing
