#include "common/gui/storable_text.h"

#include <cstdio>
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

constexpr const char* pathEdit = "zintuPathEdit";
constexpr const char* watchedEdit = "zintuStorableTextWatched";
constexpr const char* cleanPending = "zintuStorableTextCleanPending";

bool inFileDialog(const QWidget& widget)
{
    for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget())
        if (qobject_cast<const QFileDialog*>(w) != nullptr) return true;
    return false;
}

// An edit whose text is stored: a line edit without an input mask (a mask
// takes digits only) or a memo, writable, and no path.
bool storesText(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (widget == nullptr || widget->property(pathEdit).toBool()) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        if (line->isReadOnly() || !line->inputMask().isEmpty()) return false;
    } else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
        if (memo->isReadOnly()) return false;
    } else {
        return false;
    }
    return !inFileDialog(*widget);
}

bool hidesItsText(const QWidget& edit)
{
    const auto* line = qobject_cast<const QLineEdit*>(&edit);
    return line != nullptr && line->echoMode() != QLineEdit::Normal;
}

std::string codePoint(char32_t character)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

// The box beside the edit that names what was not entered; a password
// edit's names nothing of the password.
void refuse(const QWidget& edit, const std::vector<char32_t>& refused)
{
    std::string text;
    if (hidesItsText(edit)) {
        text = "A character that cannot be stored was not entered.";
    } else {
        text = refused.size() == 1 ? "This character cannot be stored and was not entered:"
                                   : "These characters cannot be stored and were not entered:";
        for (const char32_t character : refused) text += " " + codePoint(character);
    }
    text += "|A text holds only the characters of Windows-1252 (Western European).";
    const QPoint at = edit.mapToGlobal(QPoint(0, edit.height()));
    ErrorBoxAt(at.x(), at.y(), text);
}

// The text without the characters that cannot be stored; `cursor` moves
// back by those that stood before it.
QString storablePart(const QString& text, int& cursor)
{
    QString kept;
    const int before = cursor;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t character = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (platform::isStorable(character))
            kept += text.mid(i, length);
        else if (i < before)
            cursor -= static_cast<int>(length);
        i += length;
    }
    return kept;
}

}  // namespace

StorableTextGuard::StorableTextGuard() { qApp->installEventFilter(this); }

StorableTextGuard::~StorableTextGuard()
{
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

void StorableTextGuard::markPathEdit(QWidget& edit) { edit.setProperty(pathEdit, true); }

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
    case QEvent::KeyPress:
    case QEvent::InputMethod: {
        if (!storesText(watched)) break;
        const QString typed = event->type() == QEvent::KeyPress
                                  ? static_cast<QKeyEvent*>(event)->text()
                                  : static_cast<QInputMethodEvent*>(event)->commitString();
        const std::vector<char32_t> refused = platform::unstorableCharacters(typed);
        if (refused.empty()) break;
        refuse(*static_cast<QWidget*>(watched), refused);
        return true;
    }
    default:
        break;
    }
    return false;
}

// What comes in other than by a key (a paste, a drop) is taken out again at once.
void StorableTextGuard::watchLineEdit(QLineEdit& edit)
{
    connect(&edit, &QLineEdit::textEdited, this, [guarded = QPointer<QLineEdit>(&edit)] {
        if (guarded == nullptr || !storesText(guarded)) return;
        const QString text = guarded->text();
        const std::vector<char32_t> refused = platform::unstorableCharacters(text);
        if (refused.empty()) return;
        int cursor = guarded->cursorPosition();
        guarded->setText(storablePart(text, cursor));
        guarded->setCursorPosition(cursor);
        refuse(*guarded, refused);
    });
}

// A memo's document is changed back only once the change that brought the
// characters is done.
void StorableTextGuard::watchMemo(QPlainTextEdit& memo)
{
    connect(memo.document(), &QTextDocument::contentsChange, this,
            [guarded = QPointer<QPlainTextEdit>(&memo)](int position, int, int added) {
                if (guarded == nullptr || !storesText(guarded) || guarded->property(cleanPending).toBool()) return;
                const QTextDocument* document = guarded->document();
                bool any = false;
                for (int at = position; at < position + added && !any; ++at)
                    any = !platform::isStorable(document->characterAt(at).unicode());
                if (!any) return;
                guarded->setProperty(cleanPending, true);
                QTimer::singleShot(0, guarded, [guarded] {
                    guarded->setProperty(cleanPending, false);
                    const QString text = guarded->toPlainText();
                    const std::vector<char32_t> refused = platform::unstorableCharacters(text);
                    if (refused.empty()) return;
                    QTextCursor cursor = guarded->textCursor();
                    int at = cursor.position();
                    const QString kept = storablePart(text, at);
                    // One edit, undone as one; the cursor stays where the text went in.
                    QTextCursor all(guarded->document());
                    all.beginEditBlock();
                    all.select(QTextCursor::Document);
                    all.insertText(kept);
                    all.endEditBlock();
                    cursor.setPosition(at);
                    guarded->setTextCursor(cursor);
                    refuse(*guarded, refused);
                });
            });
}

}  // namespace zintu::common
