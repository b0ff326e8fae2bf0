// dravel: the table maintenance program. Started with the configuration's
// arguments ("SHARE=/data/dir/", "CONFIG=file"), it opens its window on that
// data directory; started with --set-password it sets the maintenance
// password on the terminal instead.
#include <string>
#include <vector>

#include <QApplication>

#include "common/core/configuration.h"
#include "common/gui/images_form.h"
#include "common/gui/qt_dialogs.h"
#include "platform/qt_text/qt_text.h"
#include "dravel/window/main_form.h"
#include "dravel/operations/password.h"
#include "platform/dialog_seam/dialog_seam.h"

int main(int argc, char** argv)
{
    using namespace zintu;

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == dravel::SetPasswordArgument) {
            dravel::MaintenancePassword password;
            return dravel::SetPasswordCommand(password);
        }
    }

    QApplication app(argc, argv);

    common::Configuration configuration;
    configuration.LoadConfiguration(arguments, platform::pathFromQt(QCoreApplication::applicationFilePath()));

    common::QtDialogSeam seam;
    platform::ScopedDialogs dialogs(seam);
    dravel::MaintenancePassword password;

    dravel::TMainForm window(configuration, password);
    common::ImagesForm();
    window.show();
    return app.exec();
}
