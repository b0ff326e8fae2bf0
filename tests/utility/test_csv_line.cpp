/*
 * Checks the comma-separated line parser in two ways. ParseBigLine takes a line as four
 * 255-character pieces and ParseLine takes it as one piece, and both put the fields into a text
 * ring that fieldsOf copies into a vector for comparison. Table cases fix the format's edge rules.
 * The limits test covers piece and member lengths and shows that parsing appends to the ring. The
 * scrub, dress and pipe checks cover the export helpers. Two seeded random tests check that every
 * line finishes parsing and that dressed values read back as their scrubbed selves.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pelk/csv_line.h"
#include "pelk/rings.h"

namespace {

using Fields = std::vector<std::string>;

// Walks the ring's members in ring order and copies each payload out as a std::string, so ring
// contents can be compared with EXPECT_EQ against a plain vector.
Fields fieldsOf(const pelk::TTextRingNode* ring)
{
    Fields out;
    for (const auto& node : pelk::members(ring)) out.push_back(node.payload.str());
    return out;
}

// Reads a line as the programs do: up to 1020 characters in four pieces.
Fields parseBig(const std::string& line)
{
    // Piece k is the 255 characters starting at k*255, or empty when the line ends before it. For
    // example, a 600-character line gives pieces of 255, 255, 90 and 0 characters, and anything
    // past 1020 is dropped.
    auto piece = [&](std::size_t k) { return line.size() > k * 255 ? line.substr(k * 255, 255) : std::string(); };
    // Each call starts from a fresh base ring, so fields from earlier calls never show up in the
    // result.
    pelk::TextRing ring = pelk::TheBaseTextRing();
    pelk::ParseBigLine(piece(0), piece(1), piece(2), piece(3), ring);
    return fieldsOf(ring);
}

// Hands the whole line over as a single piece; PiecesAndLimits shows that ParseLine reads only its
// first 255 characters.
Fields parseOne(const std::string& line)
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    pelk::ParseLine(line, ring);
    return fieldsOf(ring);
}

TEST(CsvLine, ParsesTheFormat)
{
    const std::string value240(240, 'v');
    struct Case {
        const char* name;
        std::string line;
        Fields expected;
    };
    // A comma after the last field adds no empty field, and a last quoted field without its
    // closing quote loses its last character. The straddling line is 1+247+3+240+3 = 494
    // characters, so its second value runs from character 251 across the 255 boundary and only
    // parseBig sees it.
    const Case cases[] = {
        {"empty line", "", {}},
        {"quoted fields", R"("Cust","CustID","Description")", {"Cust", "CustID", "Description"}},
        {"empty quoted values", R"("","")", {"", ""}},
        {"comma after the last field", R"("a",)", {"a"}},
        {"blank before a field", R"("a", "b")", {"a", "b"}},
        {"blanks inside quotes stay", R"(" a ")", {" a "}},
        {"bare numbers", R"(12,-3.5,"x")", {"12", "-3.5", "x"}},
        {"last bare field keeps trailing blanks", "7  ", {"7  "}},
        {"bare field before another keeps its blanks", "7 ,8", {"7 ", "8"}},
        {"value beginning with a comma", R"(",x","y")", {",x", "y"}},
        {"value of one comma", R"(",","y")", {",", "y"}},
        {"last value of one comma", R"(",")", {","}},
        {"last quoted field loses its last character", R"("abc)", {"ab"}},
        {"a lone quote", "\"", {""}},
        {"quote and comma at the end", "\",", {","}},
        {"a quote inside a value", R"("a"b","c")", {"a\"b", "c"}},
        {"value straddling pieces 1 and 2",
         "\"" + std::string(247, 'p') + "\",\"" + value240 + "\",1",
         {std::string(247, 'p'), value240, "1"}},
        {"bytes of any value", "\"\xe9\t\x01\",\"\r\"", {"\xe9\t\x01", "\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseBig(c.line), c.expected);
        // ParseLine reads only one piece, so only lines that fit in 255 characters are also
        // checked against it.
        if (c.line.size() <= 255) {
            EXPECT_EQ(parseOne(c.line), c.expected);
        }
    }
}

TEST(CsvLine, ValuesBeginningWithSeveralCommasComeBackWhole)
{
    struct Case {
        std::string line;
        Fields expected;
    };
    // A quoted value that opens with a run of commas must not be split at those commas; each case
    // keeps them as part of the value.
    const Case cases[] = {
        {R"(",,x")", {",,x"}},
        {R"(",,,x","y")", {",,,x", "y"}},
        {R"(",,","")", {",,", ""}},
        {R"(1,",,a,b",2)", {"1", ",,a,b", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseBig(c.line), c.expected);
    }
}

TEST(CsvLine, FieldsOutsideTheFormatAreTakenUpToTheNextComma)
{
    struct Case {
        std::string line;
        Fields expected;
    };
    // Anything not starting with a quote is a bare field up to the next comma. Nothing between two
    // commas is an empty field, a lone comma gives one empty field, and three blanks come back as
    // one blank.
    const Case cases[] = {
        {"1,,2", {"1", "", "2"}},
        {"+5,abc,\"q\"", {"+5", "abc", "q"}},
        {"\"a\", ", {"a", " "}},
        {"name", {"name"}},
        {",", {""}},
        {"   ", {" "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseBig(c.line), c.expected);
    }
}

TEST(CsvLine, PiecesAndLimits)
{
    // One ring is reused through the steps below, which shows that results pile up until
    // EmptyTextRings is called.
    pelk::TextRing ring = pelk::TheBaseTextRing();
    // An empty first piece ends the parse whatever follows.
    pelk::ParseBigLine("", "\"a\"", "", "", ring);
    EXPECT_EQ(pelk::CountInTextRing(ring), 0);

    // Each piece counts only its first 255 characters.
    pelk::ParseBigLine("1,", std::string(255, '2') + "IGNORED", ",3", "", ring);
    // The second piece's characters past 255 are ignored, so its 255 twos form one field between
    // the fields from the first and third pieces.
    EXPECT_EQ(fieldsOf(ring), (Fields{"1", std::string(255, '2'), "3"}));

    // The parser appends; the caller empties between lines.
    pelk::ParseLine("4", ring);
    // Three fields left from the previous call plus the one from this call make four.
    EXPECT_EQ(pelk::CountInTextRing(ring), 4);
    pelk::EmptyTextRings(ring);

    // A value past the window's limit is read whole and cut to a member's 255.
    const std::string value(300, 'w');
    // The 300-character quoted value spans the first two pieces. It is read in full so the next
    // field still starts in the right place, then stored as 255 characters.
    EXPECT_EQ(parseBig("\"" + value + "\",\"z\""), (Fields{std::string(255, 'w'), "z"}));
    // A 260-character bare field is likewise read up to its comma and cut to 255.
    const std::string bare(260, '9');
    EXPECT_EQ(parseBig(bare + ",1"), (Fields{std::string(255, '9'), "1"}));

    // ParseLine reads one piece only.
    EXPECT_EQ(parseOne(std::string(255, '1') + ",2"), (Fields{std::string(255, '1')}));
}

TEST(CsvLine, ScrubDressAndPipes)
{
    // Export scrubbing swaps double quotes for tildes and import scrubbing swaps them back; the
    // 300-quote case shows the export result is also capped at 255.
    EXPECT_EQ(pelk::ScrubForExport("say \"hi\""), "say ~hi~");
    EXPECT_EQ(pelk::ScrubForImport("say ~hi~"), "say \"hi\"");
    EXPECT_EQ(pelk::ScrubForExport(std::string(300, '"')), std::string(255, '~'));
    // Dressing scrubs the value and wraps it in quotes within 255 characters. At 254 characters
    // the closing quote no longer fits, and at 255 the value's last character is dropped as well.
    EXPECT_EQ(pelk::DressForExport("a\"b"), "\"a~b\"");
    EXPECT_EQ(pelk::DressForExport(""), "\"\"");
    EXPECT_EQ(pelk::DressForExport(std::string(254, 'x')), "\"" + std::string(254, 'x'));
    EXPECT_EQ(pelk::DressForExport(std::string(255, 'x')), "\"" + std::string(254, 'x'));

    EXPECT_EQ(pelk::SubstituteCRLFForPipes("Line one|Line two"), "Line one\r\nLine two");
    EXPECT_EQ(pelk::SubstituteCRLFForPipes("||"), "\r\n\r\n");
    // Each pipe becomes a CR LF pair, so 140 letters and 60 pipes grow to 260 characters. Cutting
    // that to 255 keeps 57 pairs and a lone CR at the end.
    const std::string grown = pelk::SubstituteCRLFForPipes(std::string(140, 'a') + std::string(60, '|'));
    EXPECT_EQ(grown.size(), 255u);
    EXPECT_EQ(grown.substr(140, 4), "\r\n\r\n");
    EXPECT_EQ(grown.back(), '\r');
}

// Fills each of the length characters with any byte value, or, when an alphabet is given, with one
// of its characters picked by index.
std::string randomBytes(std::mt19937& random, std::size_t length, std::string_view alphabet = {})
{
    std::string s(length, '\0');
    for (char& c : s)
        c = alphabet.empty() ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    return s;
}

TEST(CsvLineProperty, EveryLineEnds)
{
    std::mt19937 random(1);
    // Bytes that steer the parser most, mixed in heavily.
    const std::string_view steering = "\",  -1a\"\",,";
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 1020, the most four pieces can hold. Odd rounds use raw bytes and
        // even rounds use the steering characters, which are heavy in quotes, commas and blanks.
        const std::size_t length = random() % 1021;
        const std::string line =
            round % 2 ? randomBytes(random, length) : randomBytes(random, length, steering);
        // Getting back from parseBig is itself part of the check, since a parse that never ended
        // would hang the test here.
        const Fields fields = parseBig(line);
        // Every member stands for at least one character of the line.
        EXPECT_LE(fields.size(), line.size());
    }
}

TEST(CsvLineProperty, DressedValuesParseBackToThemselves)
{
    std::mt19937 random(2);
    // Every byte except the double quote goes in, plus extra commas, blanks and a tilde, so
    // generated values never hold a quote of their own.
    std::string alphabet;
    for (int b = 0; b < 256; ++b)
        if (b != '"') alphabet += static_cast<char>(b);
    alphabet += ",,,,    ~";  // commas and blanks where they matter most
    for (int round = 0; round < 5000; ++round) {
        // A line of dressed values and bare numbers that fits in 1020 characters.
        Fields values;
        std::string line;
        for (;;) {
            std::string value;
            // Three in four values are quoted. These are under 253 characters, sometimes led by
            // one to four commas, and cut to 252, so with both quotes they stay within 254. Bare
            // values are 1 to 12 digits, dots and minus signs.
            bool quoted = random() % 4 != 0;
            if (quoted) {
                value = randomBytes(random, random() % 253, alphabet);
                if (random() % 5 == 0) value.insert(0, std::string(1 + random() % 4, ','));
                value = value.substr(0, 252);
            } else {
                value = randomBytes(random, 1 + random() % 12, "0123456789.-");
            }
            const std::string written = quoted ? pelk::DressForExport(value) : value;
            // Stops at the first value that would push the line and its separating comma past
            // 1020, so every generated line fits the four pieces.
            if (line.size() + written.size() + 1 > 1020) break;
            if (!line.empty()) line += ',';
            line += written;
            // A quoted value is expected back as its scrubbed form, since that is what dressing
            // writes.
            values.push_back(quoted ? pelk::ScrubForExport(value) : value);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(parseBig(line), values);
        // One value alone on its line, up to the last field's limit.
        const std::string single = randomBytes(random, random() % 254, alphabet);
        ASSERT_EQ(parseBig(pelk::DressForExport(single)), Fields{pelk::ScrubForExport(single)});
        // Read back through the import scrub, a value free of "~" is itself again.
        std::string plain = single;
        // Tildes are replaced so that the only tildes the import scrub sees are those the export
        // scrub made from quotes, and the round trip returns the exact text.
        for (char& c : plain)
            if (c == '~') c = '-';
        ASSERT_EQ(pelk::ScrubForImport(parseBig(pelk::DressForExport(plain)).at(0)), plain);
    }
}

}  // namespace
