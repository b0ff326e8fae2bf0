#pragma once
// The recreate question with a third answer, All. The dialog seam knows only
// Yes and No, so the box with three buttons is reached through an asker of
// its own: the window installs the Qt one, tests a scripted one. Without an
// asker the question is a Yes/No confirmation box of the seam.
#include <string_view>

namespace zintu::dravel {

enum class YesNoAll { Yes, No, All };

class YesNoAllAsker {
public:
    virtual ~YesNoAllAsker();
    // A modal box (caption "Confirm", buttons "&Yes", "&No", "&All") with
    // its top-left corner at x, y; the text is shown as given (line breaks
    // already substituted). Closing the box answers No.
    virtual YesNoAll askYesNoAll(int x, int y, std::string_view text) = 0;
};

// Installs an asker (not owned); nullptr restores the Yes/No fallback.
void setYesNoAllAsker(YesNoAllAsker* asker);

class ScopedYesNoAllAsker {
public:
    explicit ScopedYesNoAllAsker(YesNoAllAsker& asker);
    ~ScopedYesNoAllAsker();
    ScopedYesNoAllAsker(const ScopedYesNoAllAsker&) = delete;
    ScopedYesNoAllAsker& operator=(const ScopedYesNoAllAsker&) = delete;

private:
    YesNoAllAsker* previous_;
};

// Yes gives true and leaves `all`; All gives true and sets `all`; No (or
// closing the box) gives false and clears `all`. "|" starts a new line.
bool AskYesNoAllAt(int x, int y, std::string_view text, bool& all);

}  // namespace zintu::dravel
