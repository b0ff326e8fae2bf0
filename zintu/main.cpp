// zintu: the main program. Started with the configuration's arguments
// ("SHARE=/data/dir/", "USER=id", "CONFIG=file"), it opens its main window
// on that data directory; "--help" prints its usage. A start that cannot go
// on (no display, a damaged or missing database) says why and ends with 1.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/core/wait_for_other_user.h"
#include "common/gui/display_start.h"
#include "common/gui/guarded_events.h"
#include "common/gui/qt_dialogs.h"
#include "common/gui/storable_text.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/qt_text/qt_text.h"
#include "zintu/reports/bodies/report_to_pdf.h"
#include "zintu/program/program.h"
#include "zintu/shell/start/program_start.h"

int main(int argc, char** argv)
{
    using namespace zintu;

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (common::HasHelpSwitch(arguments)) {
        std::cout << shell::ProgramUsage();
        return 0;
    }
    const bool reportPdf = reports::HasReportPdfSwitch(arguments);
    // A report written to a file needs no screen.
    if (reportPdf && !common::NoDisplayProblem("zintu").empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const std::string problem = common::NoDisplayProblem("zintu"); !problem.empty()) {
        std::cerr << problem << std::endl;
        return 1;
    }
    std::optional<common::DisplayStart> displayStart(std::in_place, "zintu");
    common::GuardedApplication app(argc, argv);
    displayStart.reset();
    const std::string programFile = platform::pathFromQt(QCoreApplication::applicationFilePath());
    // A report written to a PDF file, without a window. Nobody is there to
    // answer: with no dialogs and no wait for another user installed, a
    // statement held up past its few seconds fails and the run says why.
    if (reportPdf) return reports::RunReportToPdf(arguments, programFile, std::cerr);

    common::QtDialogSeam seam;
    platform::ScopedDialogs dialogs(seam);
    // A statement held up by another user asks where it stands.
    const common::AskingOtherUserWait otherUserWait;
    common::StorableTextGuard storableText;
    try {
        program::Program program(arguments, programFile);
        return program.Run();
    } catch (const std::exception& error) {
        // Whatever the start let out ends it, said as every start failure is.
        shell::ShowStartError(std::string("Zintu cannot go on.|") + error.what());
        return 1;
    }
}
