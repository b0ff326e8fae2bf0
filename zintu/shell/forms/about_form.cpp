/*
 * Fills the About window. The constructor adds four labelled value rows. FormShow writes the
 * program name, the version text, a fixed driver text and the share directory. When an environment
 * object was given, it also writes that object's log file and its user followed by the rights.
 */
#include "zintu/shell/forms/about_form.h"

#include <QLabel>

#include "platform/qt_text/qt_text.h"
#include "pelk/strings.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/env/pelk_env.h"

namespace zintu::shell {

std::string RightsText(bool canWrite, bool canDelete, bool canSupervise)
{
    // Delete outranks write, so write is not checked then. Write and delete without supervise give
    // " RWD", and no rights at all give " R".
    if (canDelete) return canSupervise ? " SRWD" : " RWD";
    return canWrite ? " RW" : " R";
}

TAboutForm::TAboutForm(const ZintuConfiguration& configuration, const TPelk_Env* environment, QWidget* parent)
    : AboutFrame("About Pelk Work Management Program", QSize(557, 251), parent), configuration_(configuration),
      environment_(environment)
{
    DriverLabel = addValueRow("Driver:", "DriverLabel");
    DatabaseLabel = addValueRow("Database:", "DatabaseLabel");
    LogFileLabel = addValueRow("Log File:", "LogFileLabel");
    UserInfoLabel = addValueRow("User Info:", "UserInfoLabel");
}

void TAboutForm::FormShow()
{
    showProgram("Pelk Work Management Program");
    VersionLabel->setText(platform::toQt(ProgramVersionText()));
    NoticeLabel->setText("Time tracking and project billing");
    // The program runs only in the standard mode, whatever was configured.
    DriverLabel->setText("STANDARD");
    DatabaseLabel->setText(platform::pathToQt(configuration_.ShareDir().view()));
    // Without an environment, both labels are cleared, so a window shown again keeps no earlier
    // text.
    if (environment_ != nullptr) {
        const TPelk_Env& env = *environment_;
        LogFileLabel->setText(platform::pathToQt(env.LogFile.view()));
        UserInfoLabel->setText(
            platform::toQt(pelk::Short(env.IniUserID.view()) + RightsText(env.CanWrite, env.CanDelete, env.CanSupervise)));
    } else {
        LogFileLabel->clear();
        UserInfoLabel->clear();
    }
}

}  // namespace zintu::shell
