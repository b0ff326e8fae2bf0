// The guard over every edit: characters the stored texts cannot hold are
// refused where they come in (typed, pasted), named in a box beside the
// edit; the rest goes in; a path edit keeps them all.
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/gui/storable_text.h"
#include "qt_application.h"
#include "support/scripted_dialogs.h"

namespace zintu::common {
namespace {

const QString typed = QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA \xCE\xA9mega \xE6\x9D\xB1\xE4\xBA\xAC");  // "Łódź Ωmega 東京"
const char* notice = "\r\nA text holds only the characters of Windows-1252 (Western European).";

// Each character as a key press and release, as the window system gives a
// key that types it (QTest's own key clicks know ASCII only).
void typeKeys(QWidget* edit, const QString& text)
{
    for (const char32_t character : text.toUcs4()) {
        const QString one = QString::fromUcs4(&character, 1);
        const auto key = static_cast<Qt::Key>(one.toUpper().at(0).unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
        QApplication::sendEvent(edit, &release);
    }
}

class StorableTextTest : public ::testing::Test {
protected:
    StorableTextTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(line);
        layout->addWidget(memo);
        layout->addWidget(path);
        layout->addWidget(password);
        StorableTextGuard::markPathEdit(*path);
        password->setEchoMode(QLineEdit::Password);
        window.show();
    }

    void expectRefused(QWidget& edit, const std::string& named)
    {
        const QPoint at = edit.mapToGlobal(QPoint(0, edit.height()));
        dialogs.expectError(at.x(), at.y(), named + notice);
    }

    StorableTextGuard guard;
    testing::ScriptedDialogs dialogs;
    QWidget window;
    QLineEdit* line = new QLineEdit(&window);
    QPlainTextEdit* memo = new QPlainTextEdit(&window);
    QLineEdit* path = new QLineEdit(&window);
    QLineEdit* password = new QLineEdit(&window);
};

// Typed key by key: each character no text holds is refused as it is typed,
// named by its code point; the others go in.
TEST_F(StorableTextTest, TypedCharactersOutsideTheStoredSetAreRefusedAndNamed)
{
    for (QWidget* edit : {static_cast<QWidget*>(line), static_cast<QWidget*>(memo)}) {
        SCOPED_TRACE(edit == line ? "line edit" : "memo");
        edit->setFocus();
        for (const char* code : {"U+0141", "U+017A", "U+03A9", "U+6771", "U+4EAC"})
            expectRefused(*edit, std::string("This character cannot be stored and was not entered: ") + code);
        typeKeys(edit, typed);
        const QString shown = edit == line ? line->text() : memo->toPlainText();
        EXPECT_EQ(QString::fromUtf8("\xC3\xB3" "d mega "), shown);
        dialogs.verifyDone();
    }
}

// Pasted: what the clipboard holds goes in without the characters no text
// holds, all named in one box. A path edit keeps every character; a
// password edit's box names none of them.
TEST_F(StorableTextTest, PastedCharactersAreTakenOutAgainAndNamed)
{
    QApplication::clipboard()->setText(typed);
    const std::string named = "These characters cannot be stored and were not entered: U+0141 U+017A U+03A9 U+6771 U+4EAC";
    line->setFocus();
    expectRefused(*line, named);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QString::fromUtf8("\xC3\xB3" "d mega "), line->text());
    EXPECT_EQ(8, line->cursorPosition());

    memo->setFocus();
    expectRefused(*memo, named);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(QString::fromUtf8("\xC3\xB3" "d mega "), memo->toPlainText());

    path->setFocus();
    typeKeys(path, typed);
    EXPECT_EQ(typed, path->text());

    password->setFocus();
    expectRefused(*password, "A character that cannot be stored was not entered.");
    typeKeys(password, QString::fromUtf8("ab\xC5\x81"));
    EXPECT_EQ("ab", password->text());
    dialogs.verifyDone();
}

}  // namespace
}  // namespace zintu::common
