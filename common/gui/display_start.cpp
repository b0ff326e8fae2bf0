/*
 * Checks what the programs need before their application object exists. While a DisplayStart
 * lives, Qt's messages pass through a handler that holds back ordinary ones in order and turns a
 * fatal one into a single sentence and exit code 1. Destroying it restores the earlier handler and
 * replays what was held back.
 */
#include "common/gui/display_start.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace zintu::common {

bool HasHelpSwitch(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments)
        if (argument == "--help" || argument == "-h") return true;
    return false;
}

std::string NoDisplayProblem(std::string_view program)
{
    // A named platform needs no display, so no problem is reported.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return {};
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return {};
    return std::string(program) +
           ": no display is available (DISPLAY and WAYLAND_DISPLAY are not set): start it from a graphical "
           "desktop session.";
}

namespace {

QtMessageHandler previousHandler = nullptr;
QList<std::tuple<QtMsgType, QString>> keptMessages;
std::string startingProgram;

void whileStarting(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        keptMessages.append({type, message});
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr, "%s: no display is available (%s): start it from a graphical desktop session.\n",
                 startingProgram.c_str(),
                 display.isEmpty() ? "the window system cannot be reached"
                                   : ("cannot connect to the display \"" + display + "\"").constData());
    // _Exit does not flush stdio buffers or run exit handlers, so the sentence is flushed first.
    std::fflush(stderr);
    // The application object is half made: nothing of it may run on.
    std::_Exit(1);
}

}  // namespace

DisplayStart::DisplayStart(std::string_view program)
{
    startingProgram = program;
    // The earlier handler is kept so it can be restored and the held-back messages passed to it.
    previousHandler = qInstallMessageHandler(whileStarting);
}

DisplayStart::~DisplayStart()
{
    // Restoring first keeps the replay below from reaching whileStarting, which would append to
    // the list being read.
    qInstallMessageHandler(previousHandler);
    // The messages' own contexts were not kept, so an empty one is passed with each.
    const QMessageLogContext context;
    for (const auto& [type, message] : keptMessages) {
        if (previousHandler != nullptr)
            previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    keptMessages.clear();
}

}  // namespace zintu::common
