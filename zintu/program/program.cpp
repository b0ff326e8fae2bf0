/*
 * Runs the program's start. The constructor loads the configuration and builds the storage, the
 * operations and the environment. Check reports a refused value or a data-directory problem. Open
 * builds the main window, with the launcher, splash and report manager. Close tears the window
 * down and then closes the tables. Run strings these steps together and returns the exit code.
 * closeWindow clears the pointers handed to the launcher and the remote control before destroying
 * what they point at.
 */
#include "zintu/program/program.h"

#include <QApplication>

#include "platform/table/statement_watch.h"
#include "zintu/operations/operations.h"
#include "zintu/pickers/pick_states.h"
#include "zintu/reports/windows/report_manager.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/forms/about_form.h"
#include "zintu/shell/forms/calendar_form.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/shell/layouts/layouts.h"
#include "zintu/shell/main_window/main_form.h"
#include "zintu/shell/main_window/remote_control.h"
#include "zintu/program/program_launcher.h"
#include "zintu/storage/storage.h"

namespace zintu::program {

Program::Program(const std::vector<std::string>& arguments, const std::string& programFile, Launching launching)
    : launching_(launching)
{
    QApplication::setApplicationName("Pelk Work Management Program");
    // An end-to-end test drives the program through its standard input, the
    // boxes of a failing start included.
    if (shell::RemoteControl::Requested()) remote_ = std::make_unique<shell::RemoteControl>();
    try {
        // When this throws ConfigurationError, the constructor returns before storage_,
        // operations_, environment_ and wait_ are made. Check and Run test refused_ first, so they
        // never reach those members.
        configuration_.LoadConfiguration(arguments, programFile);
    } catch (const common::ConfigurationError& refused) {
        // Nothing is made over a refused value; the check says why.
        refused_ = refused.box();
        return;
    }
    storage_ = std::make_unique<storage::Storage>(configuration_);
    operations_ = std::make_unique<operations::Operations>(*storage_);
    environment_ = std::make_unique<shell::TPelk_Env>(configuration_, *storage_, arguments, programFile);
    // The environment can be set only once both the operations and the environment exist.
    operations_->setEnvironment(environment_.get());
    // The environment may have re-pointed the data directory.
    wait_.emplace(shell::MainDatabasePath(*storage_));
}

Program::~Program()
{
    closeWindow();
    // The launcher is unset only if this run installed one (Launching::Own); a launcher the caller
    // installed is left in place.
    if (launcher_) shell::setLauncher(nullptr);
}

common::BoxText Program::Check()
{
    if (refused_) return *refused_;
    // wait_ is passed by pointer, so the check can consult the same wait state that Open's
    // statement watch uses later.
    return shell::DataDirectoryProblem(*storage_, &*wait_);
}

shell::TMainForm& Program::Open(bool splash)
{
    closeWindow();
    // The pick states and the launcher are made once, with the first window, and they survive
    // later calls to Open. With Launching::Installed neither is made, and the report manager below
    // is skipped.
    if (launching_ == Launching::Own && !launcher_) {
        pickStates_ = std::make_unique<pickers::PickStates>();
        launcher_ = std::make_unique<ProgramLauncher>(*operations_, lookups_, *pickStates_, environment_.get());
        shell::setLauncher(launcher_.get());
    }
    window_ = std::make_unique<shell::TMainForm>(shell::MainFormParts{configuration_, *operations_, lookups_,
                                                                      customersState_, projectsState_, actionsState_,
                                                                      environment_.get()});
    if (splash) {
        about_ = std::make_unique<shell::TAboutForm>(configuration_, environment_.get());
        window_->setSplash(about_.get());
    }
    shell::PelkCalForm();
    if (launcher_) {
        // The report manager is given the new window, so it is rebuilt on each Open and handed to
        // the launcher afresh.
        reportManager_ = std::make_unique<reports::TBoxRepMgrForm>(*operations_, lookups_,
                                                                   configuration_.ConfigUserID().str(), window_.get());
        launcher_->setReportManager(reportManager_.get());
    }
    if (remote_) remote_->setWindow(window_.get());
    {
        // The first showing reads the lookups: another user holding the
        // database is waited for as during the check.
        platform::StatementWatch watch(storage_->ShareDatabase->connection(), nullptr,
                                       [this] { return wait_->keepWaiting(); });
        window_->show();
    }
    return *window_;
}

void Program::closeWindow()
{
    // The launcher and the remote control drop their pointers first. The report manager and the
    // splash go next, before the window they were given.
    if (launcher_) launcher_->setReportManager(nullptr);
    if (remote_) remote_->setWindow(nullptr);
    reportManager_.reset();
    about_.reset();
    window_.reset();
}

void Program::Close()
{
    closeWindow();
    // storage_ is null when the configuration was refused, hence the test.
    if (storage_) storage_->CloseAllTables();
}

int Program::Run()
{
    shell::SaveLayoutEnabled = true;
    if (refused_) {
        shell::ShowStartError(*refused_);
        return 1;
    }
    // A refused value was already handled above, so a non-empty text here is the data-directory
    // problem; it ends the run with 1.
    if (const common::BoxText problem = Check(); !problem.text().empty()) {
        shell::ShowStartError(problem);
        return 1;
    }
    // Reading is all a read-only data directory allows: said once, here.
    if (const common::BoxText readOnly = shell::ReadOnlyDataDirectory(*storage_); !readOnly.text().empty())
        shell::ShowStartInformation(readOnly);

    shell::TMainForm& window = Open(true);
    int result = 0;
    // A window whose first load failed is hidden before the error box. The run then returns 1
    // without entering the message loop.
    if (!window.StartFailure().empty()) {
        window.hide();
        shell::ShowStartError(shell::StartFailureText(*storage_, window.StartFailure()));
        result = 1;
    } else {
        result = QApplication::exec();
    }
    // Both paths hide the window before Close destroys it.
    window.hide();
    Close();
    return result;
}

}  // namespace zintu::program
