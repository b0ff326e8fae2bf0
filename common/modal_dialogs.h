#pragma once
// Every modal dialog of our own (password, directory picker, About) is run
// through execModal, so that a test can answer it instead of a person.
#include <functional>

class QDialog;

namespace zintu::common {

// Answers a dialog that has been shown: fills it in, presses its buttons and
// gives the dialog's result (QDialog::Accepted or QDialog::Rejected).
using ModalAnswerer = std::function<int(QDialog& dialog)>;

// Runs the dialog modally and gives its result. With an answerer installed
// the dialog is shown, answered and hidden again, without an event loop.
int execModal(QDialog& dialog);

// Installs an answerer for its lifetime; the previous one comes back after.
class ScopedModalAnswerer {
public:
    explicit ScopedModalAnswerer(ModalAnswerer answerer);
    ~ScopedModalAnswerer();
    ScopedModalAnswerer(const ScopedModalAnswerer&) = delete;
    ScopedModalAnswerer& operator=(const ScopedModalAnswerer&) = delete;

private:
    ModalAnswerer previous_;
};

}  // namespace zintu::common
