#pragma once
// The dialog seam of a test in which another user of the data directory
// acts at given moments: when a run has ended a batch (its progress step),
// while the person is asked a question (whether to wait for that user), and
// while a box tells them something.
#include <functional>
#include <string_view>
#include <utility>

#include "support/scripted_dialogs.h"

namespace zintu::testing {

class OtherUserSeam : public ScriptedDialogs {
public:
    // Each runs once, at the first such moment.
    std::function<void()> betweenBatches;
    std::function<void()> whileAsked;
    std::function<void()> whileTold;

    bool progressPoll(int dialog, int position) override
    {
        const bool pressed = ScriptedDialogs::progressPoll(dialog, position);
        if (betweenBatches) std::exchange(betweenBatches, nullptr)();
        return pressed;
    }
    bool showBox(platform::BoxKind kind, int x, int y, std::string_view text) override
    {
        if (kind == platform::BoxKind::Confirm && whileAsked) std::exchange(whileAsked, nullptr)();
        if (kind != platform::BoxKind::Confirm && whileTold) std::exchange(whileTold, nullptr)();
        return ScriptedDialogs::showBox(kind, x, y, text);
    }
};

}  // namespace zintu::testing
