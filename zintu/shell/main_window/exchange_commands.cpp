/*
 * Runs the four exchange commands, each driven by its ExchangeCommand texts. An export asks its
 * question when it is Export Hours, then picks projects, chooses a save file and writes it. An
 * import chooses a file and reads it. Each run that reaches the operation ends in closingBox,
 * which shows the command's completed or aborted text according to the outcome. The hours paths
 * are chosen by comparing the command's address with ExportHoursCommand or ImportHoursCommand, so
 * only those objects select them.
 */
#include "zintu/shell/main_window/exchange_commands.h"

#include <QFileInfo>

#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/strings.h"
#include "zintu/shell/forms/file_dialogs.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::shell {

const ExchangeCommand ExportHoursCommand{
    "Exporting Hours to ", "znt", "Zintu Project (*.znt)|*.znt|All files (*.*)|*.*|Text Files (*.txt)|*.txt",
    "Hours Export aborted", "Hours Export Completed."};
const ExchangeCommand ExportProjectCommand{
    "Exporting Projects to ", "prj", "Zintu Project (*.prj)|*.prj|All files (*.*)|*.*|Text Files (*.txt)|*.txt",
    "Project Export aborted", "Project Export Completed."};
const ExchangeCommand ImportHoursCommand{
    "Importing Hours Info from ", "znt", "Zintu Project (*.znt|*.znt|All files (*.*)|*.*|Text Files (*.txt)|*.txt",
    "Hours Import Canceled", "Hours Import Completed."};
const ExchangeCommand ImportProjectsCommand{
    "Importing Project Info from ", "prj", "Zintu Project (*.prj|*.prj|All files (*.*)|*.*|Text Files (*.txt)|*.txt",
    "Project Import Canceled", "Project Import Completed."};

namespace {

// The box that closes a run. A failure has had its own box from the
// operation, and nothing says it completed.
void closingBox(const ExchangeCommand& command, operations::RunOutcome outcome)
{
    // Both boxes are placed at screen position 100, 100.
    switch (outcome) {
    case operations::RunOutcome::Done: common::InfoBoxAt(100, 100, command.completedText); break;
    case operations::RunOutcome::Cancelled: common::ErrorBoxAt(100, 100, command.abortedText); break;
    case operations::RunOutcome::Failed: break;
    }
}

}  // namespace

std::string ExportHoursQuestion(std::string_view user)
{
    return "You will select the Projects for which you want to export the hours entered.|Only the Hours for User '" +
           std::string(user) + "' will be exported.|Are you sure you want to do this?";
}

void RunExportCommand(const ExchangeCommand& command, const operations::InterchangeEnv& env,
                      storage::TProjNode* projectContext)
{
    // Any command other than ExportHoursCommand runs as a project export.
    const bool hours = &command == &ExportHoursCommand;
    // Trailing blanks are cut from the person ID before it goes into the question.
    const std::string_view user = pelk::withoutTrailingBlanks(env.currentPerson.view());
    if (hours && !common::AskYesNoAt(100, 100, ExportHoursQuestion(user))) return;
    storage::ProjRing projects = storage::TheBaseProjRing();
    bool added = false;
    bool nothingPicked = true;
    AppLauncher().PickProjViaSort(projectContext, true, projects.get(), added, nothingPicked);
    // A cancel or an empty pick ends the command without a box.
    if (nothingPicked || storage::CountInProjRing(projects.get()) == 0) return;
    std::string fileName;
    // Cancelling the save dialog also ends the command without a box.
    if (!ChooseFile(FileDialogMode::Save, command.defaultExtension, command.filter, fileName)) return;
    bool cancelled = false;
    const operations::RunOutcome outcome =
        hours ? operations::ExportHours(env, command.caption, fileName, projects.get(), cancelled, false)
              : operations::ExportProjects(env, command.caption, fileName, projects.get(), cancelled, false);
    closingBox(command, outcome);
}

bool RunImportCommand(const ExchangeCommand& command, const operations::InterchangeEnv& env)
{
    std::string fileName;
    if (!ChooseFile(FileDialogMode::Open, command.defaultExtension, command.filter, fileName)) return false;
    bool cancelled = false;
    // The caption gets the file's name without its folder, for example "Importing Hours Info from
    // " followed by "week.znt".
    const std::string caption = command.caption + platform::pathFromQt(QFileInfo(platform::pathToQt(fileName)).fileName());
    // Any command other than ImportHoursCommand imports projects.
    const operations::ImportReport report = &command == &ImportHoursCommand
                                                ? operations::ImportHours(env, caption, fileName, cancelled)
                                                : operations::ImportProjects(env, caption, fileName, cancelled);
    // Lines the tables refused have had their box: the import did not complete.
    closingBox(command, report.outcome == operations::RunOutcome::Done && report.notImported > 0
                            ? operations::RunOutcome::Failed
                            : report.outcome);
    return true;
}

}  // namespace zintu::shell
