/*
 * Checks the small conversion helpers: boolean texts, bit tests and sets on bytes and words, and
 * numbered character sets. It also covers the mixed base-36 and decimal codes, worded dollar
 * amounts, message texts and the keyed character substitution. Faults are checked by kind through
 * errorKindOf, which runs a callable and returns the kind of the pelk::Error it raises. Several
 * tests walk whole ranges, such as every 4- and 6-character code and every 16-bit word.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "pelk/codes.h"
#include "pelk/error.h"

namespace {

using pelk::ErrorKind;

// If the callable returns normally, a failure is recorded and Range is returned only so the caller
// has a value.
template <class F>
ErrorKind errorKindOf(F f)
{
    try {
        f();
    } catch (const pelk::Error& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error raised";
    return ErrorKind::Range;
}

TEST(Flags, BooleanTexts)
{
    EXPECT_EQ(pelk::BoolToInt(true), 1);
    EXPECT_EQ(pelk::BoolToInt(false), 0);
    EXPECT_EQ(pelk::BoolToStrng(true), "True");
    EXPECT_EQ(pelk::BoolToStrng(false), "False");
    EXPECT_EQ(pelk::BoolToYN(true), "Y");
    EXPECT_EQ(pelk::BoolToYN(false), "N");
    EXPECT_EQ(pelk::EitherOrStrng("a", "b", true), "a");
    EXPECT_EQ(pelk::EitherOrStrng("a", "b", false), "b");
    // A chosen text longer than 255 characters comes back cut to 255.
    EXPECT_EQ(pelk::EitherOrStrng(std::string(300, 'x'), "b", true).size(), 255u);
}

TEST(Flags, YNToYesNo)
{
    // Both cases of Y give "Yes", while the blank, NUL and other letters tested give "No".
    const struct {
        char c;
        const char* expected;
    } cases[] = {{'Y', "Yes"}, {'y', "Yes"}, {'N', "No"}, {'n', "No"}, {' ', "No"}, {'\0', "No"}, {'X', "No"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.c));
        EXPECT_EQ(pelk::YNToYesNo(c.c), c.expected);
    }
}

TEST(Bits, TestsOfSingleBits)
{
    // Bits are numbered from 1 at the lowest, so bit 16 of a word is 32768 and bit 9 is 256; bit 0
    // of 1 reads true and bit 0 of 0 reads false.
    const struct {
        std::uint16_t v;
        std::uint8_t n;
        bool word;
        bool expected;
    } cases[] = {
        {32768, 16, true, true}, {32767, 16, true, false}, {1, 0, false, true}, {1, 1, false, true},
        {2, 1, false, false},    {128, 8, false, true},    {0, 0, true, false}, {256, 9, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " bit " + std::to_string(c.n));
        const bool got = c.word ? pelk::WordBitValue(c.v, c.n) : pelk::ByteBitValue(static_cast<std::uint8_t>(c.v), c.n);
        EXPECT_EQ(got, c.expected);
    }
}

// Byte bits run 1 to 8 and word bits 1 to 16; one past the top raises a range error, both for
// reading and for setting.
TEST(Bits, BitNumbersPastTheTopRaiseTheRangeError)
{
    EXPECT_EQ(errorKindOf([] { pelk::ByteBitValue(0, 9); }), ErrorKind::Range);
    EXPECT_EQ(errorKindOf([] { pelk::WordBitValue(0, 17); }), ErrorKind::Range);
    std::uint8_t b = 0;
    EXPECT_EQ(errorKindOf([&b] { pelk::SetByteBit(b, 9, true); }), ErrorKind::Range);
    std::uint16_t w = 0;
    EXPECT_EQ(errorKindOf([&w] { pelk::SetWordBit(w, 17, true); }), ErrorKind::Range);
}

TEST(Bits, SetAndClear)
{
    std::uint16_t w = 0;
    pelk::SetWordBit(w, 16, true);
    EXPECT_EQ(w, 32768);
    pelk::SetWordBit(w, 16, true);  // already set: unchanged
    EXPECT_EQ(w, 32768);
    pelk::SetWordBit(w, 1, true);
    EXPECT_EQ(w, 32769);
    pelk::SetWordBit(w, 16, false);
    EXPECT_EQ(w, 1);
    pelk::SetWordBit(w, 2, false);  // already clear: unchanged
    EXPECT_EQ(w, 1);
    pelk::SetWordBit(w, 0, false);  // bit 0 changes nothing
    EXPECT_EQ(w, 1);

    std::uint8_t b = 0;
    pelk::SetByteBit(b, 8, true);
    EXPECT_EQ(b, 128);
    // Bit 0 is ignored when setting a byte, as it is for words.
    pelk::SetByteBit(b, 0, true);
    EXPECT_EQ(b, 128);
    pelk::SetByteBit(b, 8, false);
    EXPECT_EQ(b, 0);
}

TEST(Bits, FlagArraysRoundTripEveryWord)
{
    pelk::ArrayOfFlags all;
    all.fill(true);
    std::uint16_t w = 0;
    pelk::ConvertArrayOfBoolsToWord(all, w);
    EXPECT_EQ(w, 65535);

    // Walks every 16-bit value: flag array element i-1 must match bit i, and converting back must
    // restore the word. The counter is 32-bit so that v <= 65535 can become false.
    for (std::uint32_t v = 0; v <= 65535; ++v) {
        pelk::ArrayOfFlags flags;
        pelk::ConvertWordToArrayOfBools(static_cast<std::uint16_t>(v), flags);
        for (std::uint8_t bit = 1; bit <= 16; ++bit)
            ASSERT_EQ(flags[bit - 1], pelk::WordBitValue(static_cast<std::uint16_t>(v), bit));
        std::uint16_t back = 0;
        pelk::ConvertArrayOfBoolsToWord(flags, back);
        ASSERT_EQ(back, v);
    }
}

TEST(CharacterSets, Members)
{
    // Each case gives a set number, characters that must be in the set, characters that must not
    // be, and its size; set 8 comes back empty.
    const struct {
        std::uint8_t n;
        std::string in;
        std::string out;
        std::size_t count;
    } cases[] = {
        {0, " ~!aZ", "`\x1f\x7f", 94},
        {1, " _AZ{~", "`az\x7f", 68},
        {2, "09AZaz_", " -.`", 63},
        {3, "-.09", "+ A", 12},
        {4, "-.09", "+ A", 12},
        {5, "-09", ". A", 11},
        {6, "-09AZ_", ".az\\", 38},
        {7, "-.09AZ\\_az", " /`", 66},
        {8, "", "A0 ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.n));
        const pelk::CharacterSet set = pelk::SetValidCharacterSet(c.n);
        EXPECT_EQ(set.count(), c.count);
        for (char ch : c.in) EXPECT_TRUE(set.test(static_cast<unsigned char>(ch))) << ch;
        for (char ch : c.out) EXPECT_FALSE(set.test(static_cast<unsigned char>(ch))) << ch;
    }
}

TEST(Codes, ReadAndWrite)
{
    // A code's first two characters form a base-36 number (0-9 then A-Z) and the rest is decimal.
    // So "0A00" gives 10 × 100 = 1000, and "ZZ99" gives (35 × 36 + 35) × 100 + 99 = 129599, the
    // largest 4-character value.
    const struct {
        int length;
        const char* code;
        std::int32_t value;
    } cases[] = {
        {4, "ZZ99", 129599},     {4, "0A00", 1000},     {4, "1000", 3600},          {4, "0000", 0},
        {4, "0099", 99},         {4, "0100", 100},      {6, "ZZ9999", 12959999},    {6, "000001", 1},
        {6, "A00000", 3600000},  {8, "ZZ999999", 1295999999}, {8, "00000000", 0}, {8, "10000000", 36000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        switch (c.length) {
        case 4:
            EXPECT_EQ(pelk::AAAAtoNum(c.code), c.value);
            EXPECT_EQ(pelk::NumToAAAA(c.value), c.code);
            break;
        case 6:
            EXPECT_EQ(pelk::AAAAAAToNum(c.code), c.value);
            EXPECT_EQ(pelk::NumToAAAAAA(c.value), c.code);
            break;
        default:
            EXPECT_EQ(pelk::AAAAAAAAToNum(c.code), c.value);
            EXPECT_EQ(pelk::NumToAAAAAAAA(c.value), c.code);
        }
    }
}

TEST(Codes, ReadingOddCharacters)
{
    // 'a' is 32 character codes above 'A', so it reads 10 + 32 = 42, and a blank is 33 below, so
    // it reads 10 − 33 = -23; the first character is then multiplied by 36 × 100.
    const struct {
        const char* code;
        std::int32_t value;
    } cases[] = {
        {"-.99", 99},              // "-" and "." count 0
        {"a000", 42 * 3600},       // a lowercase letter reads by its code
        {" 000", -23 * 3600},      // and so does a blank
        {"00A1", 1},               // a digit place that is no digit counts 0
        {"0001XYZ", 1},            // cut to four characters first
        {"01", 100},               // missing digit places count 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(pelk::AAAAtoNum(c.code), c.value);
    }
}

TEST(Codes, Faults)
{
    // "r" reads 59 and "s" 60: the largest first character an 8-character code holds.
    EXPECT_EQ(pelk::AAAAAAAAToNum("r0999999"), 2124999999);
    // "r0999999" is (59 × 36) × 1000000 + 999999 = 2124999999, which still fits in 32 bits. "s"
    // gives 60 × 36 = 2160 million and "rZ" gives 59 × 36 + 35 = 2159 million, both past
    // 2147483647, so they overflow.
    EXPECT_EQ(errorKindOf([] { pelk::AAAAAAAAToNum("s0000000"); }), ErrorKind::Overflow);
    EXPECT_EQ(errorKindOf([] { pelk::AAAAAAAAToNum("rZ000000"); }), ErrorKind::Overflow);
    // Negative values, and values far past any code, are refused with a range error.
    EXPECT_EQ(errorKindOf([] { pelk::NumToAAAA(-1); }), ErrorKind::Range);
    EXPECT_EQ(errorKindOf([] { pelk::NumToAAAA(2147483647); }), ErrorKind::Range);
    // Past the largest code the first character goes on beyond "Z".
    EXPECT_EQ(pelk::NumToAAAA(129600), "[000");
    pelk::Text<8> code("ZZ999999");
    // Adding the largest 32-bit value to this code's number cannot be held, so it raises an
    // overflow.
    EXPECT_EQ(errorKindOf([&code] { pelk::IncAAAAAAAA(code, 2147483647); }), ErrorKind::Overflow);
}

TEST(Codes, Increment)
{
    // Increments carry from the decimal places into the base-36 pair: "0Z99" + 1 gives "1000"
    // because Z + 1 carries into the next base-36 place, and -1 borrows back.
    const struct {
        const char* code;
        std::int32_t k;
        const char* expected;
    } cases[] = {{"0099", 1, "0100"}, {"0Z99", 1, "1000"}, {"1000", -1, "0Z99"}, {"ZZ98", 1, "ZZ99"}, {"0000", 0, "0000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        pelk::Text<4> code(c.code);
        pelk::IncAAAA(code, c.k);
        EXPECT_EQ(code.view(), c.expected);
    }
    pelk::Text<6> six("0Z9999");
    pelk::IncAAAAAA(six, 1);
    EXPECT_EQ(six.view(), "100000");
    pelk::Text<8> eight("00999999");
    pelk::IncAAAAAAAA(eight, 1);
    EXPECT_EQ(eight.view(), "01000000");
}

// Every value maps to a code that maps back to it.
TEST(Codes, EveryFourAndSixCharacterCodeRoundTrips)
{
    // Covers 0 to 129599 and 0 to 12959999, the full range of each length: 36 × 36 × 100 and 36 ×
    // 36 × 10000 values.
    for (std::int32_t n = 0; n <= 129599; ++n) ASSERT_EQ(pelk::AAAAtoNum(pelk::NumToAAAA(n)), n) << n;
    for (std::int32_t n = 0; n <= 12959999; ++n) {
        const std::string code = pelk::NumToAAAAAA(n);
        ASSERT_EQ(pelk::AAAAAAToNum(code), n) << n;
    }
}

TEST(Codes, EightCharacterCodesRoundTripAcrossTheRange)
{
    // The full range is 1.3 billion values: every base-36 pair with the edges
    // of its digit places, and a random sample between.
    for (std::int32_t pair = 0; pair < 36 * 36; ++pair) {
        // The digit values 0, 9/10, 99999 and 999998/999999 test each decimal carry under every
        // base-36 pair.
        for (std::int32_t digits : {0, 1, 9, 10, 99999, 500000, 999998, 999999}) {
            const std::int32_t n = pair * 1000000 + digits;
            ASSERT_EQ(pelk::AAAAAAAAToNum(pelk::NumToAAAAAAAA(n)), n) << n;
        }
    }
    // A fixed seed keeps the sample, and any failure, repeatable.
    std::mt19937 random(20010315);
    std::uniform_int_distribution<std::int32_t> value(0, 1295999999);
    for (int i = 0; i < 1000000; ++i) {
        const std::int32_t n = value(random);
        ASSERT_EQ(pelk::AAAAAAAAToNum(pelk::NumToAAAAAAAA(n)), n) << n;
    }
}

TEST(WordedDollars, Amounts)
{
    // 1000000000 reads "Number is too large" but still shows its cents, and negative amounts read
    // as zero. Cents are rounded to two places, so 0.005 shows 01/100 and 0.004 shows none. A
    // whole part of zero with cents is left out rather than spoken as "Zero".
    const struct {
        double x;
        const char* expected;
    } cases[] = {
        {0, "Zero Dollars"},
        {-5, "Zero Dollars"},
        {1, "One Dollars"},
        {12, "Twelve Dollars"},
        {20, "Twenty Dollars"},
        {45, "Forty Five Dollars"},
        {100, "One Hundred Dollars"},
        {105, "One Hundred Five Dollars"},
        {1001, "One Thousand One Dollars"},
        {1234.56, "One Thousand Two Hundred Thirty Four and 56/100 Dollars"},
        {19000, "Nineteen Thousand Dollars"},
        {999999.99, "Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine and 99/100 Dollars"},
        {1000000, "One Million Dollars"},
        {1000000.01, "One Million and 01/100 Dollars"},
        {2003004, "Two Million Three Thousand Four Dollars"},
        {0.5, "and 50/100 Dollars"},
        {0.004, "Zero Dollars"},
        {0.005, "and 01/100 Dollars"},
        {1000000000, "Number is too large Dollars"},
        {1000000000.25, "Number is too large and 25/100 Dollars"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(pelk::WordedDollars(c.x), c.expected);
    }
}

TEST(Messages, IMPErrMsg)
{
    // Codes 0 and 1 have texts; 2 and -1 give an empty string.
    EXPECT_EQ(pelk::IMPErrMsg(0), "Success");
    EXPECT_EQ(pelk::IMPErrMsg(1), "No Connection with Host");
    EXPECT_EQ(pelk::IMPErrMsg(2), "");
    EXPECT_EQ(pelk::IMPErrMsg(-1), "");
}

TEST(Substitution, RoundTripsEveryCharacterUnderEveryTable)
{
    std::string everyByte;
    for (int c = 0; c < 255; ++c) everyByte.push_back(static_cast<char>(c));
    // Keys whose code sums fall on each of the seven tables.
    for (int k = 0; k < 7; ++k) {
        // Keys "A" to "G" have consecutive codes, so their sums modulo 7 land on seven different
        // tables.
        const std::string key(1, static_cast<char>('A' + k));
        SCOPED_TRACE(key);
        const std::string scrambled = pelk::EncryptString(everyByte, key);
        ASSERT_EQ(scrambled.size(), everyByte.size());
        EXPECT_EQ(pelk::DecryptString(scrambled, key), everyByte);
        // Only the printable non-blank characters are replaced, each by a
        // different one of them.
        for (int c = 0; c < 255; ++c) {
            const auto s = static_cast<unsigned char>(scrambled[static_cast<std::size_t>(c)]);
            // Bytes 33 to 126 map within that range; every other byte tested passes through
            // unchanged.
            if (c >= 33 && c <= 126)
                EXPECT_TRUE(s >= 33 && s <= 126);
            else
                EXPECT_EQ(s, c);
        }
    }
}

TEST(Substitution, KeyChoosesTheTable)
{
    const std::string text = "Hello, World 123";
    EXPECT_NE(pelk::EncryptString(text, "A"), text);
    EXPECT_NE(pelk::EncryptString(text, "A"), pelk::EncryptString(text, "B"));
    // Same code sum modulo 7, same table; only the first 8 key characters count.
    EXPECT_EQ(pelk::EncryptString(text, "A"), pelk::EncryptString(text, "H"));
    EXPECT_EQ(pelk::EncryptString(text, "ABCDEFGH"), pelk::EncryptString(text, "ABCDEFGHZZZ"));
    // Blank, tab and a byte above 127 fall outside the replaced range, so this text round-trips
    // with them in it.
    EXPECT_EQ(pelk::DecryptString(pelk::EncryptString("a b\tc\xe9", "key"), "key"), "a b\tc\xe9");
}

}  // namespace
