#pragma once
// The box that waits for another user, for tests: a script of the waits a
// test expects, in their order. A wait the script does not expect fails the
// test (and is cancelled); one it expects and never sees fails it when the
// script ends. The questions and boxes around a wait are ScriptedDialogs'.
#include <deque>
#include <functional>
#include <string_view>

#include "platform/dialog_seam/wait_box.h"

namespace zintu::testing {

class ScriptedWait : public platform::WaitBox {
public:
    ScriptedWait();
    ~ScriptedWait() override;
    ScriptedWait(const ScriptedWait&) = delete;
    ScriptedWait& operator=(const ScriptedWait&) = delete;

    // A wait: `meanwhile` runs once the box shows (a test ends the other
    // user's hold there, or not); then the box asks whether they are done
    // every few milliseconds, events running, and closes by itself once
    // they are (failing the test at a bound).
    ScriptedWait& expectWait(std::function<void()> meanwhile = {});
    // A wait whose Cancel the person presses at once.
    ScriptedWait& expectWaitCancelled();
    // How many waits were shown, and how many found the other user done.
    int shown() const { return shown_; }
    int done() const { return done_; }
    void verifyDone();

    bool waitForOtherUser(std::string_view text, const std::function<bool()>& done) override;

private:
    struct Step {
        std::function<void()> meanwhile;
        bool cancel = false;
    };
    std::deque<Step> script_;
    platform::WaitBox* previous_;
    int shown_ = 0;
    int done_ = 0;
};

}  // namespace zintu::testing
