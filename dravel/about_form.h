#pragma once
// The About window: the program, its file date, the database mode and the
// data directory. It also serves as the splash while the table states are
// read at start (OK hidden, gauge shown).
#include <QDialog>

#include "common/configuration.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QFrame;

namespace zintu::dravel {

class TAboutForm : public QDialog {
public:
    explicit TAboutForm(const common::Configuration& configuration, QWidget* parent = nullptr);

    QFrame* Panel;
    QLabel* ProgramIcon;
    QLabel* ProductNameLabel;
    QLabel* VersionLabel;
    QLabel* NoticeLabel;
    QProgressBar* Gauge;
    QLabel* Logo;
    QLabel* ExecutableLabel;
    QLabel* FileDateLabel;
    QLabel* DriverLabel;
    QLabel* DatabaseLabel;
    QPushButton* OKButton;

    // Fills the labels; runs every time the window is shown.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const common::Configuration& configuration_;
};

// The program's icon, drawn in code (32 by 32).
QPixmap programIcon();

}  // namespace zintu::dravel
