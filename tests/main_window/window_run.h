/*
 * Builds one run of the main window over a data directory the way the program start does. The
 * constructor loads the configuration with the directory passed as a SHARE= argument ahead of any
 * test arguments, opens storage, checks the directory and builds operations and action services.
 * open() then assembles the window from those parts, the lookups and the three list states, and
 * shows it. The destructor releases the objects again before closing the tables.
 */
#pragma once
// One run of the main program's window over a data directory, as the start
// makes it: configuration, storage, data operations, lookups, the three
// grid-state objects and the main window, shown offscreen.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "qt_application.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/shell/action_services.h"
#include "zintu/shell/configuration.h"
#include "zintu/shell/grid_state.h"
#include "zintu/shell/main_form.h"
#include "zintu/shell/program_start.h"
#include "zintu/storage/storage.h"

namespace zintu::testing {

class WindowRun {
public:
    explicit WindowRun(const std::string& dataDirectory, const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> all = {"SHARE=" + dataDirectory};
        all.insert(all.end(), arguments.begin(), arguments.end());
        configuration.LoadConfiguration(all, "/nonexistent/zintu");
        storage = std::make_unique<storage::Storage>(configuration);
        // EXPECT_EQ does not stop the test, so a reported problem fails it while construction
        // still goes on.
        EXPECT_EQ("", shell::DataDirectoryProblem(*storage));
        operations = std::make_unique<operations::Operations>(*storage);
        services = std::make_unique<shell::ActionServices>(*operations, lookups);
    }
    ~WindowRun()
    {
        // Window, services and operations are released newest first, so none of them is alive when
        // the storage closes its tables.
        window.reset();
        services.reset();
        operations.reset();
        storage->CloseAllTables();
    }
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    shell::TMainForm& open()
    {
        window = std::make_unique<shell::TMainForm>(shell::MainFormParts{
            configuration, *operations, lookups, *services, customersState, projectsState, actionsState});
        window->show();
        // Lets the show take effect before the test acts on the window.
        QApplication::processEvents();
        return *window;
    }

    shell::ZintuConfiguration configuration;
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<operations::Operations> operations;
    operations::Lookups lookups;
    std::unique_ptr<shell::ActionServices> services;
    // The window receives these states by reference; declared before it, they are destroyed after
    // it.
    shell::TList_Env customersState;
    shell::TList_Env projectsState;
    shell::TList_Env actionsState;
    std::unique_ptr<shell::TMainForm> window;
};

}  // namespace zintu::testing
