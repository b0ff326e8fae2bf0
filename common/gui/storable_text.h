#pragma once
// What a person types, pastes or drops into a line edit or a memo of the
// program is stored as single-byte text, which holds only the characters of
// Windows-1252. A character it cannot hold is refused where it comes in,
// with an error box beside the edit showing it, so that nothing is changed
// silently into "?": a typed key or an input method's character is refused
// alone, a paste or a drop whole (what is left of it would be a text nobody
// wrote). One guard, installed on the application, serves every edit of
// every window. Paths and searches are no stored texts: an edit marked as a
// path or search edit, and any edit of a file or print dialog, keeps every
// character. Alt with a letter, digit or sign that no command takes types
// nothing in a stored text.
#include <QObject>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zintu::common {

class StorableTextGuard final : public QObject {
public:
    // Watches every widget of the application from now on.
    StorableTextGuard();
    ~StorableTextGuard() override;
    StorableTextGuard(const StorableTextGuard&) = delete;
    StorableTextGuard& operator=(const StorableTextGuard&) = delete;

    // The edit holds a path: any character the file system takes.
    static void markPathEdit(QWidget& edit);
    // The edit holds what to search for in texts that are not stored.
    static void markSearchEdit(QWidget& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchLineEdit(QLineEdit& edit);
    void watchMemo(QPlainTextEdit& memo);
};

}  // namespace zintu::common
