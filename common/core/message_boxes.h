#pragma once
// Modal boxes at a screen position. A "|" in the text starts a new line.
#include <string_view>

namespace zintu::common {

void InfoBoxAt(int x, int y, std::string_view text);
bool AskYesNoAt(int x, int y, std::string_view text);
void ErrorBoxAt(int x, int y, std::string_view text);

// The confirmation box with a third button, All. Yes gives true and leaves
// `all`; All gives true and sets `all`; No (or closing the box) gives false
// and clears `all`.
bool AskYesNoAllAt(int x, int y, std::string_view text, bool& all);

// While one lives, information and error boxes wait, and come in their
// order when the last one ends: a write says nothing while it holds the
// database, which would keep the other users waiting on the person. A
// question still comes when asked, after the boxes that wait.
class BoxesAfterwards {
public:
    BoxesAfterwards();
    ~BoxesAfterwards();
    BoxesAfterwards(const BoxesAfterwards&) = delete;
    BoxesAfterwards& operator=(const BoxesAfterwards&) = delete;
};

}  // namespace zintu::common
