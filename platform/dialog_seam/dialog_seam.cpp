/*
 * Keeps the process-wide seam pointer, falling back to a static silent seam while none is
 * installed, and a scope guard that swaps it for one block.
 */
#include "dialog_seam.h"

namespace zintu::platform {

DialogSeam::~DialogSeam() = default;

bool DialogSeam::showBoxNaming(BoxKind kind, int x, int y, std::string_view text, const std::vector<Utf8Part>&,
                               const ScreenRect&)
{
    // By default the UTF-8 parts and the area to keep clear of are dropped.
    return showBox(kind, x, y, text);
}

bool SilentDialogs::showBox(BoxKind, int, int, std::string_view) { return false; }
YesNoAll SilentDialogs::askYesNoAll(int, int, std::string_view) { return YesNoAll::No; }
void SilentDialogs::progressShow(int, std::string_view, int, int) {}
bool SilentDialogs::progressPoll(int, int) { return false; }
void SilentDialogs::progressHide(int) {}
ScreenPoint SilentDialogs::progressTopLeft(int) { return {}; }
void SilentDialogs::setBusyCursor(bool) {}
int SilentDialogs::runModal(QDialog&) { return 0; }  // QDialog::Rejected

namespace {

SilentDialogs silent;
DialogSeam* current = nullptr;

}  // namespace

DialogSeam& dialogs() { return current ? *current : silent; }

void setDialogs(DialogSeam* seam) { current = seam; }

// Saves the raw pointer, not dialogs(), so leaving scope restores "none installed" as well.
ScopedDialogs::ScopedDialogs(DialogSeam& seam) : previous_(current) { current = &seam; }

ScopedDialogs::~ScopedDialogs() { current = previous_; }

}  // namespace zintu::platform
