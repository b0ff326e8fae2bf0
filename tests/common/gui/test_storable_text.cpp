// The guard over every edit: characters the stored texts cannot hold are
// refused where they come in, shown with their codes in a box beside the
// edit: a typed key or an input method's character alone, a paste whole; a
// path or search edit keeps them all.
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/gui/qt_dialogs.h"
#include "common/gui/storable_text.h"
#include "qt_application.h"
#include "support/scripted_dialogs.h"

namespace zintu::common {
namespace {

const QString typed = QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA \xCE\xA9mega \xE6\x9D\xB1\xE4\xBA\xAC");  // "Łódź Ωmega 東京"
const char* notice = "\r\nA text holds only the characters of Windows-1252 (Western European).";
// Each refused character of `typed`, shown beside its code (the box's
// text names them in UTF-8).
const std::string allShown = "\xC5\x81 (U+0141), \xC5\xBA (U+017A), \xCE\xA9 (U+03A9), \xE6\x9D\xB1 (U+6771), "
                             "\xE4\xBA\xAC (U+4EAC)";
const std::string pastedRefused = "The text was not entered because these characters cannot be stored: ";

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
        layout->addWidget(search);
        StorableTextGuard::markPathEdit(*path);
        StorableTextGuard::markSearchEdit(*search);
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
    QLineEdit* search = new QLineEdit(&window);
};

QString textOf(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) return line->text();
    return static_cast<QPlainTextEdit*>(edit)->toPlainText();
}

// An input method's commit, as one composing several characters gives it.
void commit(QWidget* edit, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// Typed key by key: each character no text holds is refused as it is typed,
// named by its code point; the others go in.
TEST_F(StorableTextTest, TypedCharactersOutsideTheStoredSetAreRefusedAndNamed)
{
    for (QWidget* edit : {static_cast<QWidget*>(line), static_cast<QWidget*>(memo)}) {
        SCOPED_TRACE(edit == line ? "line edit" : "memo");
        edit->setFocus();
        for (const char* code : {"\xC5\x81 (U+0141)", "\xC5\xBA (U+017A)", "\xCE\xA9 (U+03A9)",
                                 "\xE6\x9D\xB1 (U+6771)", "\xE4\xBA\xAC (U+4EAC)"})
            expectRefused(*edit, std::string("This character cannot be stored and was not entered: ") + code);
        typeKeys(edit, typed);
        const QString shown = edit == line ? line->text() : memo->toPlainText();
        EXPECT_EQ(QString::fromUtf8("\xC3\xB3" "d mega "), shown);
        dialogs.verifyDone();
    }
}

// Alt with a letter, digit or sign is a command's key: where no command
// takes it, nothing is typed and a memo stays unchanged. AltGr, and Ctrl
// with Alt that stands for it on some keyboards, type their characters.
TEST_F(StorableTextTest, AltWithALetterTypesNothing)
{
    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers held;
        QString text;
        QString typed;
    };
    const Key keys[] = {
        {"Alt+x", Qt::Key_X, Qt::AltModifier, "x", ""},
        {"Shift+Alt+X", Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, "X", ""},
        {"Alt+5", Qt::Key_5, Qt::AltModifier, "5", ""},
        {"Alt+-", Qt::Key_Minus, Qt::AltModifier, "-", ""},
        {"Alt on the keypad", Qt::Key_7, Qt::AltModifier | Qt::KeypadModifier, "7", ""},
        {"AltGr+q", Qt::Key_At, Qt::GroupSwitchModifier, "@", "@"},
        {"Ctrl+Alt+e", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QString::fromUtf8("\xE2\x82\xAC"),
         QString::fromUtf8("\xE2\x82\xAC")},
        {"x", Qt::Key_X, Qt::NoModifier, "x", "x"},
    };
    for (QWidget* edit : {static_cast<QWidget*>(line), static_cast<QWidget*>(memo)}) {
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(edit == line ? "line edit, " : "memo, ") + key.name);
            line->clear();
            memo->setPlainText("");
            memo->document()->setModified(false);
            edit->setFocus();
            QTest::sendKeyEvent(QTest::Click, edit, static_cast<Qt::Key>(key.key), key.text, key.held);
            EXPECT_EQ(key.typed, textOf(edit));
            if (edit == memo) {
                EXPECT_EQ(!key.typed.isEmpty(), memo->document()->isModified());
            }
        }
    }
    dialogs.verifyDone();
}

