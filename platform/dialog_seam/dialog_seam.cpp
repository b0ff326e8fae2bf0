#include "dialog_seam.h"

namespace zintu::platform {

DialogSeam::~DialogSeam() = default;

namespace {

class SilentDialogs final : public DialogSeam {
public:
    bool showBox(BoxKind, int, int, std::string_view) override { return false; }
    YesNoAll askYesNoAll(int, int, std::string_view) override { return YesNoAll::No; }
    void progressShow(int, std::string_view, int, int) override {}
    bool progressPoll(int, int) override { return false; }
    void progressHide(int) override {}
    ScreenPoint progressTopLeft(int) override { return {}; }
    void setBusyCursor(bool) override {}
    int runModal(QDialog&) override { return 0; }  // QDialog::Rejected
};

SilentDialogs silent;
DialogSeam* current = nullptr;

}  // namespace

DialogSeam& dialogs() { return current ? *current : silent; }

void setDialogs(DialogSeam* seam) { current = seam; }

ScopedDialogs::ScopedDialogs(DialogSeam& seam) : previous_(current) { current = &seam; }

ScopedDialogs::~ScopedDialogs() { current = previous_; }

}  // namespace zintu::platform
