// zintu: the main program. Started with the configuration's arguments
// ("SHARE=/data/dir/", "USER=id", "CONFIG=file"), it opens its main window
// on that data directory; "--help" prints its usage. A start that cannot go
// on (no display, a damaged or missing database) says why and ends with 1.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "common/core/message_boxes.h"
#include "common/gui/qt_dialogs.h"
#include "platform/qt_text/qt_text.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/table/statement_watch.h"
#include "zintu/managers/manager_forms.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/pickers/picker_launcher.h"
#include "zintu/pickers/pick_states.h"
#include "zintu/reports/windows/report_manager.h"
#include "zintu/reports/bodies/report_to_pdf.h"
#include "zintu/shell/forms/about_form.h"
#include "zintu/shell/main_window/action_services.h"
#include "zintu/shell/forms/calendar_form.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/layouts/layouts.h"
#include "zintu/shell/main_window/main_form.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/start/program_start.h"
#include "zintu/shell/main_window/remote_control.h"
#include "zintu/storage/storage.h"

namespace {

// The program's launcher: the pickers, and the manager dialogs built so far.
class ProgramLauncher final : public zintu::pickers::PickerLauncher {
public:
    ProgramLauncher(zintu::operations::Operations& operations, zintu::operations::Lookups& lookups,
                    zintu::pickers::PickStates& states, const zintu::shell::TPelk_Env* environment)
        : PickerLauncher(operations, states, environment), managers_(operations, lookups)
    {
    }

    void ManageAction(zintu::storage::TActionNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageAction(record, mode, false, post, cancelled);
    }
    // Only a picker's Add opens it: a record it deleted returns as a cancel.
    void ManageActivities(zintu::storage::TActionNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageActivities(record, mode, true, post, cancelled);
    }

    void ManageProjPers(zintu::storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post,
                        bool& cancelled) override
    {
        managers_.ManageProjPers(record, mode, fromPickerAdd, post, cancelled);
    }
    // Only a picker's Add opens a reference in add mode.
    void ManageTaskDoc(zintu::storage::TTaskDocNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageTaskDoc(record, mode, mode == zintu::shell::ManageAddMode, post, cancelled);
    }
    // A record added and then deleted in the same dialog returns as a cancel.
    void ManageProj(zintu::storage::TProjNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageProj(record, mode, mode == zintu::shell::ManageAddMode, post, cancelled);
    }
    void ManageCust(zintu::storage::TCustNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageCust(record, mode, mode == zintu::shell::ManageAddMode, post, cancelled);
    }
    // Only the document picker's Add opens this manager.
    void ManageDwgDoc(zintu::storage::TDwgDocNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageDwgDoc(record, mode, true, post, cancelled);
    }
    // The task picker's Add opens a task in add mode, the project's grid in copy or edit mode.
    void ManageTask(zintu::storage::TTaskNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageTask(record, mode, mode == zintu::shell::ManageAddMode, post, cancelled);
    }

    // The report print manager, made once the lookups exist; shown modally.
    void setReportManager(zintu::reports::TBoxRepMgrForm* form) { reportManager_ = form; }
    void ShowBoxRepMgrForm() override
    {
        if (reportManager_) zintu::platform::dialogs().runModal(*reportManager_);
        else Launcher::ShowBoxRepMgrForm();
    }

    // The project invoice picker's Add opens the customer invoice manager in add mode.
    void ManageInvoice(zintu::storage::TProjInvNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageInvoice(record, mode, mode == zintu::shell::ManageAddMode, post, cancelled);
    }
    void ManageProjInv(zintu::storage::TProjInvNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageProjInv(record, mode, false, post, cancelled);
    }

private:
    zintu::managers::ManagerForms managers_;
    zintu::reports::TBoxRepMgrForm* reportManager_ = nullptr;
};

// Every event handler of the program catches what it throws; one that does
// not is shown as they show it, instead of unwinding through Qt's loop.
class ZintuApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            zintu::platform::dialogs().setBusyCursor(false);
            zintu::common::ErrorBoxAt(10, 10, error.what());
            return false;
        }
    }
};

