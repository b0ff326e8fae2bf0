/*
 * Runs our own modal dialogs either through Qt's event loop or, while a ScopedModalAnswerer is
 * alive, through an installed answerer that fills them in instead of a person.
 */
#include "common/modal_dialogs.h"

#include <utility>

#include <QDialog>

namespace zintu::common {

namespace {

ModalAnswerer& currentAnswerer()
{
    static ModalAnswerer answerer;
    return answerer;
}

}  // namespace

int execModal(QDialog& dialog)
{
    ModalAnswerer& answerer = currentAnswerer();
    if (!answerer) return dialog.exec();

    // The result starts as Rejected, so an answerer that presses nothing leaves the dialog
    // reporting Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    const int result = answerer(dialog);
    dialog.hide();
    return result;
}

// Scopes nest: each one keeps the answerer it displaced and puts it back when it ends, so they
// must end in reverse order.
ScopedModalAnswerer::ScopedModalAnswerer(ModalAnswerer answerer)
    : previous_(std::exchange(currentAnswerer(), std::move(answerer)))
{
}

ScopedModalAnswerer::~ScopedModalAnswerer() { currentAnswerer() = std::move(previous_); }

}  // namespace zintu::common
