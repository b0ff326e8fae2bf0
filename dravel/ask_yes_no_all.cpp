/*
 * Turns "|" into line breaks, caps the text at 255 characters, then asks the installed asker or,
 * without one, shows the seam's Yes/No confirmation box.
 */
#include "dravel/ask_yes_no_all.h"

#include <string>

#include "platform/dialog_seam.h"

namespace zintu::dravel {

namespace {

// Only one asker at a time, not owned; scoped askers put back the previous one in reverse order.
YesNoAllAsker* currentAsker = nullptr;

// Every "|" becomes CR LF; the shown text is at most 255 characters.
std::string boxText(std::string_view text)
{
    std::string out;
    for (char c : text.substr(0, 255)) {
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    // The cap is applied again after expansion: 200 characters holding 60 "|" grow to 260 and are
    // cut to 255.
    if (out.size() > 255) out.resize(255);
    return out;
}

}  // namespace

YesNoAllAsker::~YesNoAllAsker() = default;

void setYesNoAllAsker(YesNoAllAsker* asker) { currentAsker = asker; }

ScopedYesNoAllAsker::ScopedYesNoAllAsker(YesNoAllAsker& asker) : previous_(currentAsker) { currentAsker = &asker; }

ScopedYesNoAllAsker::~ScopedYesNoAllAsker() { currentAsker = previous_; }

bool AskYesNoAllAt(int x, int y, std::string_view text, bool& all)
{
    const std::string shown = boxText(text);
    YesNoAll answer = YesNoAll::No;
    if (currentAsker)
        answer = currentAsker->askYesNoAll(x, y, shown);
    else if (platform::dialogs().showBox(platform::BoxKind::Confirm, x, y, shown))
        answer = YesNoAll::Yes;
    switch (answer) {
    case YesNoAll::Yes: return true;
    case YesNoAll::All: all = true; return true;
    case YesNoAll::No: break;
    }
    all = false;
    return false;
}

}  // namespace zintu::dravel
