/*
 * Tests pelk's number parsers and formatters. These cover field readers for integers and reals,
 * zero- and blank-filled integer texts, fixed-point real texts with widths, decimals, commas,
 * parentheses, dollars and masks, and rounding to a count of decimals. Table tests pin single
 * cases. Seeded random runs compare StrngReal and RoundToXDecimal with the text from
 * zintu::test::exactFixed, stopping after a few failures to keep output short. Two locale tests
 * switch to German punctuation and expect the same texts as under the default locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <charconv>
#include <locale>
#include <random>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pelk/error.h"
#include "pelk/numbers.h"
#include "exact_decimal.h"

namespace {

TEST(NumberParsers, ReadWhatTheFieldHoldsAndZeroOtherwise)
{
    struct Case {
        const char* text;
        std::int32_t intVal;
        std::int32_t longintVal;
    };
    // IntVal reads only the first four characters and LongintVal up to 20. Commas and blanks
    // inside the field are skipped; any other character, a lone sign, or a value past 32 bits
    // gives 0. So 1,234 gives IntVal 123 from 1,23, and 2147483648 gives IntVal 2147.
    const Case cases[] = {
        {"0012", 12, 12},          {"1,234", 123, 1234},     {"12AB", 0, 0},
        {"", 0, 0},                {"-5", -5, -5},           {"+7", 7, 7},
        {" 4 2", 42, 42},          {"-", 0, 0},              {"1,234,567", 123, 1234567},
        {"2147483648", 2147, 0},   {"-2147483648", -214, -2147483647 - 1},
        {"$12", 0, 0},             {"0x1A", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pelk::IntVal(c.text), c.intVal);
        EXPECT_EQ(pelk::LongintVal(c.text), c.longintVal);
    }
}

TEST(NumberParsers, WordAndByteKeepTheLowBits)
{
    // WordVal keeps the low 16 bits (70000 - 65536 = 4464, and -1 becomes 65535), and ByteVal
    // keeps the low 8 bits (300 - 256 = 44).
    EXPECT_EQ(pelk::WordVal("70000"), 4464);
    EXPECT_EQ(pelk::WordVal("-1"), 65535);
    EXPECT_EQ(pelk::WordVal("1,234"), 1234);
    EXPECT_EQ(pelk::ByteVal("300"), 44);
    EXPECT_EQ(pelk::ByteVal("1,2"), 0);  // commas stay and spoil the number
    EXPECT_EQ(pelk::ByteVal(" 7"), 7);
}

TEST(NumberParsers, RealValReadsDecimalsAndExponents)
{
    struct Case {
        const char* text;
        double value;
    };
    // RealVal accepts commas and blanks as separators, one point, and an exponent with digits. A
    // second point, a bare exponent, inf, nan, hex and trailing units all read as 0.
    const Case cases[] = {
        {"1,234.50", 1234.5}, {"1.2.3", 0},     {"-.5", -0.5}, {"5.", 5},     {"1e3", 1000},
        {"2.5E-2", 0.025},    {"+1 000", 1000}, {"e5", 0},     {"1e", 0},     {".", 0},
        {"inf", 0},           {"nan", 0},       {"0x10", 0},   {"", 0},       {"12 kg", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(pelk::RealVal(c.text), c.value);
    }
}

TEST(IntegerFields, CutThenFill)
{
    // Each field writer cuts the decimal text to its width from the left and then fills on the
    // left. So 123 in two places is 12, and -5 in four zero places is 00-5, with the zeros going
    // before the sign.
    EXPECT_EQ(pelk::Strng00(7), "07");
    EXPECT_EQ(pelk::Strng00(123), "12");
    EXPECT_EQ(pelk::Strng00(-5), "-5");
    EXPECT_EQ(pelk::Strng0000(-5), "00-5");
    EXPECT_EQ(pelk::Strng0(42), "4");
    EXPECT_EQ(pelk::Strng000(5), "005");
    EXPECT_EQ(pelk::Strng000000(1234567), "123456");
    EXPECT_EQ(pelk::Strng00000000(20010315), "20010315");
    // The int32 minimum takes eleven characters, so a ten-wide field drops its last digit.
    EXPECT_EQ(pelk::Strng0000000000(-2147483647 - 1), "-214748364");
    EXPECT_EQ(pelk::Strngbb(3), " 3");
    EXPECT_EQ(pelk::Strngbbbb(42), "  42");
    EXPECT_EQ(pelk::Strngbbbbbb(42), "    42");
    EXPECT_EQ(pelk::Strngbbbbbbbb(42), "      42");
    EXPECT_EQ(pelk::Strngbbbbbbbbbb(42), "        42");
}

TEST(IntegerFields, VersionsAndLeadingCharacters)
{
    // Inversion gives 100 minus the value in two places, or 10000 minus it in four, cut to the
    // width. This is why 00 becomes 10 and 0000 becomes 1000.
    EXPECT_EQ(pelk::InvertVersion00("01"), "99");
    EXPECT_EQ(pelk::InvertVersion00("99"), "01");
    EXPECT_EQ(pelk::InvertVersion00("00"), "10");
    EXPECT_EQ(pelk::InvertVersion0000("0001"), "9999");
    EXPECT_EQ(pelk::InvertVersion0000("0000"), "1000");
    EXPECT_EQ(pelk::LeadingBlanksToZeros("  12"), "0012");
    EXPECT_EQ(pelk::LeadingBlanksToZeros("   "), "000");
    EXPECT_EQ(pelk::LeadingZerosToBlanks("000"), "   ");
    EXPECT_EQ(pelk::LeadingZerosToBlanks("0102"), " 102");
    // The last nine characters are split 3-2-4 with dashes. Shorter input leaves the later parts
    // short or empty, but both dashes are always written.
    EXPECT_EQ(pelk::FormatAsSSN("123456789"), "123-45-6789");
    EXPECT_EQ(pelk::FormatAsSSN("99123456789"), "123-45-6789");
    EXPECT_EQ(pelk::FormatAsSSN("1234"), "123-4-");
    EXPECT_EQ(pelk::FormatAsSSN(""), "--");
}

TEST(RealTexts, FixedPointWithWidthAndDecimals)
{
    struct Case {
        double x;
        int w;
        int d;
        const char* text;
    };
    // Width 0 means twelve and decimals -1 mean two, and a width past 20 gives 20 blanks. A width
    // too small for the number is exceeded rather than cut, up to 20 characters, as 1e25 shows.
    const Case cases[] = {
        {1.5, 0, -1, "        1.50"},
        {1.5, 25, 2, "                    "},
        {0.125, 0, 2, "        0.13"},   // an exact half goes away from zero
        {-0.125, 0, 2, "       -0.13"},
        {2.5, 1, 0, "3"},
        {-2.5, 1, 0, "-3"},
        {0.5, 1, 0, "1"},
        {9.5, 1, 0, "10"},               // the carry makes a new digit
        {-999.5, 1, 0, "-1000"},
        {0.375, 1, 2, "0.38"},
        {2.675, 1, 2, "2.67"},           // stored a hair below the half
        {1e25, 1, 2, "10000000000000000905"},
        {-1234.5, 8, 1, " -1234.5"},
        {0, 4, 0, "   0"},
        {-0.0, 6, 2, "  0.00"},          // a negative zero is not negative
        {-0.001, 6, 2, " -0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pelk::StrngReal(c.x, c.w, c.d), c.text);
    }
}

TEST(RealTexts, RoundingAgreesWithTheExactExpansion)
{
    // Fixed seeds keep the run repeatable, and reporting stops after five failures.
    std::mt19937_64 random(3);
    std::uniform_int_distribution<std::int64_t> thousandths(-99'999'999, 99'999'999);
    std::uniform_real_distribution<double> anything(-1e6, 1e6);
    int failures = 0;
    for (int i = 0; i < 4000 && failures < 5; ++i) {
        // Thousandths make exact and near ties at two decimals; halves of
        // powers of two make exact ties at every number of decimals.
        const double values[] = {static_cast<double>(thousandths(random)) / 1000.0, anything(random),
                                 std::ldexp(static_cast<double>(thousandths(random) | 1), -(i % 12) - 1)};
        for (double x : values) {
            for (int d = 0; d <= 6; ++d) {
                // StrngReal keeps at most 20 characters, so only that much of the exactFixed text
                // is compared.
                const std::string expected = zintu::test::exactFixed(x, d);
                if (pelk::StrngReal(x, 1, d) != std::string(expected.substr(0, 20))) {
                    ADD_FAILURE() << "x " << x << " d " << d << ": " << pelk::StrngReal(x, 1, d) << " vs " << expected;
                    ++failures;
                }
            }
        }
    }
}

// Doubles of every magnitude, subnormals included, and exact ties at the
// decimals asked for, with 0 to 30 decimals.
class EveryDouble {
public:
    explicit EveryDouble(std::uint64_t seed) : random_(seed) {}

    // Draws the four kinds in turn through kind_, so each fourth call gives the same kind. Only
    // the exact-tie kind uses d.
    double next(int d)
    {
        switch (kind_++ % 4) {
        case 0: {  // any finite bit pattern
            double x = 0;
            do {
                x = std::bit_cast<double>(random_());
            } while (!std::isfinite(x));
            return x;
        }
        case 1: {  // 1e-20 to 1e25
            // A mantissa in [0.5, 1) scaled by 2^-66 to 2^84 spans about 6.8e-21 to 1.9e25.
            const double mantissa = std::uniform_real_distribution<double>(0.5, 1)(random_);
            return sign() * std::ldexp(mantissa, std::uniform_int_distribution<int>(-66, 84)(random_));
        }
        case 2: {  // m * 2^-(d+1), m odd: exactly halfway at d decimals
            const int bits = std::uniform_int_distribution<int>(1, 53)(random_);
            // Taking the top bits and forcing the last one keeps m odd and within 53 bits, so it
            // converts exactly. An odd m over 2^(d+1) has d+1 decimal places ending in 5, which is
            // a tie at d places.
            const std::uint64_t m = (random_() >> (64 - bits)) | 1;
            return sign() * std::ldexp(static_cast<double>(m), -(d + 1));
        }
        default:  // cents and their neighbours
            // A whole number of cents below one billion, moved one double up or down, lands just
            // beside a two-decimal value.
            return std::nextafter(sign() * static_cast<double>(random_() % 100'000'000'000) / 100.0,
                                  random_() % 2 ? HUGE_VAL : -HUGE_VAL);
        }
    }

private:
    double sign() { return random_() % 2 ? -1.0 : 1.0; }
    std::mt19937_64 random_;
    // Counts calls to next and picks the kind from its remainder by four.
    unsigned kind_ = 0;
};

TEST(RealTexts, EveryFiniteDoubleGivesItsExactExpansionRounded)
{
    // Exact halves where a step of one unit in the last place is coarser
    // than the decimals asked for.
    EXPECT_EQ(pelk::StrngReal(-574952869071758.125, 0, 2), "-574952869071758.13");
    // Thirty decimals are asked for, but the text stops at 20 characters, which already shows
    // digits of the stored double beyond the literal.
    EXPECT_EQ(pelk::StrngReal(511307.52, 0, 30), "511307.5200000000186");
    EXPECT_EQ(pelk::StrngRealNormal(2.5, 1, 0), "3");

    EveryDouble doubles(20261214);
    std::mt19937_64 random(7);
    int failures = 0;
    for (int i = 0; i < 60000 && failures < 10; ++i) {
        // d goes up to 30, past the 20 shown characters, so the cut is covered as well.
        const int d = static_cast<int>(random() % 31);
        const double x = doubles.next(d);
        const std::string expected = zintu::test::exactFixed(x, d);
        const std::string shown = expected.substr(0, 20);
        const std::string text = pelk::StrngReal(x, 1, d);
        if (text != shown) {
            ADD_FAILURE() << "StrngReal(" << std::hexfloat << x << ", 1, " << d << ") gave " << text << ", exact "
                          << expected;
            ++failures;
            continue;
        }
        // Zero is skipped because the OrBlank form turns it into blanks.
        if (x != 0) {
            EXPECT_EQ(pelk::StrngRealOrBlank(x, 1, d), text);
        }
        if (expected.size() <= 14) {
            // Short enough that no cut applies: the grouped text is the same
            // number with its commas.
            std::string grouped = pelk::StrngRealCommas(x, 1, d);
            std::erase(grouped, ',');
            EXPECT_EQ(grouped, expected) << std::hexfloat << x << " d " << d;
        }
    }
}

TEST(Rounding, GivesTheNearestDoubleToTheExactlyRoundedDecimal)
{
    // Near 5.7e14 doubles are 0.125 apart, so the rounded decimal ...758.13 reads back as the same
    // double.
    EXPECT_EQ(pelk::RoundTo2Decimal(-574952869071758.125), -574952869071758.125);
    EXPECT_EQ(pelk::RoundTo2Decimal(1e25), 1e25) << "a text longer than 20 characters is read whole";

    // The expectation adds a bias that shrinks as d grows, rounds the exact expansion at d places,
    // and reads that text back with strtod. RoundToXDecimal must match it bit for bit.
    const auto biasFor = [](int d) {
        if (d >= 1 && d <= 4) return 0.00001;
        if (d >= 5 && d <= 7) return 0.0000001;
        if (d >= 8 && d <= 10) return 0.0000000001;
        return 0.000000000001;
    };
    EveryDouble doubles(99);
    std::mt19937_64 random(11);
    int failures = 0;
    for (int i = 0; i < 40000 && failures < 10; ++i) {
        const int d = static_cast<int>(random() % 13);
        const double x = doubles.next(d);
        const double expected = std::strtod(zintu::test::exactFixed(x + biasFor(d), d).c_str(), nullptr);
        const double rounded = pelk::RoundToXDecimal(static_cast<std::uint8_t>(d), x);
        if (rounded != expected) {
            ADD_FAILURE() << "RoundToXDecimal(" << d << ", " << std::hexfloat << x << ") gave " << rounded
                          << ", expected " << expected;
            ++failures;
        }
        // At two decimals the dedicated RoundTo2Decimal must give the same double as the general
        // one.
        if (d == 2) {
            EXPECT_EQ(pelk::RoundTo2Decimal(x), rounded);
        }
    }
}

TEST(RealTexts, NormalAndBlank)
{
    // The Normal form drops trailing zeros and then a bare point, and does not pad to the width.
    EXPECT_EQ(pelk::StrngRealNormal(1.5, 12, 2), "1.5");
    EXPECT_EQ(pelk::StrngRealNormal(2, 12, 2), "2");
    EXPECT_EQ(pelk::StrngRealNormal(100, 12, 0), "100");
    EXPECT_EQ(pelk::StrngRealNormal(0, 12, 2), "0");
    // For zero, OrBlank gives as many blanks as the width, at most 20, and an empty text for width
    // 0. Width 256 must throw.
    EXPECT_EQ(pelk::StrngRealOrBlank(0, 6, 2), "      ");
    EXPECT_EQ(pelk::StrngRealOrBlank(0, 30, 2), std::string(20, ' '));
    EXPECT_EQ(pelk::StrngRealOrBlank(0, 0, 2), "");
    EXPECT_EQ(pelk::StrngRealOrBlank(1.25, 6, 2), "  1.25");
    EXPECT_THROW(pelk::StrngRealOrBlank(0, 256, 2), pelk::Error);
}

TEST(RealTexts, CommasParensAndDollars)
{
    struct Case {
        double x;
        int w;
        int d;
        const char* commas;
        const char* parens;
        const char* dollars;
    };
    // Each row checks three forms of one grouped number. Parentheses replace the minus sign, and
    // the dollar sits just before the digits or sign and takes a place of the width. A value too
    // long for 20 characters shows as #.
    const Case cases[] = {
        {1234567.891, 0, 2, "        1,234,567.89", "        1,234,567.89", "       $1,234,567.89"},
        {-1234.5, 10, 2, " -1,234.50", "(1,234.50)", "$-1,234.50"},
        {-1234.5, 12, 2, "   -1,234.50", "  (1,234.50)", "  $-1,234.50"},
        {5, 8, 0, "       5", "       5", "      $5"},
        {1234, 8, -1, "1,234.00", "1,234.00", "$1,234.00"},
        {-5, 0, 2, "               -5.00", "              (5.00)", "              $-5.00"},
        {-0.001, 6, 2, " -0.00", "(0.00)", "$-0.00"},
        {0.125, 1, 2, "0.13", "0.13", "$0.13"},
        {5, 25, 2, "                    ", "                    ", "                    "},
        {1e18, 1, 0, "###################", "###################", "$###################"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commas);
        EXPECT_EQ(pelk::StrngRealCommas(c.x, c.w, c.d), c.commas);
        EXPECT_EQ(pelk::StrngRealCommasParens(c.x, c.w, c.d), c.parens);
        EXPECT_EQ(pelk::StrngRealCommasDollars(c.x, c.w, c.d), c.dollars);
        // commasText is expected to give the same grouped text without its padding blanks.
        std::string bare = c.commas;
        std::erase(bare, ' ');
        EXPECT_EQ(pelk::commasText(c.x, c.w, c.d), bare);
    }
    EXPECT_EQ(pelk::commasText(-1234.5, 12, 2), "-1,234.50");
    // At no decimals 1234567.891 rounds up to 1,234,568.
    EXPECT_EQ(pelk::commasText(1234567.891, 20, 0), "1,234,568");
    EXPECT_EQ(pelk::StrngRealNormalCommas(1234.5, 0, 2), "1,234.5");
    EXPECT_EQ(pelk::StrngRealNormalCommas(1000, 0, 2), "1,000");
    EXPECT_THROW(pelk::StrngRealCommas(1, 256, 2), pelk::Error);
    EXPECT_THROW(pelk::StrngRealCommas(1, 10, 256), pelk::Error);
}

TEST(RealTexts, ApplyCommasGroupsWhateverItIsGiven)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Short texts are grouped by threes from the right whatever their characters. The 19- and
    // 20-digit rows turn into # as long as the input, while the 18-digit rows are grouped and then
    // cut to 20.
    const Case cases[] = {
        {"1234", "1,234"},
        {"123", "123"},
        {"", ""},
        {"1234567", "1,234,567"},
        {"-123456", "-123,456"},
        {"abcd", "a,bcd"},
        {"1234567890123456789", "###################"},
        {"12345678901234567890", "####################"},
        {"123456789012345678", "123,456,789,012,345,"},  // cut to 20
        {"-123456789012345678", "-123,456,789,012,345"},  // the longest grouping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(pelk::ApplyCommas(c.in), c.out);
    }
}

TEST(NumberTexts, TextsOfAnyLengthAreCutNotOverrun)
{
    // Thousand-character inputs show where each reader stops: IntVal and ByteVal after four
    // characters, WordVal after six, and LongintVal and RealVal after 20.
    const std::string digits(1000, '1');
    const std::string blanks = std::string(500, ' ') + "7" + std::string(500, ' ');
    EXPECT_EQ(pelk::ApplyCommas(digits), std::string(20, '#'));
    EXPECT_EQ(pelk::IntVal(digits), 1111);
    EXPECT_EQ(pelk::WordVal(digits), 111111 & 0xFFFF);
    EXPECT_EQ(pelk::ByteVal(digits), 1111 & 0xFF);
    EXPECT_EQ(pelk::LongintVal(digits), 0) << "20 digits are past 32 bits";
    EXPECT_DOUBLE_EQ(pelk::RealVal(digits), 11111111111111111111.0);
    EXPECT_EQ(pelk::LongintVal(blanks), 0) << "the 7 lies past the first 20 characters";
}

TEST(RealTexts, ImpliedDecimalsAndMasks)
{
    // The value is written in hundredths, zero-filled to ten places with the sign inside the
    // zeros. When the hundredths take more than ten digits, as 12345678950 does, ten X are written
    // instead.
    EXPECT_EQ(pelk::ImplyDecimal10(12.34), "0000001234");
    EXPECT_EQ(pelk::ImplyDecimal10(-12.34), "00000-1234");
    EXPECT_EQ(pelk::ImplyDecimal10(0), "0000000000");
    EXPECT_EQ(pelk::ImplyDecimal10(123456789.5), "XXXXXXXXXX");
    // The mask is width characters long with the point d places from the end, counting the point
    // itself: 8 and 2 give six marks, a point and one mark. Width 0 and d -1 fall back to 12 and
    // 2, and widths past 20 are cut to 20.
    EXPECT_EQ(pelk::StrngMask('#', 8, 2), "######.#");
    EXPECT_EQ(pelk::StrngMask('9', 3, 0), "999");
    EXPECT_EQ(pelk::StrngMask('#', 0, -1), "##########.#");
    EXPECT_EQ(pelk::StrngMask('#', 30, 0), std::string(20, '#'));
    EXPECT_EQ(pelk::StrngMaskCommas('#', 8, 2), "###,###.#");
    EXPECT_EQ(pelk::StrngMaskCommas('#', 4, 0), "#,###");
    EXPECT_THROW(pelk::StrngMask('#', 300, 2), pelk::Error);
}

TEST(RealTexts, FormatMasks)
{
    // The expected fields record how a mask is split into Prefix, Suffix and the Width, Decimals
    // and Commas read between them. A second point ends the numeric part, as the .# suffix shows.
    pelk::FormatMaskDescription m;
    pelk::AnalyzeFormatMask("$#,###.## CR", m);
    EXPECT_EQ(m.Width, 8);
    EXPECT_EQ(m.Decimals, 2);
    EXPECT_TRUE(m.Commas);
    EXPECT_EQ(m.Prefix.view(), "$#");
    EXPECT_EQ(m.Suffix.view(), " CR");

    pelk::AnalyzeFormatMask("###.#.#", m);
    EXPECT_EQ(m.Width, 5);
    EXPECT_EQ(m.Decimals, 1);
    EXPECT_FALSE(m.Commas);
    EXPECT_EQ(m.Prefix.view(), "");
    EXPECT_EQ(m.Suffix.view(), ".#");

    pelk::AnalyzeFormatMask("DM .##,-", m);
    EXPECT_EQ(m.Width, 3);
    EXPECT_EQ(m.Decimals, 2);
    EXPECT_EQ(m.Prefix.view(), "DM .");
    EXPECT_EQ(m.Suffix.view(), ",-");

    // The number is padded to the mask width between prefix and suffix and rounded to the mask
    // decimals, so 12.25 at one decimal shows 12.3.
    EXPECT_EQ(pelk::StrngRealFormatMask("$#,###.## CR", 1234.5), "$1,234.50 CR");
    EXPECT_EQ(pelk::StrngRealFormatMask("$#,###.## CR", 5), "$    5.00 CR");
    EXPECT_EQ(pelk::StrngRealFormatMask("###.#", 12.25), " 12.3");
}

TEST(Rounding, BiasThenFormatThenRead)
{
    // Unlike StrngReal, which writes 2.675 as 2.67, rounding here goes up for values stored just
    // below a half. -0.125 + 0.00001 is -0.12499, which rounds to -0.12.
    EXPECT_DOUBLE_EQ(pelk::RoundTo2Decimal(2.675), 2.68);
    EXPECT_DOUBLE_EQ(pelk::RoundTo2Decimal(2.665), 2.67);
    EXPECT_DOUBLE_EQ(pelk::RoundTo2Decimal(-0.125), -0.12);
    EXPECT_DOUBLE_EQ(pelk::RoundTo1Decimal(0.25), 0.3);
    EXPECT_DOUBLE_EQ(pelk::RoundTo4Decimal(1.23455), 1.2346);
    EXPECT_DOUBLE_EQ(pelk::RoundToXDecimal(0, 2.5), 3);
    EXPECT_DOUBLE_EQ(pelk::RoundToXDecimal(3, 1.0005), 1.001);
    EXPECT_DOUBLE_EQ(pelk::RoundToXDecimal(6, 0.0000005), 0.000001);
}

TEST(SmallNumerics, MinMaxIncrementPower)
{
    EXPECT_EQ(pelk::MaxIntOf(3, -4), 3);
    EXPECT_EQ(pelk::MaxLongIntOf(-3, -4), -3);
    EXPECT_EQ(pelk::MinIntOf(3, -4), -4);
    EXPECT_EQ(pelk::MinLongIntOf(3, 4), 3);
    EXPECT_EQ(pelk::SmallerInt(3, 4), 3);
    EXPECT_DOUBLE_EQ(pelk::MaxRealOf(1.5, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(pelk::MinRealOf(1.5, 2.5), 1.5);

    std::int32_t n = 41;
    // Increment returns the value before the step and raises n by one. At the int32 maximum it
    // must throw an Overflow error instead.
    EXPECT_EQ(pelk::Increment(n), 41);
    EXPECT_EQ(n, 42);
    n = 2147483647;
    try {
        pelk::Increment(n);
        ADD_FAILURE() << "no overflow raised";
    } catch (const pelk::Error& e) {
        EXPECT_EQ(e.kind(), pelk::ErrorKind::Overflow);
    }

    // A zero base gives 0 and a zero exponent gives 1. Other results are only checked as near, and
    // a negative base must throw.
    EXPECT_DOUBLE_EQ(pelk::Power(0, 5), 0);
    EXPECT_DOUBLE_EQ(pelk::Power(7, 0), 1);
    EXPECT_NEAR(pelk::Power(10, 2), 100, 1e-9);
    EXPECT_NEAR(pelk::Power(2, -1), 0.5, 1e-12);
    EXPECT_THROW(pelk::Power(-2, 2), pelk::Error);
}

TEST(SmallNumerics, RationalizeFraction)
{
    std::int32_t num = -1;
    std::int32_t den = -1;
    // For 0.333 these arguments give 1/3, and the same call with a last argument of 0 gives 0/1.
    pelk::RationalizeFraction(num, den, 2, 10, 10, 0.333, 1);
    EXPECT_EQ(num, 1);
    EXPECT_EQ(den, 3);
    pelk::RationalizeFraction(num, den, 2, 10, 10, 0.333, 0);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(den, 1);
    pelk::RationalizeFraction(num, den, 3, 20, 20, -0.75, 1);  // the sign is not carried
    EXPECT_EQ(num, 3);
    EXPECT_EQ(den, 4);
}

// The texts may not follow the process locale. A German numeric locale would
// turn points into commas in printf-style formatting.
void expectLocaleFreeTexts()
{
    // Each expected text uses a point for decimals and commas for grouping, the same as the
    // earlier tests under the default locale.
    EXPECT_EQ(pelk::StrngReal(1234.5, 0, 2), "     1234.50");
    EXPECT_EQ(pelk::StrngRealCommas(1234567.891, 1, 2), "1,234,567.89");
    EXPECT_DOUBLE_EQ(pelk::RealVal("1234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(pelk::RealVal("1,234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(pelk::RoundTo2Decimal(2.675), 2.68);
    EXPECT_EQ(pelk::StrngRealFormatMask("$#,###.## CR", 1234.5), "$1,234.50 CR");
}

// Facet that makes std::locale use a comma as the decimal point, a point between groups, and
// groups of three.
struct GermanPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(LocaleIndependence, SameTextsUnderAGermanCppLocale)
{
    // The previous global locale is put back after the checks, so later tests see it again;
    // failing EXPECTs do not skip the restore.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GermanPunctuation));
    expectLocaleFreeTexts();
    std::locale::global(previous);
}

TEST(LocaleIndependence, SameTextsUnderTheGermanSystemLocale)
{
    // setlocale only accepts names installed on the system, so several spellings are tried in
    // turn.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"};
    const char* found = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            found = name;
            break;
        }
    }
    if (found == nullptr) GTEST_SKIP() << "no German locale installed (scripts/setup.sh generates de_DE.UTF-8)";
    // Proof that the locale took hold: printf-style formatting now writes commas.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ("2,5", probe);
    // The C++ global locale is switched to the same name as well, so the checks run under both.
    const std::locale previous = std::locale::global(std::locale(found));
    expectLocaleFreeTexts();
    std::locale::global(previous);
    // Returns the C locale to "C" so later tests format with points again.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
