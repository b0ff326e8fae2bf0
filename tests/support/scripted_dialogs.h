#pragma once
// A dialog seam for tests: a script of the boxes a test expects, in order,
// with the answer to give each. A box the script does not expect fails the
// test; a box it expects and never sees fails it when the script ends.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_seam.h"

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
};

class ScriptedDialogs : public platform::DialogSeam {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    ScriptedDialogs& expectInfo(int x, int y, std::string text);
    ScriptedDialogs& expectError(int x, int y, std::string text);
    ScriptedDialogs& expectConfirm(int x, int y, std::string text, bool answer);
    ScriptedDialogs& expect(ExpectedBox box);

    // The person presses Cancel on progress dialog `dialog` during its
    // `poll`-th poll (counting from 1 since it was last shown).
    void pressCancelAt(int dialog, int poll);

    // Every box shown so far, expected or not.
    const std::vector<ShownBox>& shown() const { return shown_; }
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
    void progressShow(int dialog, std::string_view caption, int position, int maximum) override;
    bool progressPoll(int dialog, int position) override;
    void progressHide(int dialog) override;
    platform::ScreenPoint progressTopLeft(int dialog) override;
    void setBusyCursor(bool busy) override { busy_ = busy; }

private:
    platform::ScopedDialogs installed_;
    std::deque<ExpectedBox> script_;
    std::vector<ShownBox> shown_;
    std::map<int, Progress> progress_;
    std::map<int, std::vector<int>> cancelPresses_;
    bool busy_ = false;
    bool verified_ = false;
};

const char* boxKindName(platform::BoxKind kind);

}  // namespace zintu::testing
