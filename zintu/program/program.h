#pragma once
// One run of the main program over its data directory, from its arguments to
// the main window and the message loop. zintu runs it whole; the window tests
// and the tools start the same way and open its window themselves, with their
// own dialogs, launcher and settings.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zintu/operations/lookups.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/start/program_start.h"

namespace zintu::operations {
class Operations;
}
namespace zintu::pickers {
class PickStates;
}
namespace zintu::reports {
class TBoxRepMgrForm;
}
namespace zintu::storage {
class Storage;
}
namespace zintu::shell {
class RemoteControl;
class TAboutForm;
class TMainForm;
class TPelk_Env;
}  // namespace zintu::shell

namespace zintu::program {

class ProgramLauncher;

class Program {
public:
    // The launcher the windows open each other through.
    enum class Launching {
        // The program's own: the pickers, the managers and the report print
        // manager, installed while the run lasts.
        Own,
        // The one the caller installed (a test's scripted launcher).
        Installed,
    };

    // The configuration from the arguments (and the ini file beside
    // programFile), the storage and the data operations over it, the
    // grid-state objects, the remote control when the environment asks for
    // it, and the environment object. Nothing of the database is read yet.
    // A configuration value refused (common::ConfigurationError) makes
    // nothing but the remote control: Check then gives its text.
    Program(const std::vector<std::string>& arguments, const std::string& programFile,
            Launching launching = Launching::Own);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The start's check: the data directory, every view opened before any
    // window is built; while another user holds the database the person is
    // asked whether to wait. Empty when the start may go on; else the text of
    // its box, not shown.
    common::BoxText Check();

    // The main window built over the run and shown as the start shows it (its
    // first load waits for another user as the check does); a window opened
    // before is closed first. The launcher is made with the first window.
    // splash: the About window while it loads.
    shell::TMainForm& Open(bool splash);

    // The window and what was made with it gone, every table closed.
    void Close();

    // zintu's run: the check (a failure is shown and ends it with 1), the
    // read-only note, the window with its splash, the message loop. Returns
    // the exit code.
    int Run();

    shell::ZintuConfiguration& configuration() { return configuration_; }
    storage::Storage& storage() { return *storage_; }
    operations::Operations& operations() { return *operations_; }
    operations::Lookups& lookups() { return lookups_; }
    shell::TMainForm* window() { return window_.get(); }

private:
    void closeWindow();

    // In the order of the start; they go in the reverse one.
    const Launching launching_;
    shell::ZintuConfiguration configuration_;
    // The box of a refused configuration value, when one was.
    std::optional<common::BoxText> refused_;
    std::unique_ptr<storage::Storage> storage_;
    std::unique_ptr<operations::Operations> operations_;
    // The grid-state objects of the Customers, Projects and Actions grids.
    shell::TList_Env customersState_;
    shell::TList_Env projectsState_;
    shell::TList_Env actionsState_;
    // Made before the check, so that the boxes of a failing start can be
    // answered through it too.
    std::unique_ptr<shell::RemoteControl> remote_;
    std::unique_ptr<shell::TPelk_Env> environment_;
    std::optional<shell::StartWait> wait_;
    operations::Lookups lookups_;
    // The pick pages' grid-state objects and the launcher (Launching::Own).
    std::unique_ptr<pickers::PickStates> pickStates_;
    std::unique_ptr<ProgramLauncher> launcher_;
    std::unique_ptr<shell::TMainForm> window_;
    std::unique_ptr<shell::TAboutForm> about_;
    std::unique_ptr<reports::TBoxRepMgrForm> reportManager_;
};

}  // namespace zintu::program
