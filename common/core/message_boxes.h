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

}  // namespace zintu::common
