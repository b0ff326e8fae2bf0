#include "common/core/message_boxes.h"

#include <string>

#include "pelk/csv_line.h"
#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::common {

namespace {

// Every "|" becomes CR LF; the shown text is at most 255 characters.
std::string boxText(std::string_view text)
{
    return pelk::SubstituteCRLFForPipes(text);
}

}  // namespace

void InfoBoxAt(int x, int y, std::string_view text)
{
    platform::dialogs().showBox(platform::BoxKind::Info, x, y, boxText(text));
}

bool AskYesNoAt(int x, int y, std::string_view text)
{
    return platform::dialogs().showBox(platform::BoxKind::Confirm, x, y, boxText(text));
}

void ErrorBoxAt(int x, int y, std::string_view text)
{
    platform::dialogs().showBox(platform::BoxKind::Error, x, y, boxText(text));
}

bool AskYesNoAllAt(int x, int y, std::string_view text, bool& all)
{
    switch (platform::dialogs().askYesNoAll(x, y, boxText(text))) {
    case platform::YesNoAll::Yes: return true;
    case platform::YesNoAll::All: all = true; return true;
    case platform::YesNoAll::No: break;
    }
    all = false;
    return false;
}

}  // namespace zintu::common
