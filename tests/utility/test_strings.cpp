/*
 * Tests the pelk string helpers, which work on capped lengths: most results are cut to 255
 * characters and the padding helpers stop at 240. Value cases are kept in TextCase tables. Each
 * case is a lambda that runAll calls under its own trace, so a failure names the case. Other tests
 * use typed case tables for the comparison functions, the same-character predicates and
 * NthDescriptor, and one checks the Overflow error kind raised by pelk::Error.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pelk/error.h"
#include "pelk/strings.h"
#include "pelk/text.h"

namespace {

using namespace std::string_literals;

// run is deferred so that each call happens inside its own SCOPED_TRACE.
struct TextCase {
    const char* name;
    std::function<std::string()> run;
    std::string expected;
};

void runAll(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.expected);
    }
}

// s255x sits exactly at the 255-character cap and s300 goes past it, for checking that inputs are
// cut first.
const std::string s255x(255, 'x');
const std::string s300(300, 'y');

TEST(Strings, SlicingTrimmingAndCase)
{
    // Left and Right cut their argument to 255 before slicing. A 257-character string ending in
    // "bcd" becomes 254 'a' plus 'b', so Right of 2 gives "ab". InsertColons pairs up at most six
    // digits, and a short input still gets a trailing colon.
    runAll({
        {"Left within", [] { return pelk::Left("ABC", 2); }, "AB"},
        {"Left past the end", [] { return pelk::Left("ABC", 5); }, "ABC"},
        {"Left zero", [] { return pelk::Left("ABC", 0); }, ""},
        {"Left negative", [] { return pelk::Left("ABC", -3); }, ""},
        {"Left cuts its argument first", [] { return pelk::Left(s300, 1000); }, std::string(255, 'y')},
        {"Right within", [] { return pelk::Right("ABC", 2); }, "BC"},
        {"Right past the end", [] { return pelk::Right("ABC", 9); }, "ABC"},
        {"Right zero", [] { return pelk::Right("ABC", 0); }, ""},
        {"Right negative", [] { return pelk::Right("ABC", -1); }, ""},
        {"Right of a long text", [] { return pelk::Right(std::string(254, 'a') + "bcd", 2); }, "ab"},
        {"Short", [] { return pelk::Short("AB  "); }, "AB"},
        {"Short of blanks", [] { return pelk::Short("   "); }, ""},
        {"Short of empty", [] { return pelk::Short(""); }, ""},
        {"Short keeps tabs", [] { return pelk::Short("A\t "); }, "A\t"},
        {"Short keeps leading blanks", [] { return pelk::Short(" A "); }, " A"},
        {"TrimAtFirstNonNumeric", [] { return pelk::TrimAtFirstNonNumeric("12.5kg"); }, "12.5"},
        {"TrimAtFirstNonNumeric at once", [] { return pelk::TrimAtFirstNonNumeric("kg12"); }, ""},
        {"TrimAtFirstNonNumeric minus", [] { return pelk::TrimAtFirstNonNumeric("-3 x"); }, "-3"},
        {"UpString", [] { return pelk::UpString("abz AZ 1\xe9"); }, "ABZ AZ 1\xe9"},
        {"LowerString", [] { return pelk::LowerString("ABZ az 1\xc9"); }, "abz az 1\xc9"},
        {"SpacesSplit", [] { return pelk::SpacesSplit("AB"); }, "A B "},
        {"SpacesSplit cut", [] { return pelk::SpacesSplit(std::string(200, 'a')).size() == 255 ? "255"s : "no"s; }, "255"},
        {"InsertSpaceAtCaps", [] { return pelk::InsertSpaceAtCaps("ProjDesc"); }, "Proj Desc"},
        {"InsertSpaceAtCaps digit", [] { return pelk::InsertSpaceAtCaps("abc1"); }, "abc 1"},
        {"InsertSpaceAtCaps runs", [] { return pelk::InsertSpaceAtCaps("ABCdEF"); }, "ABCd EF"},
        {"InsertSpaceAtCaps blank", [] { return pelk::InsertSpaceAtCaps("a b"); }, "a  b"},
        {"InsertColons 4", [] { return pelk::InsertColons("1234"); }, "12:34"},
        {"InsertColons 6", [] { return pelk::InsertColons("123456"); }, "12:34:56"},
        {"InsertColons 7 is cut to 6", [] { return pelk::InsertColons("1234567"); }, "12:34:56"},
        {"InsertColons 5", [] { return pelk::InsertColons("12345"); }, "12:34:5"},
        {"InsertColons 2", [] { return pelk::InsertColons("12"); }, "12:"},
        {"InsertColons 1", [] { return pelk::InsertColons("1"); }, "1:"},
        {"InsertColons empty", [] { return pelk::InsertColons(""); }, ":"},
        {"UseStringIfNotBlank a", [] { return pelk::UseStringIfNotBlank(" a", "b"); }, " a"},
        {"UseStringIfNotBlank blank", [] { return pelk::UseStringIfNotBlank("   ", "b"); }, "b"},
        {"UseStringIfNotBlank empty", [] { return pelk::UseStringIfNotBlank("", "b"); }, "b"},
    });
}

TEST(Strings, RightOverflowsOnTheMostNegativeCount)
{
    // Only INT32_MIN raises an error, of kind Overflow. Other large negative counts just return an
    // empty string.
    try {
        pelk::Right("ABC", INT32_MIN);
        FAIL() << "no error raised";
    } catch (const pelk::Error& e) {
        EXPECT_EQ(e.kind(), pelk::ErrorKind::Overflow);
    }
    EXPECT_EQ(pelk::Right("ABC", INT32_MIN + 5), "");
}

// Trailing blanks are ignored, but leading blanks, case, tabs and zero bytes all count. Bytes
// compare unsigned, and both sides are cut to 255 first, so s255x plus "z" matches s255x.
TEST(Strings, ComparisonIgnoresTrailingBlanksOnly)
{
    struct Case {
        std::string a, b;
        bool match, greater, greaterOrEqual;
    };
    const Case cases[] = {
        {"AB  ", "AB", true, false, true},
        {"ab", "AB", false, true, true},
        {" AB", "AB", false, false, false},
        {"AB", "A", false, true, true},
        {"A  ", "A", true, false, true},
        {"", "   ", true, false, true},
        {"A", "B", false, false, false},
        {"\xe9", "z", false, true, true},  // bytes compare unsigned
        {"A\t", "A", false, true, true},    // a tab is a character
        {"A\0"s, "A", false, true, true},   // so is a zero byte
        {s255x + "z", s255x, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.a + "\" vs \"" + c.b + "\"");
        EXPECT_EQ(pelk::StrMatch(c.a, c.b), c.match);
        EXPECT_EQ(pelk::StrGreater(c.a, c.b), c.greater);
        EXPECT_EQ(pelk::StrGreaterOrEqualTo(c.a, c.b), c.greaterOrEqual);
    }
}

TEST(Strings, KeyRangeBoundsAndConversions)
{
    // LeastDifferentButNext and Prev change only the last byte, wrapping between 255 and 0 with no
    // carry. An empty input gives the one-character values listed.
    runAll({
        {"Next", [] { return pelk::LeastDifferentButNext("AB"); }, "AC"},
        {"Next of empty", [] { return pelk::LeastDifferentButNext(""); }, " "},
        {"Next wraps 255", [] { return pelk::LeastDifferentButNext("A\xff"); }, "A\0"s},
        {"Prev", [] { return pelk::LeastDifferentButPrev("AC"); }, "AB"},
        {"Prev of empty", [] { return pelk::LeastDifferentButPrev(""); }, "\x1f"},
        {"Prev wraps 0", [] { return pelk::LeastDifferentButPrev("A\0"s); }, "A\xff"},
        {"Strng", [] { return pelk::Strng(-2147483647 - 1); }, "-2147483648"},
        {"Strng 0", [] { return pelk::Strng(0); }, "0"},
        {"StrngToChar", [] { return std::string(1, pelk::StrngToChar("xyz")); }, "x"},
        {"StrngToChar empty", [] { return std::string(1, pelk::StrngToChar("")); }, "\0"s},
    });
    struct Case {
        std::int32_t n;
        const char* expected;
    };
    // 11, 12, 13 and 112 take "th", while 21 and 101 take "st". Zero and negative numbers,
    // including INT32_MIN, always take "th".
    for (const Case& c : {Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"}, Case{11, "11th"},
                          Case{12, "12th"}, Case{13, "13th"}, Case{21, "21st"}, Case{22, "22nd"},
                          Case{112, "112th"}, Case{101, "101st"}, Case{0, "0th"}, Case{-1, "-1th"},
                          Case{-2147483647 - 1, "-2147483648th"}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(pelk::NthDescriptor(c.n), c.expected);
    }
}

TEST(Strings, Fill)
{
    // Rpad of an empty string stops at 160 characters, while longer input is kept up to 240. Lpad,
    // Cpad, Spaces and Numbers stop at 240. Cpad with an odd gap puts the extra fill on the right.
    // Mpad fills between its two parts and adds nothing when there is no room.
    runAll({
        {"Rpad", [] { return pelk::Rpad("AB", '0', 8); }, "AB000000"},
        {"Rpad stops at 160", [] { return pelk::Rpad("", '.', 255); }, std::string(160, '.')},
        {"Rpad long stays", [] { return pelk::Rpad(std::string(200, 'a'), '.', 255); }, std::string(200, 'a')},
        {"Rpad cuts to 240", [] { return pelk::Rpad(s300, '.', 255); }, std::string(240, 'y')},
        {"Lpad", [] { return pelk::Lpad("7", '0', 4); }, "0007"},
        {"Lpad longer stays", [] { return pelk::Lpad("12345", '0', 4); }, "12345"},
        {"Lpad stops at 240", [] { return pelk::Lpad("a", ' ', 255); }, std::string(239, ' ') + "a"},
        {"Cpad odd", [] { return pelk::Cpad("ab", '*', 5); }, "*ab**"},
        {"Cpad even", [] { return pelk::Cpad("ab", '*', 6); }, "**ab**"},
        {"Cpad stops at 240", [] { return pelk::Cpad("", '*', 255); }, std::string(240, '*')},
        {"Mpad", [] { return pelk::Mpad("AB", "CD", '.', 8); }, "AB....CD"},
        {"Mpad no room", [] { return pelk::Mpad("ABC", "DEF", '.', 5); }, "ABCDEF"},
        {"Mpad stops at 240", [] { return pelk::Mpad("A", "B", '.', 255); }, "A" + std::string(238, '.') + "B"},
        {"Mpad cuts to 255", [] { return pelk::Mpad(s300, s300, '.', 255); },
         std::string(255, 'y')},
        {"Spaces 0", [] { return pelk::Spaces(0); }, ""},
        {"Spaces 3", [] { return pelk::Spaces(3); }, "   "},
        {"Spaces 255", [] { return pelk::Spaces(255); }, std::string(240, ' ')},
        {"Numbers 3", [] { return pelk::Numbers(3); }, "012"},
        {"Numbers 12", [] { return pelk::Numbers(12); }, "012345678901"},
        {"Numbers 255", [] { return std::to_string(pelk::Numbers(255).size()); }, "240"},
        {"Numbers 0", [] { return pelk::Numbers(0); }, ""},
        {"LeadingZerosToSpaces 000", [] { return pelk::LeadingZerosToSpaces("000"); }, "  0"},
        {"LeadingZerosToSpaces 0", [] { return pelk::LeadingZerosToSpaces("0"); }, "0"},
        {"LeadingZerosToSpaces 0012", [] { return pelk::LeadingZerosToSpaces("0012"); }, "  12"},
        {"LeadingZerosToSpaces 1002", [] { return pelk::LeadingZerosToSpaces("1002"); }, "1002"},
    });
}

// PadR pads in place, is bounded by both the field's capacity N and 240, and never shortens text
// that is already long enough.
TEST(Strings, PadRChangesTheFieldInPlace)
{
    pelk::Text<2> field("A");
    pelk::PadR(field, ' ', 2);
    EXPECT_EQ(field.view(), "A ");

    pelk::Text<5> narrow("ab");
    pelk::PadR(narrow, '.', 9);  // never past the field's own capacity
    EXPECT_EQ(narrow.view(), "ab...");

    pelk::Text<255> wide("");
    pelk::PadR(wide, '-', 255);
    EXPECT_EQ(wide.size(), 240u);

    pelk::Text<4> longer("abcd");
    pelk::PadR(longer, ' ', 2);
    EXPECT_EQ(longer.view(), "abcd");

    std::string s = "x";
    pelk::PadR(s, '0', 4);
    EXPECT_EQ(s, "x000");
    std::string big(250, 'b');
    pelk::PadR(big, ' ', 255);
    EXPECT_EQ(big.size(), 250u);
}

TEST(Strings, RemovalOfCharacters)
{
    // Removing leading spaces or zeros keeps one character when the whole input would go, while
    // PurgeLeadingCharacter can empty the string. PurgeWhiteSpaces keeps blanks inside single
    // quotes, and an unclosed quote protects the rest of the string.
    runAll({
        {"PurgeLeadingSpaces", [] { return pelk::PurgeLeadingSpaces("  a b"); }, "a b"},
        {"PurgeLeadingSpaces keeps one", [] { return pelk::PurgeLeadingSpaces("   "); }, " "},
        {"PurgeLeadingSpaces empty", [] { return pelk::PurgeLeadingSpaces(""); }, ""},
        {"PurgeLeadingZeros", [] { return pelk::PurgeLeadingZeros("0012"); }, "12"},
        {"PurgeLeadingZeros keeps one", [] { return pelk::PurgeLeadingZeros("000"); }, "0"},
        {"PurgeLeadingCharacter", [] { return pelk::PurgeLeadingCharacter("000", '0'); }, ""},
        {"PurgeLeadingCharacter stops", [] { return pelk::PurgeLeadingCharacter("**a*", '*'); }, "a*"},
        {"PurgeAnyChar", [] { return pelk::PurgeAnyChar("a-b-c-", '-'); }, "abc"},
        {"PurgeSpaces", [] { return pelk::PurgeSpaces(" a b "); }, "ab"},
        {"PurgeCommas", [] { return pelk::PurgeCommas("1,234,5"); }, "12345"},
        {"PurgeWhiteSpaces", [] { return pelk::PurgeWhiteSpaces("a b 'c d' e"); }, "ab'c d'e"},
        {"PurgeWhiteSpaces open quote", [] { return pelk::PurgeWhiteSpaces("a 'b c"); }, "a'b c"},
        {"PurgeWhiteSpaces runs", [] { return pelk::PurgeWhiteSpaces("  a   b  "); }, "ab"},
        {"PurgeNonNumerics", [] { return pelk::PurgeNonNumerics("$1,234.50-"); }, "1234.50-"},
        {"PurgeTrailingSpaces", [] { return pelk::PurgeTrailingSpaces(" a  "); }, " a"},
        {"PurgeTrailingCharX", [] { return pelk::PurgeTrailingCharX("ab..  ", '.'); }, "ab"},
        {"PurgeTrailingCharX to empty", [] { return pelk::PurgeTrailingCharX("...", '.'); }, ""},
        {"PurgeTrailingCharX only after blanks", [] { return pelk::PurgeTrailingCharX("a. .", '.'); }, "a. "},
        {"PurgeTrailingUntilCharX backslash", [] { return pelk::PurgeTrailingUntilCharX("C:\\DIR\\PROG.EXE", '\\'); },
         "C:\\DIR\\"},
        {"PurgeTrailingUntilCharX dot", [] { return pelk::PurgeTrailingUntilCharX("C:\\DIR\\PROG.EXE", '.'); },
         "C:\\DIR\\PROG."},
        {"PurgeTrailingUntilCharX missing", [] { return pelk::PurgeTrailingUntilCharX("C:\\DIR\\PROG.EXE", '*'); },
         ""},
        {"PurgeTrailingUntilCharX slash path", [] { return pelk::PurgeTrailingUntilCharX("/opt/zintu/zintu  ", '/'); },
         "/opt/zintu/"},
    });
}

// The empty string passes every test. Input is cut to 255 first, so 255 dots followed by "x"
// counts as all dots.
TEST(Strings, SameCharacterTests)
{
    struct Case {
        std::string s;
        bool zeros, spaces, dots, dotsOrSpaces, same;
    };
    const Case cases[] = {
        {"", true, true, true, true, true},
        {"000", true, false, false, false, true},
        {std::string(255, '0'), true, false, false, false, true},
        {"   ", false, true, false, true, true},
        {"...", false, false, true, true, true},
        {". .", false, false, false, false, false},
        {"aab", false, false, false, false, false},
        {std::string(254, '.') + "x", false, false, false, false, false},
        {std::string(255, '.') + "x", false, false, true, true, true},  // cut to 255 first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.s.substr(0, 10) + "\" length " + std::to_string(c.s.size()));
        EXPECT_EQ(pelk::AllZeros(c.s), c.zeros);
        EXPECT_EQ(pelk::AllSpaces(c.s), c.spaces);
        EXPECT_EQ(pelk::AllDots(c.s), c.dots);
        EXPECT_EQ(pelk::AllDotsOrSpaces(c.s), c.dotsOrSpaces);
        EXPECT_EQ(pelk::AllTheSameCharacters(c.s), c.same);
    }
}

// Each helper has a fixed ceiling on its result. Here Lpad gives 240 characters and Mpad of a huge
// left part plus "b" gives 241.
TEST(Strings, ResultsNeverExceedTheirDeclaredWidth)
{
    const std::string huge(1000, 'a');
    EXPECT_EQ(pelk::Short(huge).size(), 255u);
    EXPECT_EQ(pelk::UpString(huge).size(), 255u);
    EXPECT_EQ(pelk::InsertSpaceAtCaps(std::string(200, 'a') + std::string(200, 'B')).size(), 255u);
    EXPECT_EQ(pelk::LeastDifferentButNext(huge).size(), 255u);
    EXPECT_EQ(pelk::Lpad(huge, ' ', 255).size(), 240u);
    EXPECT_EQ(pelk::Mpad(huge, "b", ' ', 255).size(), 241u);
}

}  // namespace
