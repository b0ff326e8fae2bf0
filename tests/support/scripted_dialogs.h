#pragma once
// The dialog seam for tests: one script of the boxes, questions and modal
// dialogs a test expects, in the order they come, each with the answer a
// person would give. A box or dialog the script does not expect fails the
// test (a dialog is then rejected); one it expects and never sees fails it
// when the script ends.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_seam/dialog_seam.h"

class QDialog;

namespace zintu::testing {

struct ExpectedBox {
    platform::BoxKind kind;
    std::optional<platform::ScreenPoint> at;  // nullopt: any position
    std::string text;                          // compared exactly
    bool answer = false;                       // for Confirm boxes
};

struct ShownBox {
    platform::BoxKind kind;
    int x;
    int y;
    std::string text;
    std::vector<std::string> names{};  // the parts shown as named (UTF-8), in order
};

class ScriptedDialogs : public platform::DialogSeam {
public:
    // Answers a modal dialog that is showing: fills it in, presses its
    // buttons and gives its result (QDialog::Accepted or Rejected).
    using DialogAnswer = std::function<int(QDialog& dialog)>;

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    ScriptedDialogs& expectInfo(int x, int y, std::string text);
    ScriptedDialogs& expectError(int x, int y, std::string text);
    ScriptedDialogs& expectConfirm(int x, int y, std::string text, bool answer);
    ScriptedDialogs& expect(ExpectedBox box);
    // What happens while the box last expected is on screen, before its
    // answer: others' work, events delivered in its own loop.
    ScriptedDialogs& whileShown(std::function<void()> meanwhile);
    // The question with Yes, No and All.
    ScriptedDialogs& expectYesNoAll(int x, int y, std::string text, platform::YesNoAll answer);
    // A modal dialog, by its window title. It is shown while the answer runs
    // (boxes it opens meanwhile come next in the script) and hidden after.
    ScriptedDialogs& expectDialog(std::string title, DialogAnswer answer);
    // A modal dialog run for real, by its window title: QDialog::exec runs
    // its own loop, and once the dialog is the active window the person acts
    // from inside that loop (real key and mouse events through QTest) and
    // must close it. The result is the one exec gives, so a dialog that
    // closes itself, or closes with another result than the button pressed,
    // shows as it would to a person.
    using DialogPerson = std::function<void(QDialog& dialog)>;
    ScriptedDialogs& expectDialogRun(std::string title, DialogPerson person);
    // A file dialog ("Open" or "Save As"): the person chooses fileName, or
    // cancels when it is empty. When given, filters receives the dialog's
    // name filters and suffix its default extension.
    ScriptedDialogs& expectFileDialog(std::string title, std::string fileName,
                                      std::vector<std::string>* filters = nullptr, std::string* suffix = nullptr);

    // The person presses Cancel on progress dialog `dialog` during its
    // `poll`-th poll (counting from 1 since it was last shown).
    void pressCancelAt(int dialog, int poll);
    // Called at every poll of a progress dialog, with the poll's number as
    // pressCancelAt counts it: what others do while the step runs.
    std::function<void(int dialog, int poll)> duringPoll;

    // Every box shown so far (Yes/No/All questions as Confirm), expected or not.
    const std::vector<ShownBox>& shown() const { return shown_; }
    // How many modal dialogs were run so far.
    int dialogsShown() const { return dialogsShown_; }
    // Checks now that the script was used up (also done on destruction).
    void verifyDone();

    struct Progress {
        bool visible = false;
        std::string caption;
        int position = 0;
        int maximum = 0;
        int polls = 0;
        int shows = 0;
    };
    const Progress& progress(int dialog) { return progress_[dialog]; }
    bool busy() const { return busy_; }

    bool showBox(platform::BoxKind kind, int x, int y, std::string_view text) override;
    bool showBoxNaming(platform::BoxKind kind, int x, int y, std::string_view text,
                       const std::vector<platform::Utf8Part>& names, const platform::ScreenRect& about) override;
    platform::YesNoAll askYesNoAll(int x, int y, std::string_view text) override;
    void progressShow(int dialog, std::string_view caption, int position, int maximum) override;
    bool progressPoll(int dialog, int position) override;
    void progressHide(int dialog) override;
    platform::ScreenPoint progressTopLeft(int dialog) override;
    void setBusyCursor(bool busy) override { busy_ = busy; }
    int runModal(QDialog& dialog) override;

private:
    enum class StepKind { Box, YesNoAll, Dialog };
    struct Step {
        StepKind what;
        ExpectedBox box;  // for a dialog, box.text is its title
        platform::YesNoAll threeWay = platform::YesNoAll::No;
        DialogAnswer answerDialog{};
        DialogPerson person{};  // set: the dialog runs its own loop
        std::function<void()> whileShown{};  // for a box: what happens before its answer
    };
    static std::string describe(const Step& step);
    // The next step when it is of the kind shown; a failure otherwise.
    std::optional<Step> nextStep(StepKind what, const std::string& shown);
    void checkPlace(const Step& step, int x, int y, std::string_view text);

    platform::ScopedDialogs installed_;
    std::deque<Step> script_;
    std::vector<ShownBox> shown_;
    std::map<int, Progress> progress_;
    std::map<int, std::vector<int>> cancelPresses_;
    int dialogsShown_ = 0;
    bool busy_ = false;
    bool verified_ = false;
};

const char* boxKindName(platform::BoxKind kind);

}  // namespace zintu::testing
