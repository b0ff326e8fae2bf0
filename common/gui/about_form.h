#pragma once
// The About window both programs show, which also serves as their splash
// while start-up work runs (OK hidden, gauge shown). This frame holds what
// the two have in common: the raised panel, the program icon, three bold
// lines, the maroon gauge, the logo, the program file and its date, and OK;
// each program adds its own rows of captions and navy values and fills them
// in FormShow, which runs every time the window is shown.
#include <string>
#include <string_view>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QFrame;

namespace zintu::common {

class AboutFrame : public QDialog {
public:
    // A window of the given client size, centred on the screen.
    AboutFrame(const QString& caption, QSize clientSize, QWidget* parent = nullptr);

    QFrame* Panel;
    QLabel* ProgramIcon;
    QLabel* ProductNameLabel;
    QLabel* VersionLabel;
    QLabel* NoticeLabel;  // the bold line of the installation
    QProgressBar* Gauge;
    QLabel* Logo;
    QLabel* ExecutableLabel;
    QLabel* FileDateLabel;
    QPushButton* OKButton;

    virtual void FormShow() = 0;

protected:
    // The next row below the last: a black caption and its navy value label.
    QLabel* addValueRow(const QString& caption, const char* name);
    // The program's icon and name, its file's path and date.
    void showProgram(const QString& productName);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int rows_ = 0;
};

// The program's icon, drawn in code (32 by 32).
QPixmap programIcon();

// A file's date, two blanks (the two cut to 12 characters) and its time, the
// whole cut to 22 characters; empty when there is no such file.
std::string fileDateText(std::string_view path);

}  // namespace zintu::common
