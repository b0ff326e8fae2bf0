#pragma once
// The main window's exchange commands (Export Hours, Export Project, Import
// Hours, Import Projects): the question, the projects picked, the file chosen,
// the interchange export or import, and the box that closes the command.
#include <string>
#include <string_view>

#include "zintu/operations/interchange.h"

namespace zintu::shell {

// What sets one command apart from its sibling.
struct ExchangeCommand {
    const char* caption;           // of the progress dialog; an import's is followed by the file's name
    const char* defaultExtension;
    const char* filter;            // pairs "description|pattern|..."
    const char* abortedText;       // the error box after a cancel
    const char* completedText;     // the information box after a run that completed
};

extern const ExchangeCommand ExportHoursCommand;
extern const ExchangeCommand ExportProjectCommand;
extern const ExchangeCommand ImportHoursCommand;
extern const ExchangeCommand ImportProjectsCommand;

// The question Export Hours asks first.
std::string ExportHoursQuestion(std::string_view user);

// An export: the projects picked in sort order (projectContext is the
// Projects page's window key), the save dialog, the file written. Export
// Hours asks its question first.
void RunExportCommand(const ExchangeCommand& command, const operations::InterchangeEnv& env,
                      storage::TProjNode* projectContext);

// An import: the open dialog, then the file read. True when a file was
// chosen (rows may have arrived, also after a cancel or a failure).
bool RunImportCommand(const ExchangeCommand& command, const operations::InterchangeEnv& env);

}  // namespace zintu::shell
