// Memos and their stored lines, the fixed-pitch word wrap and the edit-mask
// display, as tables of cases.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pelk/error.h"
#include "pelk/rings.h"
#include "support/scripted_dialogs.h"
#include "zintu/operations/memo_lines.h"

namespace zintu::operations {
namespace {

// Collects each member's payload in ring order. The base itself adds nothing.
std::vector<std::string> linesOf(const pelk::TTextRingNode* ring)
{
    std::vector<std::string> lines;
    for (const auto& node : pelk::members(ring)) lines.push_back(node.payload.str());
    return lines;
}

pelk::TextRing ringOf(const std::vector<std::string>& lines)
{
    // Starts from the base ring and appends each line, so an empty list gives a ring holding only
    // its base.
    pelk::TextRing ring = pelk::TheBaseTextRing();
    for (const std::string& line : lines) pelk::AddTextRing(ring, line);
    return ring;
}

// n is the width each stored line is cut to, and stored is the ring's lines after the write.
struct MemoCase {
    const char* name;
    std::string memo;
    int n;
    std::vector<std::string> stored;
    std::string back;  // the memo as loaded again
};

TEST(MemoLines, StoredAndLoadedBack)
{
    const std::string a240(240, 'a');
    const std::string b240(240, 'b');
    // A CR LF is stored as the two characters ':;' and may be split across lines. Text is cut into
    // lines of n characters, and trailing all-blank lines are not stored. Blanks left at the end
    // of the memo are lost on loading back, as are zero bytes, which count toward the width but
    // add nothing.
    const std::vector<MemoCase> cases = {
        {"line break", "AB\r\nC", 240, {"AB:;C"}, "AB\r\nC"},
        {"500 characters", a240 + b240 + std::string(20, 'c'), 240, {a240, b240, std::string(20, 'c')},
         a240 + b240 + std::string(20, 'c')},
        {"trailing blank lines are not stored", "AB" + std::string(10, ' '), 4, {"AB  "}, "AB"},
        {"line breaks at the end are kept", "AB\r\n\r\n", 240, {"AB:;:;"}, "AB\r\n\r\n"},
        {"a blank line inside is kept", "A\r\n\r\nB", 240, {"A:;:;B"}, "A\r\n\r\nB"},
        {"typed pair", "x:;y", 240, {"x:;y"}, "x\r\ny"},
        {"lone colon and semicolon stay", "a:b;c", 240, {"a:b;c"}, "a:b;c"},
        {"pair split across lines", "AB\r\nC", 3, {"AB:", ";C"}, "AB\r\nC"},
        {"blanks inside kept, at the end lost", "ab  cd  ", 4, {"ab  ", "cd  "}, "ab  cd"},
        {"a zero byte counts but adds nothing", std::string("ab\0cd", 5), 3, {"ab", "cd"}, "abcd"},
        {"empty", "", 240, {}, ""},
        {"only blanks", "     ", 2, {}, ""},
    };
    for (const MemoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The ring starts with a line, so every case shows the write replaces what was there
        // rather than appending.
        pelk::TextRing ring = ringOf({"old"});
        ASSERT_TRUE(MemoToTextRing(c.memo, ring, c.n));
        EXPECT_EQ(c.stored, linesOf(ring));
        EXPECT_EQ(c.back, TextRingToMemo(ring));
    }
}

TEST(MemoLines, StoredLinesReadBackPaddedGiveTheSameText)
{
    // A lines table gives its lines back padded to the field's width.
    pelk::TextRing ring = ringOf({"AB:;C" + std::string(235, ' ')});
    EXPECT_EQ("AB\r\nC", TextRingToMemo(ring));
    // A ':' ending one line and a ';' starting the next rejoin as one CR LF. The blank before ':'
    // is inside the text and stays.
    pelk::TextRing split = ringOf({"ab :", ";cd "});
    EXPECT_EQ("ab \r\ncd", TextRingToMemo(split));
}

TEST(MemoLines, ATabAnsweredYesIsDroppedAndTheRestStored)
{
    testing::ScriptedDialogs dialogs;
    // The box shows the tab's code and position. Answering Yes drops the tab and stores the rest.
    dialogs.expectConfirm(10, 10, "Found Tab char # 9 [\t]at Position 0  Continue?", true);
    pelk::TextRing ring = pelk::TheBaseTextRing();
    ASSERT_TRUE(MemoToTextRing("\tabc", ring, 240));
    EXPECT_EQ((std::vector<std::string>{"abc"}), linesOf(ring));
}

TEST(MemoLines, ATabAnsweredNoStoresNothing)
{
    testing::ScriptedDialogs dialogs;
    dialogs.expectConfirm(10, 10, "Found Tab char # 9 [\t]at Position 3  Continue?", false);
    pelk::TextRing ring = ringOf({"previous"});
    // Answering No returns false and leaves the ring exactly as it was.
    EXPECT_FALSE(MemoToTextRing("abc\tdef", ring, 240));
    EXPECT_EQ((std::vector<std::string>{"previous"}), linesOf(ring));
}

TEST(MemoLines, QuietlyATabIsABlankAndNoLimitApplies)
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    const std::string big(70000, 'x');
    // The quiet form turns the tab into a blank and asks nothing. 'a b:;' plus 70,000 x's is
    // 70,005 characters, and at 240 a line that needs 292 lines.
    memoToTextRingQuietly("a\tb\r\n" + big, ring, 240);
    const auto lines = linesOf(ring);
    ASSERT_EQ(292u, lines.size());
    // The first line takes the 5 characters 'a b:;' and then 235 x's to reach 240.
    EXPECT_EQ("a b:;" + std::string(235, 'x'), lines[0]);
}

// A memo is as long as its lines table can number lines (9999), far past
// what an edit control of old held: a text of 96,000 characters goes in and
// comes back whole; one line more than the table numbers is refused.
TEST(MemoLines, AMemoHoldsAsManyLinesAsItsTableNumbers)
{
    pelk::TextRing ring = ringOf({"kept"});
    // 99,991 characters at 10 a line need 10,000 lines, one past what the table numbers, so the
    // write throws and the ring keeps 'kept'. 99,990 characters fill 9999 lines exactly.
    EXPECT_THROW(MemoToTextRing(std::string(9999 * 10 + 1, 'x'), ring, 10), pelk::Error);
    EXPECT_EQ((std::vector<std::string>{"kept"}), linesOf(ring));
    EXPECT_TRUE(MemoToTextRing(std::string(9999 * 10, 'x'), ring, 10));
    EXPECT_EQ(9999u, linesOf(ring).size());

    std::string text;
    // Each line is 238 letters plus a CR LF, which is stored as ':;', so every source line fills
    // exactly one 240-character stored line. The last CR LF is removed.
    for (int i = 0; i < 400; ++i) text += std::string(238, static_cast<char>('a' + i % 26)) + "\r\n";
    text.resize(text.size() - 2);
    ASSERT_TRUE(MemoToTextRing(text, ring, 240));
    EXPECT_EQ(400u, linesOf(ring).size());
    EXPECT_EQ(text, TextRingToMemo(ring));
}

struct WrapCase {
    const char* name;
    std::vector<std::string> lines;
    int n;
    std::vector<std::string> wrapped;
};

TEST(MemoLines, FixedPitchWordWrap)
{
    // A line breaks at the last blank that fits, and that blank is dropped. A word longer than the
    // width is cut at the width. ':;' forces a break, and the stored lines are joined without
    // blanks before wrapping. Only the blank taken at a break is dropped: a second blank starts
    // the next line and can itself become a break.
    const std::vector<WrapCase> cases = {
        {"fits", {"one two"}, 10, {"one two"}},
        {"exactly the width", {"one two xy"}, 10, {"one two xy"}},
        {"breaks at the last blank that fits, dropping it", {"one two three"}, 10, {"one two", "three"}},
        {"a blank right after the width", {"one two xy z"}, 10, {"one two xy", "z"}},
        {"a long word is cut at the width", {"abcdefghijkl mn"}, 5, {"abcde", "fghij", "kl mn"}},
        {"a line break starts a new line", {"ab:;cd"}, 10, {"ab", "cd"}},
        {"an empty line inside stays", {"ab:;:;cd"}, 10, {"ab", "", "cd"}},
        {"a break at the end starts none", {"ab:;"}, 10, {"ab"}},
        {"empty text", {}, 10, {}},
        {"blank lines only", {"    "}, 10, {}},
        {"lines joined before wrapping", {"abc de", "f ghi"}, 4, {"abc", "def", "ghi"}},
        {"two blanks at a break, the rest fits", {"one two  three"}, 7, {"one two", " three"}},
        {"two blanks at a break: the second is the next break", {"one two  threexyz"}, 7,
         {"one two", "", "threexy", "z"}},
        {"a text opening with a blank breaks there", {" abcdefg"}, 5, {"", "abcde", "fg"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        pelk::TextRing ring = ringOf(c.lines);
        WrapTextRingFixed(ring, c.n);
        EXPECT_EQ(c.wrapped, linesOf(ring));
    }
}

// A guess of the longest beginning that fits only saves measuring: near,
// exact or far off, the lines are those of the wrap without one.
TEST(MemoLines, AGuessNeverChangesTheWrap)
{
    const std::string texts[] = {
        "The quick brown fox jumps over the lazy dog and runs far away again",
        "Averyveryverylongwordthatfitsnowhere at all",
        "short",
        "two  blanks  between  words  here\r\nand a second paragraph after a break",
    };
    // A line fits when it has at most 12 characters, which makes the right beginning to keep known
    // for each guess below.
    const auto fits = [](std::string_view line) { return line.size() <= 12; };
    // The guesses are none, exact, one short, one over, the whole line and far past it.
    const std::function<std::size_t(std::string_view)> guesses[] = {
        [](std::string_view) { return std::size_t{0}; },
        [](std::string_view) { return std::size_t{12}; },
        [](std::string_view) { return std::size_t{11}; },
        [](std::string_view) { return std::size_t{13}; },
        [](std::string_view line) { return line.size(); },
        [](std::string_view) { return std::size_t{1000}; },
    };
    for (const std::string& text : texts) {
        pelk::TextRing expected = pelk::TheBaseTextRing();
        // The reference wrap is made without a guess.
        wrapMemo(text, fits, expected);
        for (std::size_t g = 0; g < std::size(guesses); ++g) {
            SCOPED_TRACE(text + " / guess " + std::to_string(g));
            pelk::TextRing ring = pelk::TheBaseTextRing();
            wrapMemo(text, fits, ring, guesses[g]);
            EXPECT_EQ(linesOf(ring), linesOf(expected));
        }
    }
}

TEST(MemoLines, FormatWithMask)
{
    // Digits fill the mask's 0 places in turn and ':' stays in place. A place with no digit shows
    // '_', the character after the mask's second ';'. '\\-' puts a literal dash.
    const std::vector<std::vector<std::string>> cases = {
        {"0930", "!00:00;0;_", "09:30"},
        {"2359", "!00:00;0;_", "23:59"},
        {"93", "!00:00;0;_", "93:__"},
        {"", "!00:00;0;_", "__:__"},
        {"12", "0\\-0", "1-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1]);
        EXPECT_EQ(c[2], FormatWithMask(c[0], c[1]));
    }
}

}  // namespace
}  // namespace zintu::operations
