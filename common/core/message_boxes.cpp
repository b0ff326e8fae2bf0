#include "common/core/message_boxes.h"

#include <string>
#include <vector>

#include "pelk/csv_line.h"
#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::common {

namespace {

// Every "|" becomes CR LF; the shown text is at most 255 characters.
std::string boxText(std::string_view text)
{
    return pelk::SubstituteCRLFForPipes(text);
}

struct WaitingBox {
    platform::BoxKind kind;
    int x;
    int y;
    std::string text;
};

// The boxes of the window thread held by BoxesAfterwards.
int holders = 0;
std::vector<WaitingBox> waiting;

void showWaiting()
{
    std::vector<WaitingBox> boxes;
    boxes.swap(waiting);
    for (const WaitingBox& box : boxes) platform::dialogs().showBox(box.kind, box.x, box.y, box.text);
}

void tell(platform::BoxKind kind, int x, int y, std::string_view text)
{
    if (holders > 0)
        waiting.push_back({kind, x, y, boxText(text)});
    else
        platform::dialogs().showBox(kind, x, y, boxText(text));
}

}  // namespace

BoxesAfterwards::BoxesAfterwards() { ++holders; }

BoxesAfterwards::~BoxesAfterwards()
{
    if (--holders == 0) showWaiting();
}

void InfoBoxAt(int x, int y, std::string_view text) { tell(platform::BoxKind::Info, x, y, text); }

bool AskYesNoAt(int x, int y, std::string_view text)
{
    showWaiting();
    return platform::dialogs().showBox(platform::BoxKind::Confirm, x, y, boxText(text));
}

void ErrorBoxAt(int x, int y, std::string_view text) { tell(platform::BoxKind::Error, x, y, text); }

bool AskYesNoAllAt(int x, int y, std::string_view text, bool& all)
{
    showWaiting();
    switch (platform::dialogs().askYesNoAll(x, y, boxText(text))) {
    case platform::YesNoAll::Yes: return true;
    case platform::YesNoAll::All: all = true; return true;
    case platform::YesNoAll::No: break;
    }
    all = false;
    return false;
}

}  // namespace zintu::common
