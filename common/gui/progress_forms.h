#pragma once
// The two progress dialogs as Qt shows them: a gauge and a Cancel button
// each, shown without making them modal, at their own designed places.
// TBoxProgressForm shows the overall progress of an export or import
// (dialog 1), TBoxProgressForm2 the progress within one table or a long
// scroll (dialog 2); both can show at once. Made by the Qt dialog seam.
#include <memory>

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace zintu::common {

class ProgressForm : public QDialog {
public:
    QProgressBar* gauge;
    QPushButton* cancelButton;
    // Set by Cancel (or the Escape key, or closing the window); the
    // operation reads and clears it.
    bool cancelPressed = false;

    // The form of dialog 1 or 2.
    static std::unique_ptr<ProgressForm> make(int dialog);

protected:
    ProgressForm(QSize client, QPoint topLeft, QRect cancel);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

class TBoxProgressForm final : public ProgressForm {
public:
    TBoxProgressForm();
};

class TBoxProgressForm2 final : public ProgressForm {
public:
    TBoxProgressForm2();
};

}  // namespace zintu::common
