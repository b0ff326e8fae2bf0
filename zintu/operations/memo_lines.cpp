#include "zintu/operations/memo_lines.h"

#include <algorithm>
#include <vector>

#include "common/core/message_boxes.h"
#include "pelk/error.h"
#include "pelk/strings.h"

namespace zintu::operations {

namespace {

constexpr std::size_t lineCapacity = 255;

enum class Tabs { Ask, AsBlank };

// The memo cut into stored lines; false when a No to the tab question
// stopped it.
bool cutIntoLines(std::string_view memo, int n, Tabs tabs, std::vector<std::string>& lines)
{
    if (n < 1 || n > static_cast<int>(lineCapacity)) pelk::raiseRange("A stored line holds 1 to 255 characters.");
    const std::size_t width = static_cast<std::size_t>(n);
    std::string line;
    std::size_t count = 0;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        const char c = memo[i];
        if (c == '\t') {
            if (tabs == Tabs::AsBlank) {
                line += ' ';
            } else if (!common::AskYesNoAt(10, 10, "Found Tab char # 9 [\t]at Position " + std::to_string(i) +
                                                       "  Continue?")) {
                return false;
            }
        } else if (c == '\n') {
            line += ';';
        } else if (c == '\r') {
            line += ':';
        } else if (c != '\0') {
            line += c;
        }
        // Every source position counts, the dropped ones too, so a stored
        // line holds exactly n positions of the text.
        if (++count == width) {
            lines.push_back(std::move(line));
            line.clear();
            count = 0;
        }
    }
    if (!pelk::AllSpaces(line)) lines.push_back(std::move(line));
    while (!lines.empty() && pelk::AllSpaces(lines.back())) lines.pop_back();
    return true;
}

void replaceLines(pelk::TTextRingNode* ring, const std::vector<std::string>& lines)
{
    pelk::EmptyTextRings(ring);
    for (const std::string& line : lines) pelk::AddTextRing(ring, line);
}

void addCut(pelk::TTextRingNode* ring, std::string_view line)
{
    pelk::AddTextRing(ring, line.substr(0, std::min(line.size(), lineCapacity)));
}

// Printable ASCII alone: each letter added makes the text wider, with any
// pair spacing of the font, so a beginning that does not fit tells that no
// longer one does.
bool growsWithEveryLetter(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// The longest beginning of `rest` that fits, 0 to its whole length, found
// from a guess by measuring the beginnings beside it: one that fits and the
// next that does not settle it, so the whole rest of a long paragraph is
// measured only when the guess takes it whole.
std::size_t longestFitting(std::string_view rest, const std::function<bool(std::string_view)>& fits, std::size_t guess)
{
    const auto fitsFirst = [&](std::size_t k) { return k == 0 || fits(rest.substr(0, k)); };
    const std::size_t g = std::min(guess, rest.size());
    std::size_t low = 0;   // the beginning of low letters fits
    std::size_t high = 0;  // none longer than high does
    if (fitsFirst(g)) {
        if (g == rest.size() || !fitsFirst(g + 1)) return g;
        low = g + 1;
        high = rest.size();
    } else {
        if (fitsFirst(g - 1)) return g - 1;
        high = g - 2;
    }
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fitsFirst(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The longest beginning of a text that does not fit whole, one character at
// least, by a binary search that starts from the guess when there is one.
std::size_t searchFitting(std::string_view rest, const std::function<bool(std::string_view)>& fits,
                          const std::function<std::size_t(std::string_view)>& guess)
{
    std::size_t low = 1;
    std::size_t high = rest.size() - 1;
    if (guess) {
        const std::size_t g = std::clamp<std::size_t>(guess(rest), low, high);
        if (fits(rest.substr(0, g))) {
            low = g;
            if (g < high && !fits(rest.substr(0, g + 1))) high = g;
        } else {
            high = g > low ? g - 1 : low;
            if (high > low && fits(rest.substr(0, high))) low = high;
        }
    }
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(rest.substr(0, middle)))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// One line of the memo (no line break inside) wrapped.
void wrapParagraph(std::string_view rest, const std::function<bool(std::string_view)>& fits,
                   pelk::TTextRingNode* ring, const std::function<std::size_t(std::string_view)>& guess)
{
    while (!rest.empty()) {
        std::size_t low = 1;
        if (guess && growsWithEveryLetter(rest)) {
            const std::size_t longest = longestFitting(rest, fits, guess(rest));
            if (longest == rest.size()) break;
            low = std::max<std::size_t>(longest, 1);
        } else if (fits(rest)) {
            break;
        } else {
            // The longest beginning that fits, one character at least; widths
            // grow with length, so a binary search finds it. A good guess and
            // its neighbour settle it at once.
            low = searchFitting(rest, fits, guess);
        }
        // The last blank that fits is the break, also one that opens the
        // rest (the second of two blanks at the previous break): the line
        // before it is then empty, and the word after it is not cut.
        const std::size_t blank = rest.rfind(' ', low);
        if (blank != std::string_view::npos) {
            addCut(ring, rest.substr(0, blank));
            rest.remove_prefix(blank + 1);
        } else {
            addCut(ring, rest.substr(0, low));
            rest.remove_prefix(low);
        }
    }
    addCut(ring, rest);
}

// The lines joined, blanks at the end of the whole dropped, each ":;" a line
// break again.
std::string joinedLines(const pelk::TTextRingNode* ring)
{
    std::string joined;
    for (const auto& node : pelk::members(ring)) joined += node.payload.view();
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    return storedTextToMemo(joined);
}

}  // namespace

std::string storedTextToMemo(std::string_view stored)
{
    std::string memo;
    memo.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == ':' && i + 1 < stored.size() && stored[i + 1] == ';') {
            memo += "\r\n";
            ++i;
        } else {
            memo += stored[i];
        }
    }
    return memo;
}

std::string DescriptionFromMemo(std::string_view memo)
{
    std::string description(memo.substr(0, 40));
    for (char& c : description)
        if (c == '\r' || c == '\n') c = ' ';
    return description;
}

bool MemoToTextRing(std::string_view memo, pelk::TTextRingNode* ring, int n)
{
    std::vector<std::string> lines;
    if (!cutIntoLines(memo, n, Tabs::Ask, lines)) return false;
    if (lines.size() > memoLineLimit)
        pelk::raiseRange("A memo holds at most " + std::to_string(memoLineLimit * static_cast<std::size_t>(n)) +
                         " characters.");
    replaceLines(ring, lines);
    return true;
}

void memoToTextRingQuietly(std::string_view memo, pelk::TTextRingNode* ring, int n)
{
    std::vector<std::string> lines;
    cutIntoLines(memo, n, Tabs::AsBlank, lines);
    replaceLines(ring, lines);
}

std::string TextRingToMemo(const pelk::TTextRingNode* ring) { return joinedLines(ring); }

void wrapMemo(std::string_view text, const std::function<bool(std::string_view)>& fits, pelk::TTextRingNode* ring,
              const std::function<std::size_t(std::string_view)>& guess)
{
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) end = text.size();
        wrapParagraph(text.substr(0, end), fits, ring, guess);
        if (end == text.size()) break;
        // CR LF is one break; a lone CR or LF is one too.
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
}

