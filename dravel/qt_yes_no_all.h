#pragma once
// The recreate question with Yes, No and All, shown with Qt.
#include "dravel/ask_yes_no_all.h"

namespace zintu::dravel {

class QtYesNoAllAsker final : public YesNoAllAsker {
public:
    YesNoAll askYesNoAll(int x, int y, std::string_view text) override;
};

}  // namespace zintu::dravel
