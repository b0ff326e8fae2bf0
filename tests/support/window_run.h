#pragma once
// One run of the main program's window over a data directory, as the start
// makes it: configuration, storage, data operations, lookups, the three
// grid-state objects and the main window, shown offscreen; with the About
// window as its splash when asked. Tests and benchmarks share it.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>

#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/shell/forms/about_form.h"
#include "zintu/shell/main_window/action_services.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/main_window/main_form.h"
#include "zintu/shell/start/program_start.h"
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
        const std::string problem = shell::DataDirectoryProblem(*storage);
        if (!problem.empty()) throw std::runtime_error(problem);
        operations = std::make_unique<operations::Operations>(*storage);
        services = std::make_unique<shell::ActionServices>(*operations, lookups);
    }
    ~WindowRun()
    {
        window.reset();
        about.reset();
        services.reset();
        operations.reset();
        storage->CloseAllTables();
    }
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    shell::TMainForm& open(bool splash = false)
    {
        window = std::make_unique<shell::TMainForm>(shell::MainFormParts{
            configuration, *operations, lookups, *services, customersState, projectsState, actionsState});
        if (splash) {
            about = std::make_unique<shell::TAboutForm>(configuration);
            window->setSplash(about.get());
        }
        window->show();
        QApplication::processEvents();
        return *window;
    }

    shell::ZintuConfiguration configuration;
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<operations::Operations> operations;
    operations::Lookups lookups;
    std::unique_ptr<shell::ActionServices> services;
    shell::TList_Env customersState;
    shell::TList_Env projectsState;
    shell::TList_Env actionsState;
    std::unique_ptr<shell::TAboutForm> about;
    std::unique_ptr<shell::TMainForm> window;
};

}  // namespace zintu::testing