// Pasted, or committed by an input method, into each kind of edit: a paste
// holding a character no text holds is refused whole (what is left of it
// would be a text nobody wrote), the edit as it was; a commit keeps its
// storable characters; path and search edits keep every character; a
// password edit's box names none of them.
TEST_F(StorableTextTest, PastesAreRefusedWholeCommitsKeepWhatCanBeStoredPathsAndSearchesKeepAll)
{
    enum class How { Paste, Commit };
    const QString lodz = QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA");   // "Łódź"
    const QString eAndL = QString::fromUtf8("\xC3\xA9\xC5\x81");                  // "éŁ"
    const QString tokyo = QString::fromUtf8("/out/\xE6\x9D\xB1\xE4\xBA\xAC.pdf");  // "/out/東京.pdf"
    const QString omega = QString::fromUtf8("\xCE\xA9");
    struct Case {
        const char* name;
        QWidget* edit;
        How how;
        QString input;
        QString expected;
        std::string box;  // empty: none
    };
    const Case cases[] = {
        {"typed text, then a paste into a line edit", line, How::Paste, lodz, "ab",
         "The text was not entered because these characters cannot be stored: \xC5\x81 (U+0141), \xC5\xBA (U+017A)"},
        {"many refused, pasted into a line edit", line, How::Paste, typed, "ab", pastedRefused + allShown},
        {"typed text, then a paste into a memo", memo, How::Paste, lodz, "ab",
         "The text was not entered because these characters cannot be stored: \xC5\x81 (U+0141), \xC5\xBA (U+017A)"},
        {"one refused, pasted into a memo", memo, How::Paste, omega + "x", "ab",
         "The text was not entered because this character cannot be stored: \xCE\xA9 (U+03A9)"},
        {"an input method's commit into a line edit", line, How::Commit, eAndL, QString::fromUtf8("ab\xC3\xA9"),
         "This character cannot be stored and was not entered: \xC5\x81 (U+0141)"},
        {"an input method's commit into a memo", memo, How::Commit, eAndL, QString::fromUtf8("ab\xC3\xA9"),
         "This character cannot be stored and was not entered: \xC5\x81 (U+0141)"},
        {"a path pasted", path, How::Paste, tokyo, "ab" + tokyo, ""},
        {"a path committed", path, How::Commit, tokyo, "ab" + tokyo, ""},
        {"a search pasted", search, How::Paste, omega, "ab" + omega, ""},
        {"a search committed", search, How::Commit, omega, "ab" + omega, ""},
        {"a password pasted", password, How::Paste, "x" + lodz, "ab",
         "The text was not entered because it holds a character that cannot be stored."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        if (auto* edit = qobject_cast<QLineEdit*>(row.edit))
            edit->setText("ab");
        else
            memo->setPlainText("ab");
        row.edit->setFocus();
        QTest::keyClick(row.edit, Qt::Key_End, row.edit == memo ? Qt::ControlModifier : Qt::NoModifier);
        if (!row.box.empty()) expectRefused(*row.edit, row.box);
        if (row.how == How::Paste) {
            QApplication::clipboard()->setText(row.input);
            QTest::keyClick(row.edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            commit(row.edit, row.input);
        }
        QApplication::processEvents();
        EXPECT_EQ(row.expected, textOf(row.edit));
        dialogs.verifyDone();
    }
}

// The box stands beside the edit it is about, on the screen, over no part
// of it, also where the edit sits at the foot of the screen.
TEST(StorableTextBox, StandsClearOfTheEditOnTheScreen)
{
    StorableTextGuard guard;
    QtDialogSeam seam;
    platform::ScopedDialogs installed(seam);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int top : {screen.top() + 40, screen.bottom() - 60}) {
        SCOPED_TRACE(top);
        QLineEdit edit;
        edit.setGeometry(screen.left() + 20, top, 200, 24);
        edit.show();
        edit.setFocus();
        QRect box;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(open, nullptr);
            // Placed again by its real size once it has shown.
            QTest::qWait(300);
            box = open->frameGeometry();
            shown = open->text();
            open->accept();
        });
        QApplication::clipboard()->setText(typed);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_FALSE(box.intersects(QRect(edit.mapToGlobal(QPoint(0, 0)), edit.size()))) << box.y() << " " << top;
        EXPECT_TRUE(screen.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        EXPECT_TRUE(shown.contains(QString::fromUtf8("\xE6\x9D\xB1 (U+6771)"))) << shown.toStdString();
        EXPECT_EQ("", edit.text());
    }
}

}  // namespace
}  // namespace zintu::common