// The run on a data directory: its check, the main window, the message loop.
int RunProgram(QApplication& app, const std::vector<std::string>& arguments, const std::string& programFile)
{
    using namespace zintu;

    shell::ZintuConfiguration configuration;
    configuration.LoadConfiguration(arguments, programFile);
    shell::SaveLayoutEnabled = true;
    storage::Storage storage(configuration);
    operations::Operations operations(storage);
    // The grid-state objects of the Customers, Projects and Actions grids.
    shell::TList_Env customersState;
    shell::TList_Env projectsState;
    shell::TList_Env actionsState;
    QApplication::setApplicationName("Pelk Work Management Program");
    // An end-to-end test drives the program through its standard input,
    // the boxes of a failing start included.
    std::unique_ptr<shell::RemoteControl> remote;
    if (shell::RemoteControl::Requested()) remote = std::make_unique<shell::RemoteControl>();

    shell::TPelk_Env environment(configuration, storage, arguments, programFile);
    operations.setEnvironment(&environment);
    shell::StartWait wait(shell::MainDatabasePath(storage));
    if (const std::string problem = shell::DataDirectoryProblem(storage, &wait); !problem.empty()) {
        shell::ShowStartError(problem);
        return 1;
    }
    // Reading is all a read-only data directory allows: said once, here.
    if (const std::string readOnly = shell::ReadOnlyDataDirectory(storage); !readOnly.empty())
        shell::ShowStartInformation(readOnly);

    // The pick pages' grid-state objects, and the launcher that opens the
    // pickers and managers.
    operations::Lookups lookups;
    pickers::PickStates pickStates;
    ProgramLauncher launcher(operations, lookups, pickStates, &environment);
    shell::setLauncher(&launcher);
    struct Uninstall {
        ~Uninstall() { shell::setLauncher(nullptr); }
    } uninstall;

    shell::ActionServices actionServices(operations, lookups);
    int result = 0;
    {
        shell::TMainForm window(
            {configuration, operations, lookups, actionServices, customersState, projectsState, actionsState});
        shell::TAboutForm about(configuration);
        window.setSplash(&about);
        shell::PelkCalForm();
        reports::TBoxRepMgrForm reportManager(operations, lookups, configuration.ConfigUserID().str(), &window);
        launcher.setReportManager(&reportManager);
        struct Forget {
            ProgramLauncher& launcher;
            shell::RemoteControl* remote;
            ~Forget()
            {
                launcher.setReportManager(nullptr);
                if (remote) remote->setWindow(nullptr);
            }
        } forget{launcher, remote.get()};
        if (remote) remote->setWindow(&window);
        {
            // The first showing reads the lookups: another user holding the
            // database is waited for as during the check.
            platform::StatementWatch watch(storage.ShareDatabase->connection(), nullptr,
                                           [&wait] { return wait.keepWaiting(); });
            window.show();
        }
        if (!window.StartFailure().empty()) {
            window.hide();
            shell::ShowStartError(shell::StartFailureText(storage, window.StartFailure()));
            result = 1;
        } else {
            result = app.exec();
        }
        window.hide();
    }
    storage.CloseAllTables();
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zintu;

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (shell::HasHelpSwitch(arguments)) {
        std::cout << shell::ProgramUsage();
        return 0;
    }
    const bool reportPdf = reports::HasReportPdfSwitch(arguments);
    // A report written to a file needs no screen.
    if (reportPdf && !shell::NoDisplayProblem().empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const std::string problem = shell::NoDisplayProblem(); !problem.empty()) {
        std::cerr << problem << std::endl;
        return 1;
    }
    std::optional<shell::DisplayStart> displayStart(std::in_place);
    ZintuApplication app(argc, argv);
    displayStart.reset();
    common::QtDialogSeam seam;
    platform::ScopedDialogs dialogs(seam);

    const std::string programFile = platform::pathFromQt(QCoreApplication::applicationFilePath());
    // A report written to a PDF file, without a window.
    if (reportPdf) return reports::RunReportToPdf(arguments, programFile, std::cerr);
    try {
        return RunProgram(app, arguments, programFile);
    } catch (const std::exception& error) {
        // Whatever the start let out ends it, said as every start failure is.
        shell::ShowStartError(std::string("Zintu cannot go on.|") + error.what());
        return 1;
    }
}
