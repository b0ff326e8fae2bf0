// page_screenshots: opens the main window offscreen on a data directory and
// saves a picture of each of its pages, for a person to look at.
//
//     page_screenshots SHARE=/path/to/data/ OUT=/tmp/pages/ [DAY=YYYYMMDD] [USER=id]
//
// Writes actions.png (the day given, else today), actions-everyone.png (the
// same day with every person's actions), actions-wide.png (the window wide
// enough for every column), projects.png and customers.png.
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QTabBar>

#include "common/gui/qt_dialogs.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/shell/main_window/actions_page.h"
#include "zintu/shell/main_window/main_form.h"
#include "zintu/program/program.h"

namespace {

std::string valueOf(const std::vector<std::string>& arguments, const std::string& key)
{
    for (const std::string& argument : arguments)
        if (argument.rfind(key + "=", 0) == 0) return argument.substr(key.size() + 1);
    return {};
}

bool save(QWidget& window, const QString& directory, const char* name)
{
    QApplication::processEvents();
    const QString file = QDir(directory).filePath(name);
    if (window.grab().save(file)) return true;
    std::cerr << "page_screenshots: cannot write " << file.toStdString() << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zintu;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const QString out = QString::fromStdString(valueOf(arguments, "OUT"));
    if (valueOf(arguments, "SHARE").empty() || out.isEmpty()) {
        std::cerr << "usage: page_screenshots SHARE=/path/to/data/ OUT=/tmp/pages/ [DAY=YYYYMMDD] [USER=id]\n";
        return 2;
    }
    QDir().mkpath(out);
    common::QtDialogSeam seam;
    platform::ScopedDialogs dialogs(seam);

    program::Program program(arguments, "/nonexistent/zintu");
    if (const common::BoxText problem = program.Check(); !problem.text().empty()) {
        std::cerr << shell::StartText(problem) << "\n";
        return 1;
    }
    bool written = true;
    shell::TMainForm& window = program.Open(false);
    QApplication::processEvents();
    window.NBTS->setCurrentIndex(0);
    const std::string day = valueOf(arguments, "DAY");
    if (!day.empty()) window.Actions->setDay(day);
    written &= save(window, out, "actions.png");
    window.Actions->EveryoneChkBx->click();
    written &= save(window, out, "actions-everyone.png");
    const QSize designed = window.size();
    window.resize(1800, designed.height());
    written &= save(window, out, "actions-wide.png");
    window.resize(designed);
    window.NBTS->setCurrentIndex(1);
    written &= save(window, out, "projects.png");
    window.NBTS->setCurrentIndex(2);
    written &= save(window, out, "customers.png");
    window.hide();
    program.Close();
    return written ? 0 : 1;
}
