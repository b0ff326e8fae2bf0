#pragma once
// The main program's About window: the program and its file date, the
// database mode and data directory, the log file, and the ini file's user
// with the rights. It also serves as the splash while the lookups load at
// start (OK hidden, gauge shown); its labels are filled at every showing.
#include "common/gui/about_form.h"

namespace zintu::shell {

class TPelk_Env;
class ZintuConfiguration;

class TAboutForm : public common::AboutFrame {
public:
    // environment: the run's, whose log file and user it shows; none leaves
    // those two labels blank.
    explicit TAboutForm(const ZintuConfiguration& configuration, const TPelk_Env* environment = nullptr,
                        QWidget* parent = nullptr);

    QLabel* DriverLabel;
    QLabel* DatabaseLabel;
    QLabel* LogFileLabel;
    QLabel* UserInfoLabel;

    void FormShow() override;
    void OKButtonClick() { accept(); }

private:
    const ZintuConfiguration& configuration_;
    const TPelk_Env* environment_;
};

// The rights as the About window shows them after the user ID.
std::string RightsText(bool canWrite, bool canDelete, bool canSupervise);

}  // namespace zintu::shell
