#pragma once
// The dialog that asks for the maintenance password before Create and
// Restructure. OK checks the entry; a wrong one shows "Invalid Password" and
// leaves the dialog open with the entry in place.
#include <QDialog>

#include "dravel/operations/password.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zintu::dravel {

class TPasswordForm : public QDialog {
public:
    explicit TPasswordForm(MaintenancePassword& password, QWidget* parent = nullptr);

    bool Granted() const { return password_.Granted(); }

    QLabel* Label1;
    QLineEdit* PasswordEdit;
    QPushButton* CancelButton;
    QPushButton* OKButton;

    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    MaintenancePassword& password_;
};

}  // namespace zintu::dravel
