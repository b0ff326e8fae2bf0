#pragma once
// Modal boxes at a screen position. A "|" in the text starts a new line.
#include <string_view>

namespace zintu::common {

void InfoBoxAt(int x, int y, std::string_view text);
bool AskYesNoAt(int x, int y, std::string_view text);
void ErrorBoxAt(int x, int y, std::string_view text);

}  // namespace zintu::common
