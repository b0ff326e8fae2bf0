#include "zintu/operations/interchange_support.h"

#include <algorithm>

#include "common/message_boxes.h"
#include "pelk/text.h"
#include "platform/dialog_seam.h"

namespace zintu::operations::interchange {

ReadWalk::ReadWalk(platform::Database& database) : database_(database) { resume(); }

ReadWalk::~ReadWalk() { pause(); }

void ReadWalk::resume()
{
    if (open_) return;
    database_.execute("BEGIN");
    open_ = true;
}

// Only reads happened, so ending the transaction loses nothing.
void ReadWalk::pause() noexcept
{
    if (!open_) return;
    open_ = false;
    try {
        database_.execute("COMMIT");
    } catch (...) {
        try {
            database_.execute("ROLLBACK");
        } catch (...) {
        }
    }
}

namespace {

constexpr int overallDialog = 1;

struct OverallState {
    std::int32_t maximum = 100;
    bool aborted = false;
};

OverallState& overall()
{
    static OverallState state;
    return state;
}

}  // namespace

OverallProgress::OverallProgress(std::string_view caption, std::int32_t maximum)
{
    overall() = {maximum, false};
    platform::dialogs().progressShow(overallDialog, pelk::cutTo(caption, 50), 0, maximum);
}

OverallProgress::~OverallProgress() { platform::dialogs().progressHide(overallDialog); }

void OverallProgress::step(std::int32_t position, bool& cancelled)
{
    OverallState& state = overall();
    const int shown = std::clamp<std::int32_t>(position, 0, std::max<std::int32_t>(state.maximum, 0));
    if (platform::dialogs().progressPoll(overallDialog, shown) && !state.aborted) {
        const platform::ScreenPoint corner = platform::dialogs().progressTopLeft(overallDialog);
        state.aborted = common::AskYesNoAt(corner.x + 18, corner.y - 54, "Cancel this Process?");
    }
    if (!cancelled) cancelled = state.aborted;
}

BusyCursor::BusyCursor() { platform::dialogs().setBusyCursor(true); }

BusyCursor::~BusyCursor() { platform::dialogs().setBusyCursor(false); }

}  // namespace zintu::operations::interchange
