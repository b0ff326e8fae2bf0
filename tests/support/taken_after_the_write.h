#pragma once
// The dialog seam of a test in which another user takes the database the
// moment a write lands: when the write's hourglass goes, `afterWrite` runs
// once.
#include <functional>
#include <utility>

#include "support/scripted_dialogs.h"

namespace zintu::testing {

class TakenAfterTheWrite : public ScriptedDialogs {
public:
    std::function<void()> afterWrite;
    void setBusyCursor(bool busy) override
    {
        ScriptedDialogs::setBusyCursor(busy);
        if (!busy && afterWrite) std::exchange(afterWrite, nullptr)();
    }
};

}  // namespace zintu::testing
