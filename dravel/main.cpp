// dravel: the table maintenance program. Started with the configuration's
// arguments ("SHARE=/data/dir/", "CONFIG=file"), it opens its window on that
// data directory; started with --set-password it sets the maintenance
// password on the terminal instead, and "--help" prints its usage. Without a
// display it says so and ends with 1; so does a configuration value it
// refuses, after a box that says why.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "common/core/configuration.h"
#include "common/core/message_boxes.h"
#include "common/gui/display_start.h"
#include "common/gui/images_form.h"
#include "common/gui/qt_dialogs.h"
#include "common/gui/storable_text.h"
#include "platform/qt_text/qt_text.h"
#include "dravel/window/main_form.h"
#include "dravel/operations/password.h"
#include "platform/dialog_seam/dialog_seam.h"

namespace {

const char* const usage =
    "Usage: dravel [SHARE=dir/] [CONFIG=file]\n"
    "       dravel --set-password\n"
    "\n"
    "Opens the table maintenance window on the data directory SHARE= (its zintu.db),\n"
    "where the tables are created, rebuilt, exported, imported and restructured.\n"
    "\n"
    "  SHARE=dir/       the data directory; default ./working/ or ./data/ when one exists, else ./\n"
    "  CONFIG=file      a file of further lines of these keys; default the program's .ini file\n"
    "  --set-password   set the maintenance password of Create and Restructure, at the terminal\n"
    "  --help, -h       this text\n";

}  // namespace

int main(int argc, char** argv)
{
    using namespace zintu;

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (common::HasHelpSwitch(arguments)) {
        std::cout << usage;
        return 0;
    }
    for (const std::string& argument : arguments) {
        if (argument == dravel::SetPasswordArgument) {
            dravel::MaintenancePassword password;
            return dravel::SetPasswordCommand(password);
        }
    }
    if (const std::string problem = common::NoDisplayProblem("dravel"); !problem.empty()) {
        std::cerr << problem << std::endl;
        return 1;
    }

    std::optional<common::DisplayStart> displayStart(std::in_place, "dravel");
    QApplication app(argc, argv);
    displayStart.reset();

    common::QtDialogSeam seam;
    platform::ScopedDialogs dialogs(seam);
    common::StorableTextGuard storableText;

    common::Configuration configuration;
    try {
        configuration.LoadConfiguration(arguments, platform::pathFromQt(QCoreApplication::applicationFilePath()));
    } catch (const common::ConfigurationError& refused) {
        // Said where a start that no one watches reads it too.
        std::cerr << "dravel: " << refused.what() << std::endl;
        common::ErrorBoxAt(100, 100, refused.box());
        return 1;
    }
    dravel::MaintenancePassword password;

    dravel::TMainForm window(configuration, password);
    common::ImagesForm();
    window.show();
    return app.exec();
}
