#pragma once
// The one way every layer reaches a person: message boxes, questions, the
// progress dialogs, the busy cursor and our own modal dialogs. The programs
// install the Qt implementation at start; tests install a script of expected
// boxes, dialogs and answers. Data layers depend on this interface only,
// never on Qt Widgets.
#include <cstddef>
#include <string_view>
#include <vector>

class QDialog;

namespace zintu::platform {

enum class BoxKind { Info, Confirm, Error };

// The answer to a question with a third button, All.
enum class YesNoAll { Yes, No, All };

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Bytes of a box's text that are UTF-8 rather than single-byte text: a file
// name as the file system holds it, or a character no stored text holds,
// shown as it is.
struct Utf8Part {
    std::size_t offset = 0;
    std::size_t length = 0;
};

class DialogSeam {
public:
    virtual ~DialogSeam();

    // A modal box with its top-left corner at x, y. The text is shown as
    // given (line breaks already substituted). Returns true only for a
    // Confirm box answered Yes.
    virtual bool showBox(BoxKind kind, int x, int y, std::string_view text) = 0;

    // A box as showBox whose text holds UTF-8 parts, and which, when
    // `about` is not empty, stands clear of that screen area (the control
    // the box is about) and on the screen: x, y is then the corner below
    // the control, where it goes when there is room. By default the box is
    // shown as showBox would show it.
    virtual bool showBoxNaming(BoxKind kind, int x, int y, std::string_view text, const std::vector<Utf8Part>& names,
                               const ScreenRect& about);

    // A modal confirmation box (caption "Confirm", buttons "&Yes", "&No",
    // "&All") with its top-left corner at x, y; the text as for showBox.
    // Closing the box answers No.
    virtual YesNoAll askYesNoAll(int x, int y, std::string_view text) = 0;

    // Modeless progress dialogs, numbered 1 and 2, so an overall and a
    // per-table progress can show at once.
    virtual void progressShow(int dialog, std::string_view caption, int position, int maximum) = 0;
    // Sets the position and lets pending window messages run. Returns true
    // when the person pressed the dialog's Cancel button since the last call.
    virtual bool progressPoll(int dialog, int position) = 0;
    virtual void progressHide(int dialog) = 0;
    // The dialog's top-left corner on screen, for boxes placed relative to it.
    virtual ScreenPoint progressTopLeft(int dialog) = 0;

    // The hourglass: shown while a long operation runs.
    virtual void setBusyCursor(bool busy) = 0;

    // Runs one of our own dialogs (password, directory picker, About)
    // modally and gives its result: QDialog::Accepted (1) or Rejected (0).
    virtual int runModal(QDialog& dialog) = 0;
};

// Shows nothing, answers No to every question and Rejected for every
// dialog: the seam in force until a program installs its own.
class SilentDialogs : public DialogSeam {
public:
    bool showBox(BoxKind kind, int x, int y, std::string_view text) override;
    YesNoAll askYesNoAll(int x, int y, std::string_view text) override;
    void progressShow(int dialog, std::string_view caption, int position, int maximum) override;
    bool progressPoll(int dialog, int position) override;
    void progressHide(int dialog) override;
    ScreenPoint progressTopLeft(int dialog) override;
    void setBusyCursor(bool busy) override;
    int runModal(QDialog& dialog) override;
};

// The seam in force. Never null: until a program installs its own, a seam
// that shows nothing, answers No to every question and Rejected for every
// dialog is in place.
DialogSeam& dialogs();
// Installs a seam (not owned); nullptr restores the silent default.
void setDialogs(DialogSeam* seam);

// Restores the previous seam when it leaves scope.
class ScopedDialogs {
public:
    explicit ScopedDialogs(DialogSeam& seam);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    DialogSeam* previous_;
};

}  // namespace zintu::platform
