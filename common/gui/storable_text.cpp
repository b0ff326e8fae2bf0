#include "common/gui/storable_text.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"

namespace zintu::common {

namespace {

constexpr const char* keepsEveryCharacter = "zintuKeepsEveryCharacter";
constexpr const char* watchedEdit = "zintuStorableTextWatched";
constexpr const char* cleanPending = "zintuStorableTextCleanPending";
constexpr const char* memoTextBefore = "zintuStorableTextBefore";
constexpr const char* memoCursorBefore = "zintuStorableCursorBefore";

// Qt's own file and print dialogs hold paths and printer settings, none of
// them a stored text.
bool inPathDialog(const QWidget& widget)
{
    for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget())
        if (qobject_cast<const QFileDialog*>(w) != nullptr || w->inherits("QAbstractPrintDialog") ||
            w->inherits("QPageSetupDialog"))
            return true;
    return false;
}

// An edit whose text is stored: a line edit without an input mask (a mask
// takes digits only) or a memo, writable, and no path or search.
bool storesText(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (widget == nullptr || widget->property(keepsEveryCharacter).toBool()) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        if (line->isReadOnly() || !line->inputMask().isEmpty()) return false;
    } else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
        if (memo->isReadOnly()) return false;
    } else {
        return false;
    }
    return !inPathDialog(*widget);
}

bool hidesItsText(const QWidget& edit)
{
    const auto* line = qobject_cast<const QLineEdit*>(&edit);
    return line != nullptr && line->echoMode() != QLineEdit::Normal;
}

bool storable(const QString& text) { return platform::unstorableCharacters(text).empty(); }

// A document character as the memo's text holds it: a paragraph's or a
// line's end is a line break there.
bool storedAsText(QChar character)
{
    return character == QChar::ParagraphSeparator || character == QChar::LineSeparator ||
           platform::isStorable(character.unicode());
}

// Alt with a letter, digit or sign is a command's key, not text: where no
// command took it, it types nothing. AltGr, and Ctrl with Alt that stands
// for it on some keyboards, type the characters they give.
bool commandKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers();
    if (!held.testFlag(Qt::AltModifier) || held.testFlag(Qt::ControlModifier) ||
        held.testFlag(Qt::GroupSwitchModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// How the refused input came.
enum class Came { Typed, Pasted };

// The box beside the edit that shows what was not entered, each character
// with its code point; a password edit's names nothing of the password.
void refuse(const QWidget& edit, const std::vector<char32_t>& refused, Came came)
{
    BoxText text;
    if (hidesItsText(edit)) {
        text.add(came == Came::Typed ? "A character that cannot be stored was not entered."
                                     : "The text was not entered because it holds a character that cannot be stored.");
    } else {
        const bool one = refused.size() == 1;
        if (came == Came::Typed)
            text.add(one ? "This character cannot be stored and was not entered: "
                         : "These characters cannot be stored and were not entered: ");
        else
            text.add(one ? "The text was not entered because this character cannot be stored: "
                         : "The text was not entered because these characters cannot be stored: ");
        for (std::size_t i = 0; i < refused.size(); ++i) {
            char code[16];
            std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(refused[i]));
            if (i > 0) text.add(", ");
            text.name(QString::fromUcs4(&refused[i], 1).toStdString());
            text.add(code);
        }
    }
    text.add("|A text holds only the characters of Windows-1252 (Western European).");
    const QPoint at = edit.mapToGlobal(QPoint(0, 0));
    ErrorBoxBeside({at.x(), at.y(), edit.width(), edit.height()}, text);
}

// The text without the characters that cannot be stored.
QString storablePart(const QString& text)
{
    QString kept;
    for (const char32_t character : text.toUcs4())
        if (platform::isStorable(character)) kept += QString::fromUcs4(&character, 1);
    return kept;
}

// A line edit as it was before the last change that brought characters
// that cannot be stored.
struct LineEditState {
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

// The memo as it is, to go back to.
void rememberMemo(QPlainTextEdit& memo)
{
    if (memo.property(cleanPending).toBool()) return;
    const QString text = memo.toPlainText();
    if (!storable(text)) return;
    memo.setProperty(memoTextBefore, text);
    memo.setProperty(memoCursorBefore, memo.textCursor().position());
}

}  // namespace

StorableTextGuard::StorableTextGuard() { qApp->installEventFilter(this); }

StorableTextGuard::~StorableTextGuard()
{
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

void StorableTextGuard::markPathEdit(QWidget& edit) { edit.setProperty(keepsEveryCharacter, true); }

void StorableTextGuard::markSearchEdit(QWidget& edit) { edit.setProperty(keepsEveryCharacter, true); }

bool StorableTextGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::FocusIn:
        if (watched->property(watchedEdit).toBool()) break;
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            watched->setProperty(watchedEdit, true);
            watchLineEdit(*line);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
            watched->setProperty(watchedEdit, true);
            watchMemo(*memo);
        }
        break;
    case QEvent::KeyPress: {
        if (!storesText(watched)) break;
        if (commandKey(*static_cast<QKeyEvent*>(event))) return true;
        const std::vector<char32_t> refused = platform::unstorableCharacters(static_cast<QKeyEvent*>(event)->text());
        if (refused.empty()) break;
        refuse(*static_cast<QWidget*>(watched), refused, Came::Typed);
        return true;
    }
    case QEvent::InputMethod: {
        // An input method commits what was composed: its storable characters
        // go in, the others are named once the commit is done.
        if (!storesText(watched)) break;
        auto* input = static_cast<QInputMethodEvent*>(event);
        const std::vector<char32_t> refused = platform::unstorableCharacters(input->commitString());
        if (refused.empty()) break;
        input->setCommitString(storablePart(input->commitString()), input->replacementStart(),
                               input->replacementLength());
        QTimer::singleShot(0, static_cast<QWidget*>(watched),
                           [edit = static_cast<QWidget*>(watched), refused] { refuse(*edit, refused, Came::Typed); });
        break;
    }
    default:
        break;
    }
    return false;
}

