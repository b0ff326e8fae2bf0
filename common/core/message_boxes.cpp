/*
 * Shows modal boxes through the platform dialog seam. Single-byte pieces have "|" turned into CR
 * LF, and a BoxText is cut to shownLength bytes without splitting a UTF-8 name. While any
 * BoxesAfterwards lives (holders > 0), information and error boxes are queued in `waiting` and
 * shown in order when the last holder ends. A question first shows the queue through showWaiting,
 * then asks at once. The string_view overloads go through the plain tell; the BoxText ones go
 * through the tell that passes name parts and an optional control rectangle.
 */
#include "common/core/message_boxes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "pelk/csv_line.h"
#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::common {

namespace {

// The byte limit that shownText applies to a BoxText.
constexpr std::size_t shownLength = 255;

// Every "|" becomes CR LF; the shown text is at most 255 characters.
std::string boxText(std::string_view text)
{
    return pelk::SubstituteCRLFForPipes(text);
}

// True for a UTF-8 continuation byte (10xxxxxx): 0xA9 & 0xC0 is 0x80, so it is one; 0xC3 & 0xC0 is
// 0xC0, so it is not.
bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The text cut as boxText cuts it; a name is never cut inside a character.
BoxText shownText(const BoxText& text)
{
    // A text of at most 255 bytes goes as it is. A longer one is rebuilt: plain spans through add
    // and names through name, so each part's offset points into the new text. Example: a name at
    // offset 250 with length 10 keeps min(10, 5) = 5 bytes, fewer when byte 255 continues a
    // character.
    if (text.text().size() <= shownLength) return text;
    BoxText shown;
    std::size_t at = 0;
    for (const platform::Utf8Part& part : text.names()) {
        if (part.offset >= shownLength) break;
        shown.add(std::string_view(text.text()).substr(at, part.offset - at));
        std::size_t length = std::min(part.length, shownLength - part.offset);
        while (length < part.length && length > 0 && continuesCharacter(text.text()[part.offset + length])) --length;
        shown.name(std::string_view(text.text()).substr(part.offset, length));
        // Skips the whole name even when cut; `at` is then past shownLength, so nothing follows
        // it.
        at = part.offset + part.length;
    }
    if (at < shownLength) shown.add(std::string_view(text.text()).substr(at, shownLength - at));
    return shown;
}

// One held box. No names and a zero-width `about` mean it is shown with plain showBox.
struct WaitingBox {
    platform::BoxKind kind;
    int x;
    int y;
    std::string text;
    std::vector<platform::Utf8Part> names{};
    platform::ScreenRect about{};
};

// The boxes of the window thread held by BoxesAfterwards.
int holders = 0;
// Held boxes in the order they were told.
std::vector<WaitingBox> waiting;

void showWaiting()
{
    // The queue is emptied before any box shows, so a showWaiting nested inside a shown box's loop
    // finds nothing and shows no box twice.
    std::vector<WaitingBox> boxes;
    boxes.swap(waiting);
    for (const WaitingBox& box : boxes)
        if (box.names.empty() && box.about.width == 0)
            platform::dialogs().showBox(box.kind, box.x, box.y, box.text);
        else
            platform::dialogs().showBoxNaming(box.kind, box.x, box.y, box.text, box.names, box.about);
}

void tell(platform::BoxKind kind, int x, int y, std::string_view text)
{
    if (holders > 0)
        waiting.push_back({kind, x, y, boxText(text)});
    else
        platform::dialogs().showBox(kind, x, y, boxText(text));
}

// A question is never held, since its answer is needed now. A held box returns false.
bool tell(platform::BoxKind kind, int x, int y, const BoxText& text, const platform::ScreenRect& about = {})
{
    const BoxText shown = shownText(text);
    if (holders > 0 && kind != platform::BoxKind::Confirm) {
        waiting.push_back({kind, x, y, shown.text(), shown.names(), about});
        return false;
    }
    return platform::dialogs().showBoxNaming(kind, x, y, shown.text(), shown.names(), about);
}

}  // namespace

// Each piece is converted on its own. name appends bytes unchanged and records their offset and
// length. Example: add("a|b") gives "a\r\nb" (4 bytes); name("é") then records {4, 2}.
BoxText& BoxText::add(std::string_view text)
{
    text_ += boxText(text);
    return *this;
}

BoxText& BoxText::name(std::string_view utf8)
{
    names_.push_back({text_.size(), utf8.size()});
    text_ += utf8;
    return *this;
}

// Splits at each occurrence of `utf8`, left to right. "Cannot open /x: denied" naming "/x" gives
// "Cannot open ", the name "/x", then ": denied". An empty `utf8` leaves the whole text plain.
BoxText& BoxText::addNaming(std::string_view text, std::string_view utf8)
{
    // add cuts each piece; short pieces keep the words whole.
    const auto addWords = [this](std::string_view words) {
        for (std::size_t at = 0; at < words.size(); at += 100) add(words.substr(at, 100));
    };
    for (std::size_t at = 0;;) {
        const std::size_t found = utf8.empty() ? std::string_view::npos : text.find(utf8, at);
        if (found == std::string_view::npos) {
            addWords(text.substr(at));
            return *this;
        }
        addWords(text.substr(at, found - at));
        name(utf8);
        at = found + utf8.size();
    }
}

void InfoBoxAt(int x, int y, const BoxText& text) { tell(platform::BoxKind::Info, x, y, text); }

// Boxes held so far come before the question.
bool AskYesNoAt(int x, int y, const BoxText& text)
{
    showWaiting();
    return tell(platform::BoxKind::Confirm, x, y, text);
}

void ErrorBoxAt(int x, int y, const BoxText& text) { tell(platform::BoxKind::Error, x, y, text); }

void ErrorBoxBeside(const platform::ScreenRect& control, const BoxText& text)
{
    // Placed at the control's lower left corner; the rectangle goes with it.
    tell(platform::BoxKind::Error, control.x, control.y + control.height, text, control);
}

BoxesAfterwards::BoxesAfterwards() { ++holders; }

// Only the outermost holder's end shows the queue.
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

// Any answer but Yes or All clears `all`.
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
