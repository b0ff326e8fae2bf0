#pragma once
// The box that waits for another user of the data directory, beside the
// dialog seam: the programs' Qt seam shows it; tests script it
// (tests/support/scripted_wait.h).
#include <functional>
#include <string_view>

namespace zintu::platform {

class WaitBox {
public:
    virtual ~WaitBox();
    // A modal box that shows `text` and a Cancel button, asks `done` (which
    // waits for nothing and holds nothing) every few hundredths of a
    // second, and closes by itself once it gives true. True then; false
    // when the person pressed Cancel.
    virtual bool waitForOtherUser(std::string_view text, const std::function<bool()>& done) = 0;
};

// The box in force; none (nobody waits: false) until one is installed.
bool waitForOtherUser(std::string_view text, const std::function<bool()>& done);
// Installs a box (not owned); nullptr: none.
void setWaitBox(WaitBox* box);
WaitBox* waitBox();

}  // namespace zintu::platform
