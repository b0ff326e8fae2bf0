/*
 * Exercises pelk's text-ring key/value lines. Each line is addressed by a key and subkey pair and
 * holds either a number written with a given count of decimals or a text. The fixture gives each
 * test its own ring, initialised from TheBaseTextRing(). It reads numbers through GetTRValue,
 * starting from a -1 sentinel. The tests pin down how pairs are matched, trimmed and cut, how sums
 * round, how long values are cut, and that lines keep the order in which they were first set.
 */
#include <gtest/gtest.h>

#include <string>

#include "pelk/keyvalue_lines.h"
#include "pelk/rings.h"

namespace {

class KeyValueLines : public ::testing::Test {
protected:
    pelk::TextRing ring = pelk::TheBaseTextRing();

    double value(std::string_view key, std::string_view subkey)
    {
        // Starting at -1 shows whether GetTRValue wrote anything; tests that expect 0 rely on it
        // writing 0 when no line matches.
        double v = -1;
        pelk::GetTRValue(ring, key, subkey, v);
        return v;
    }
};

TEST_F(KeyValueLines, EmptyRingReadsZeroAndEmptyText)
{
    EXPECT_EQ(value("K", "S"), 0);
    EXPECT_EQ(pelk::GetTRString(ring, "K", "S"), "");
}

TEST_F(KeyValueLines, SumsAreRoundedAtEveryAddition)
{
    // Each addition rounds at two decimals. The expected 3.01 means 1.005 counts as 1.01 before
    // the 2 is added, and both calls update the same single line.
    pelk::AddToTRValue(ring, "K", "S", 2, 1.005);
    pelk::AddToTRValue(ring, "K", "S", 2, 2);
    EXPECT_EQ(pelk::CountInTextRing(ring), 1);
    EXPECT_DOUBLE_EQ(value("K", "S"), 3.01);
    EXPECT_EQ(pelk::GetTRString(ring, "K", "S"), "3.01");
}

TEST_F(KeyValueLines, ValueTextsByDecimals)
{
    // Each case stores a number at its own count of decimals under an empty subkey. The stored
    // text must show exactly that many decimals and read back as the same number.
    const struct {
        const char* key;
        std::uint8_t d;
        double x;
        const char* text;
    } cases[] = {
        {"two", 2, 1234.5, "1234.50"},
        {"four", 4, 8.25, "8.2500"},
        {"none", 0, 2.5, "3"},
        {"one", 1, -0.25, "-0.2"},
        {"six", 6, 0.1234565, "0.123457"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        pelk::SetTRValue(ring, c.key, "", c.d, c.x);
        EXPECT_EQ(pelk::GetTRString(ring, c.key, ""), c.text);
        EXPECT_DOUBLE_EQ(value(c.key, ""), std::stod(c.text));
    }
}

TEST_F(KeyValueLines, PairsAreMatchedExactly)
{
    // Subkeys that are prefixes of each other address different lines.
    pelk::SetTRValue(ring, "AB", "C", 2, 15);
    pelk::SetTRValue(ring, "AB", "C1", 2, 7);
    pelk::AddToTRValue(ring, "A1", "", 2, 1);
    pelk::AddToTRValue(ring, "A12", "", 2, 2);
    EXPECT_EQ(value("AB", "C"), 15);
    EXPECT_EQ(value("AB", "C1"), 7);
    EXPECT_EQ(value("A1", ""), 1);
    EXPECT_EQ(value("A12", ""), 2);
    // Moving characters between key and subkey names another pair.
    EXPECT_EQ(value("A", "BC"), 0);
    EXPECT_EQ(value("ABC", ""), 0);
    EXPECT_EQ(value("A", "12"), 0);
    // Lookups of pairs that were never set do not create lines, so only the four set pairs are
    // counted.
    EXPECT_EQ(pelk::CountInTextRing(ring), 4);
}

TEST_F(KeyValueLines, TrailingBlanksAreIgnoredAndInnerBlanksKept)
{
    // Trailing blanks are stripped from both key and subkey, so this line is later found as AB/C.
    pelk::SetTRValue(ring, "AB  ", "C ", 2, 1);
    EXPECT_EQ(value("AB", "C"), 1);
    pelk::SetTRValue(ring, "A B", "C", 2, 2);
    EXPECT_EQ(value("A B", "C"), 2);
    EXPECT_EQ(value("AB", "C"), 1);
    // The inner blank in A B is kept, so it is a second line beside AB.
    EXPECT_EQ(pelk::CountInTextRing(ring), 2);
}

TEST_F(KeyValueLines, KeyAndSubkeyAreCut)
{
    // Keys are kept to their first 100 characters and subkeys to their first 20. Any longer name
    // that agrees on those characters reaches the same line.
    const std::string key150(150, 'k');
    pelk::SetTRValue(ring, key150, "S", 2, 4);
    EXPECT_EQ(value(std::string(100, 'k'), "S"), 4);
    EXPECT_EQ(value(std::string(100, 'k') + "zzz", "S"), 4);
    pelk::SetTRString(ring, "K", std::string(20, 's') + "extra", "v");
    EXPECT_EQ(pelk::GetTRString(ring, "K", std::string(20, 's')), "v");
}

TEST_F(KeyValueLines, StringsAreReplacedInTheirLine)
{
    pelk::SetTRString(ring, "K", "S", "hello");
    EXPECT_EQ(pelk::GetTRString(ring, "K", "S"), "hello");
    pelk::SetTRString(ring, "K", "S", "bye");
    EXPECT_EQ(pelk::GetTRString(ring, "K", "S"), "bye");
    EXPECT_EQ(pelk::CountInTextRing(ring), 1);
    // A text value that is no number reads as 0, and a sum starts again.
    EXPECT_EQ(value("K", "S"), 0);
    pelk::AddToTRValue(ring, "K", "S", 2, 1.5);
    EXPECT_EQ(value("K", "S"), 1.5);
}

TEST_F(KeyValueLines, LongValuesAreCutToTheLine)
{
    // A 300-character value is stored cut rather than refused.
    pelk::SetTRString(ring, "K", "S", std::string(300, 'x'));
    const std::string stored = pelk::GetTRString(ring, "K", "S");
    EXPECT_EQ(stored, std::string(255 - 4, 'x'));  // two lengths, key and subkey take four
}

TEST_F(KeyValueLines, BlankKeyAndSubkeyChangeNothing)
{
    // A pair whose key and subkey are both blank after trimming is ignored by every setter and
    // adder, and reads give 0 and an empty text.
    pelk::SetTRValue(ring, "   ", "", 2, 1);
    pelk::SetTRString(ring, "", "  ", "x");
    pelk::AddToTRValue(ring, "", "", 2, 1);
    EXPECT_EQ(pelk::CountInTextRing(ring), 0);
    EXPECT_EQ(value(" ", " "), 0);
    EXPECT_EQ(pelk::GetTRString(ring, "", ""), "");
}

TEST_F(KeyValueLines, KeyOrSubkeyAloneNamesALine)
{
    // Only a pair that is blank on both sides is refused: a key alone or a subkey alone still
    // names its own line.
    pelk::SetTRValue(ring, "", "S", 2, 1);
    pelk::SetTRValue(ring, "S", "", 2, 2);
    EXPECT_EQ(value("", "S"), 1);
    EXPECT_EQ(value("S", ""), 2);
}

TEST_F(KeyValueLines, LinesKeepTheOrderOfFirstSetting)
{
    pelk::SetTRValue(ring, "B", "", 2, 1);
    pelk::SetTRValue(ring, "A", "", 2, 2);
    pelk::SetTRValue(ring, "B", "", 2, 3);
    std::string values;
    // Walks the ring from its anchor in line order. The last four characters of each payload are
    // the two-decimal number text, so resetting B replaces its value in place and leaves it before
    // A.
    for (const pelk::TTextRingNode& node : pelk::members(ring.anchor()))
        values += std::string(node.payload.view().substr(node.payload.size() - 4)) + ";";
    EXPECT_EQ(values, "3.00;2.00;");
}

}  // namespace
