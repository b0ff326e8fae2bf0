/*
 * Shows a modal Confirm box with Yes, No and All at a given screen position and maps the button
 * clicked to a YesNoAll value. The text is shown as plain text, Enter picks Yes and Escape picks
 * No.
 */
#include "dravel/qt_yes_no_all.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "common/qt_text.h"

namespace zintu::dravel {

YesNoAll QtYesNoAllAsker::askYesNoAll(int x, int y, std::string_view text)
{
    QString shown = common::toQt(text);
    // CRLF becomes LF so each line break shows once.
    shown.replace("\r\n", "\n");

    QMessageBox box;
    box.setWindowTitle("Confirm");
    box.setIcon(QMessageBox::Question);
    // Plain text, so characters that look like markup are shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
    // An action role puts All after No, in the order Yes, No, All.
    QPushButton* all = box.addButton("&All", QMessageBox::ActionRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.move(x, y);

    // The arrow cursor replaces any busy cursor while the box is open and is restored after it
    // closes.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
    if (box.clickedButton() == yes) return YesNoAll::Yes;
    if (box.clickedButton() == all) return YesNoAll::All;
    // Every other outcome, No or Escape, gives No.
    return YesNoAll::No;
}

}  // namespace zintu::dravel
