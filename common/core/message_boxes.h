#pragma once
// Modal boxes at a screen position. A "|" in the text starts a new line.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::common {

// A box's text that names something in characters no single-byte text
// holds: a file name as the file system holds it (UTF-8), shown as chosen.
// The rest is single-byte text, where "|" starts a new line; a name keeps
// its "|".
class BoxText {
public:
    explicit BoxText(std::string_view text = {}) { add(text); }
    BoxText& add(std::string_view text);
    BoxText& name(std::string_view utf8);
    // Text of the system's own words that may hold `utf8` (a path a message
    // names): each time it does, that part is a name. Never cut but as the
    // whole box is.
    BoxText& addNaming(std::string_view text, std::string_view utf8);

    const std::string& text() const { return text_; }
    const std::vector<platform::Utf8Part>& names() const { return names_; }

private:
    std::string text_;
    std::vector<platform::Utf8Part> names_;
};

void InfoBoxAt(int x, int y, std::string_view text);
bool AskYesNoAt(int x, int y, std::string_view text);
void ErrorBoxAt(int x, int y, std::string_view text);

void InfoBoxAt(int x, int y, const BoxText& text);
bool AskYesNoAt(int x, int y, const BoxText& text);
void ErrorBoxAt(int x, int y, const BoxText& text);
// The error box about a control: beside it on the screen, never over it.
void ErrorBoxBeside(const platform::ScreenRect& control, const BoxText& text);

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
