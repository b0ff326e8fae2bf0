#include "common/core/progress_dialog.h"

#include <algorithm>
#include <map>

#include "common/core/message_boxes.h"
#include "pelk/text.h"
#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::common {

namespace {

// The dialogs live for the whole run, as forms created at start would, so
// their state is the process's.
struct DialogState {
    std::int32_t maximum = 100;
    bool aborted = false;
};

DialogState& state(int dialog)
{
    static std::map<int, DialogState> dialogs;
    return dialogs[dialog];
}

// The gauge never shows a value outside 0 and its maximum.
int gaugeValue(std::int32_t position, std::int32_t maximum)
{
    return std::clamp<std::int32_t>(position, 0, std::max<std::int32_t>(maximum, 0));
}

// A press while the flag is set asks nothing: the person has answered already.
void onCancelPressed(int number)
{
    DialogState& dialog = state(number);
    if (dialog.aborted) return;
    const platform::ScreenPoint corner = platform::dialogs().progressTopLeft(number);
    dialog.aborted = AskYesNoAt(corner.x + 18, corner.y - 54, "Cancel this Process?");
}

}  // namespace

void StartProgressDialog(int number, std::string_view caption, std::int32_t position, std::int32_t maximum)
{
    DialogState& dialog = state(number);
    dialog.maximum = maximum;
    dialog.aborted = false;
    platform::dialogs().progressShow(number, pelk::cutTo(caption, 50), gaugeValue(position, maximum), maximum);
}

void StepProgressDialog(int number, std::int32_t position, bool& cancelled)
{
    DialogState& dialog = state(number);
    if (platform::dialogs().progressPoll(number, gaugeValue(position, dialog.maximum))) onCancelPressed(number);
    if (!cancelled) cancelled = dialog.aborted;
}

void StopProgressDialog(int number) { platform::dialogs().progressHide(number); }

}  // namespace zintu::common