// What comes in other than by a key (a paste, a drop) is refused whole: the
// edit goes back to its text before.
void StorableTextGuard::watchLineEdit(QLineEdit& edit)
{
    auto before = std::make_shared<LineEditState>();
    const auto remember = [guarded = QPointer<QLineEdit>(&edit), before] {
        if (guarded == nullptr || !storable(guarded->text())) return;
        *before = {guarded->text(), guarded->cursorPosition(), guarded->selectionStart(),
                   static_cast<int>(guarded->selectedText().size())};
    };
    remember();
    connect(&edit, &QLineEdit::textChanged, this, remember);
    connect(&edit, &QLineEdit::cursorPositionChanged, this, remember);
    connect(&edit, &QLineEdit::selectionChanged, this, remember);
    connect(&edit, &QLineEdit::textEdited, this, [guarded = QPointer<QLineEdit>(&edit), before] {
        if (guarded == nullptr || !storesText(guarded)) return;
        const std::vector<char32_t> refused = platform::unstorableCharacters(guarded->text());
        if (refused.empty()) return;
        const LineEditState was = *before;
        guarded->setText(was.text);
        if (was.selectionStart >= 0)
            guarded->setSelection(was.selectionStart, was.selectionLength);
        else
            guarded->setCursorPosition(was.cursor);
        refuse(*guarded, refused, Came::Pasted);
    });
}

// A memo's document is changed back only once the change that brought the
// characters is done.
void StorableTextGuard::watchMemo(QPlainTextEdit& memo)
{
    rememberMemo(memo);
    connect(memo.document(), &QTextDocument::contentsChanged, this,
            [guarded = QPointer<QPlainTextEdit>(&memo)] { if (guarded != nullptr) rememberMemo(*guarded); });
    connect(&memo, &QPlainTextEdit::cursorPositionChanged, this,
            [guarded = QPointer<QPlainTextEdit>(&memo)] { if (guarded != nullptr) rememberMemo(*guarded); });
    connect(memo.document(), &QTextDocument::contentsChange, this,
            [guarded = QPointer<QPlainTextEdit>(&memo)](int position, int, int added) {
                if (guarded == nullptr || guarded->property(cleanPending).toBool()) return;
                const QTextDocument* document = guarded->document();
                bool any = false;
                for (int at = position; at < position + added && !any; ++at)
                    any = !storedAsText(document->characterAt(at));
                if (!any || !storesText(guarded)) return;
                guarded->setProperty(cleanPending, true);
                QTimer::singleShot(0, guarded, [guarded] {
                    guarded->setProperty(cleanPending, false);
                    const std::vector<char32_t> refused = platform::unstorableCharacters(guarded->toPlainText());
                    if (refused.empty()) return;
                    const QString was = guarded->property(memoTextBefore).toString();
                    const int cursorWas = guarded->property(memoCursorBefore).toInt();
                    // One edit, undone as one; the cursor goes back where it was.
                    QTextCursor all(guarded->document());
                    all.beginEditBlock();
                    all.select(QTextCursor::Document);
                    all.insertText(was);
                    all.endEditBlock();
                    QTextCursor cursor = guarded->textCursor();
                    cursor.setPosition(std::min(cursorWas, static_cast<int>(was.size())));
                    guarded->setTextCursor(cursor);
                    refuse(*guarded, refused, Came::Pasted);
                });
            });
}

}  // namespace zintu::common