void WrapTextRingFixed(pelk::TTextRingNode* ring, int n)
{
    const std::string memo = TextRingToMemo(ring);
    pelk::EmptyTextRings(ring);
    const std::size_t columns = n < 1 ? 1 : static_cast<std::size_t>(n);
    wrapMemo(memo, [columns](std::string_view line) { return line.size() <= columns; }, ring);
}

std::string FormatWithMask(std::string_view text, std::string_view mask)
{
    // A mask is its characters, then ";" and whether literals are kept, then
    // ";" and the character shown for a missing one.
    std::string_view characters = mask;
    char blank = '_';
    if (const std::size_t first = mask.find(';'); first != std::string_view::npos) {
        characters = mask.substr(0, first);
        const std::size_t second = mask.find(';', first + 1);
        if (second != std::string_view::npos && second + 1 < mask.size()) blank = mask[second + 1];
    }
    std::string shown;
    std::size_t next = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char m = characters[i];
        switch (m) {
        case '!':
        case '>':
        case '<':
            break;  // directives: no position of their own
        case '\\':
            if (i + 1 < characters.size()) shown += characters[++i];
            break;
        case '0':
        case '9':
        case '#':
        case 'L':
        case 'l':
        case 'A':
        case 'a':
        case 'C':
        case 'c':
            shown += next < text.size() ? text[next++] : blank;
            break;
        default:
            shown += m;  // a literal
        }
    }
    if (shown.size() > lineCapacity) shown.resize(lineCapacity);
    return shown;
}

}  // namespace zintu::operations
