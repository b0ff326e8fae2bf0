#pragma once
// The dialog seam shown with Qt: plain-text message boxes and questions
// placed at their screen position, modeless progress dialogs with a gauge
// and a Cancel button, the busy cursor and modal dialogs run with their own
// event loop. Each program installs one at start (ScopedDialogs).
#include <map>
#include <memory>

#include "platform/dialog_seam/dialog_seam.h"
#include "platform/dialog_seam/wait_box.h"

class QDialog;

namespace zintu::common {

class ProgressForm;

class QtDialogSeam final : public platform::DialogSeam, public platform::WaitBox {
public:
    QtDialogSeam();
    ~QtDialogSeam() override;

    bool showBox(platform::BoxKind kind, int x, int y, std::string_view text) override;
    bool showBoxNaming(platform::BoxKind kind, int x, int y, std::string_view text,
                       const std::vector<platform::Utf8Part>& names, const platform::ScreenRect& about) override;
    platform::YesNoAll askYesNoAll(int x, int y, std::string_view text) override;

    void progressShow(int dialog, std::string_view caption, int position, int maximum) override;
    bool progressPoll(int dialog, int position) override;
    void progressHide(int dialog) override;
    platform::ScreenPoint progressTopLeft(int dialog) override;

    void setBusyCursor(bool busy) override;
    int runModal(QDialog& dialog) override;
    bool waitForOtherUser(std::string_view text, const std::function<bool()>& done) override;

    // The dialog's window, TBoxProgressForm or TBoxProgressForm2 (its gauge
    // "Gauge", its button "CancelButton"), made on first show; null before.
    QDialog* progressDialog(int dialog);

private:
    class InputGuard;
    ProgressForm& progress(int dialog);

    std::map<int, std::unique_ptr<ProgressForm>> progress_;
    // Installed while a progress dialog shows.
    std::unique_ptr<InputGuard> guard_;
    bool busy_ = false;
    platform::WaitBox* previousWaitBox_;
};

}  // namespace zintu::common
