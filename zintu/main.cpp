// zintu: the main program. Started with the configuration's arguments
// ("SHARE=/data/dir/", "USER=id", "CONFIG=file"), it opens its main window
// on that data directory; "--help" prints its usage. A start that cannot go
// on (no display, a damaged or missing database) says why and ends with 1.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "common/core/event_guard.h"
#include "common/core/other_user.h"
#include "common/core/other_user_wait.h"
#include "common/gui/display_start.h"
#include "common/gui/qt_dialogs.h"
#include "common/gui/storable_text.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/qt_text/qt_text.h"
#include "zintu/reports/bodies/report_to_pdf.h"
#include "zintu/program/program.h"
#include "zintu/shell/start/program_start.h"

namespace {

// Every event handler of the program runs guarded; one that does not is
// caught here by the same guard, instead of unwinding through Qt's loop.
class ZintuApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        bool handled = false;
        if (event->type() == QEvent::Paint) {
            // A paint shows no box: it keeps what it showed, and what
            // stopped it is told once it has ended.
            const zintu::common::Painting painting;
            try {
                handled = QApplication::notify(receiver, event);
            } catch (...) {
                tellAfterPaint(qobject_cast<QWidget*>(receiver), std::current_exception());
            }
            return handled;
        }
        zintu::common::guarded([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

private:
    // Once for every paint that fails before it is told: a window painted
    // again and again while another user holds the database asks once. A
    // hold-up is asked about as a statement's is: Yes waits, then paints
    // again. While a wait box is open the paint waits for it.
    void tellAfterPaint(QWidget* painted, std::exception_ptr failure)
    {
        if (told_) return;
        told_ = true;
        tellLater(QPointer<QWidget>(painted), std::move(failure), 0);
    }
    void tellLater(QPointer<QWidget> widget, std::exception_ptr failure, int afterMs)
    {
        QTimer::singleShot(afterMs, this, [this, widget, failure] {
            if (zintu::common::waitingForOtherUser()) {
                tellLater(widget, failure, 100);
                return;
            }
            told_ = false;
            zintu::common::guarded([&] {
                try {
                    std::rethrow_exception(failure);
                } catch (const zintu::platform::WaitDeclined&) {
                    throw;
                } catch (const zintu::platform::HeldUp&) {
                    zintu::common::waitForOtherUser(zintu::common::WaitToReadQuestion,
                                                    zintu::platform::WaitFor::Reading, zintu::platform::heldUpPath());
                }
                if (widget) widget->update();
            });
        });
    }
    bool told_ = false;
};

}  // namespace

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
    ZintuApplication app(argc, argv);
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
