#include "common/progress2.h"

#include <algorithm>

#include "common/message_boxes.h"
#include "pelk/text.h"
#include "platform/dialog_seam.h"

namespace zintu::common {

namespace {

constexpr int dialogNumber = 2;

// The dialog lives for the whole run, as a form created at start would, so
// its state is the process's.
struct DialogState {
    std::int32_t maximum = 100;
    bool aborted = false;
};

DialogState& state()
{
    static DialogState dialog;
    return dialog;
}

// The gauge never shows a value outside 0 and its maximum.
int gaugeValue(std::int32_t position, std::int32_t maximum)
{
    return std::clamp<std::int32_t>(position, 0, std::max<std::int32_t>(maximum, 0));
}

// A press while the flag is set asks nothing: the person has answered already.
void onCancelPressed()
{
    DialogState& dialog = state();
    if (dialog.aborted) return;
    const platform::ScreenPoint corner = platform::dialogs().progressTopLeft(dialogNumber);
    dialog.aborted = AskYesNoAt(corner.x + 18, corner.y - 54, "Cancel this Process?");
}

}  // namespace

void Progress2Start(std::string_view caption, std::int32_t position, std::int32_t maximum)
{
    DialogState& dialog = state();
    dialog.maximum = maximum;
    dialog.aborted = false;
    platform::dialogs().progressShow(dialogNumber, pelk::cutTo(caption, 50), gaugeValue(position, maximum), maximum);
}

void Progress2Step(std::int32_t position, bool& cancelled)
{
    DialogState& dialog = state();
    if (platform::dialogs().progressPoll(dialogNumber, gaugeValue(position, dialog.maximum))) onCancelPressed();
    if (!cancelled) cancelled = dialog.aborted;
}

void Progress2Stop() { platform::dialogs().progressHide(dialogNumber); }

}  // namespace zintu::common
