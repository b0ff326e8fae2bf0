// The interchange line format: splitting a line into values, the line reader
// (window, line ends, lines across its buffer), and the block codecs' values
// in both directions.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interchange_fixture.h"
#include "zintu/operations/interchange_codec.h"
#include "zintu/operations/interchange_format.h"

namespace zintu::operations {
namespace {

using testing::ScratchDirectory;

// Prefixes q: for quoted and b: for bare values, so that one string comparison checks both the
// kind and the text.
std::vector<std::string> shown(const std::vector<LineValue>& values)
{
    std::vector<std::string> out;
    for (const LineValue& value : values) out.push_back((value.quoted ? "q:" : "b:") + std::string(value.text));
    return out;
}

TEST(InterchangeLine, SplitsValuesAndRefusesWhatIsNotTheFormat)
{
    struct Case {
        const char* line;
        LineShape shape;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {R"("Task","P1","")", LineShape::Values, {"q:Task", "q:P1", "q:"}},
        {R"("Proj",55.00,-7.5,.5,30)", LineShape::Values, {"q:Proj", "b:55.00", "b:-7.5", "b:.5", "b:30"}},
        {R"(  "Proj",  "a b" ,"x")", LineShape::Malformed, {}},  // a blank after a closing quote is inside nothing
        {R"(  "Proj",  "a b","x")", LineShape::Values, {"q:Proj", "q:a b", "q:x"}},
        {R"("A",",lead","b,c")", LineShape::Values, {"q:A", "q:,lead", "q:b,c"}},
        {R"("A","~tilde~")", LineShape::Values, {"q:A", "q:~tilde~"}},
        {"", LineShape::Malformed, {}},
        {R"("A",,"b")", LineShape::Malformed, {}},
        {R"("A",)", LineShape::Malformed, {}},
        {R"("A",x)", LineShape::Malformed, {}},
        {R"("A","in"side")", LineShape::Malformed, {}},
        // A bare value runs to the next comma, whatever it holds.
        {R"("A",12"3)", LineShape::Values, {"q:A", "b:12\"3"}},
        {R"("A",1"2,"b")", LineShape::Values, {"q:A", "b:1\"2", "q:b"}},
        {R"("A","never closed)", LineShape::CutShort, {}},
        {R"("A",")", LineShape::CutShort, {}},
        {R"(")", LineShape::CutShort, {}},
        {"\"A\",\"tab\there\"", LineShape::Values, {"q:A", "q:tab\there"}},
    };
    // One vector is reused for every case; its content is checked only after a Values result.
    std::vector<LineValue> values;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitLine(c.line, values), c.shape);
        if (c.shape == LineShape::Values) {
            EXPECT_EQ(shown(values), c.values);
        }
    }
}

// Writes the content to a file and reads it back through LineReader on a raw descriptor, copying
// each line with its counted() length; lastEnded receives ended() for the last line read.
std::vector<std::pair<std::string, std::size_t>> readLines(const std::string& content, bool* lastEnded = nullptr)
{
    ScratchDirectory scratch;
    testing::writeWhole(scratch.file("f"), content);
    const int fd = ::open(scratch.file("f").c_str(), O_RDONLY);
    LineReader reader(fd);
    std::vector<std::pair<std::string, std::size_t>> lines;
    std::string_view line;
    while (reader.next(line)) {
        lines.emplace_back(std::string(line), reader.counted());
        if (lastEnded) *lastEnded = reader.ended();
    }
    ::close(fd);
    return lines;
}

TEST(InterchangeLine, ReaderDropsCrBeforeLfAndKeepsTheWindow)
{
    using Lines = std::vector<std::pair<std::string, std::size_t>>;
    // counted() is the kept length: the CR before LF is dropped, so "a" with CR LF counts 3.
    EXPECT_EQ(readLines("\"a\"\r\n\"b\"\n\"c\""), (Lines{{"\"a\"", 3}, {"\"b\"", 3}, {"\"c\"", 3}}));
    EXPECT_EQ(readLines(""), Lines{});
    EXPECT_EQ(readLines("\r\n\n"), (Lines{{"", 0}, {"", 0}}));
    // A CR elsewhere is data.
    EXPECT_EQ(readLines("a\rb\r\n"), (Lines{{"a\rb", 3}}));

    const std::string window(lineWindow, 'x');
    // A line longer than lineWindow is cut to the window and counts lineWindow, yet the reader
    // still finds the following line whole, as the "yz" case shows.
    EXPECT_EQ(readLines(window + "\r\nnext\r\n"), (Lines{{window, lineWindow}, {"next", 4}}));
    EXPECT_EQ(readLines(window + "yz\r\nnext\r\n"), (Lines{{window, lineWindow}, {"next", 4}}));

    // ended() tells whether the last line had a line end: false without the final CR LF, true with
    // it.
    bool ended = true;
    readLines("\"a\"\r\n\"b\"", &ended);
    EXPECT_FALSE(ended);
    readLines("\"a\"\r\n\"b\"\r\n", &ended);
    EXPECT_TRUE(ended);
}

TEST(InterchangeLine, ReaderTakesLinesAcrossItsBuffer)
{
    // Lines of every length around the reader's 1 MiB buffer, some longer than the window.
    std::string content;
    std::vector<std::string> expected;
    std::size_t length = 1;
    // 3u << 20 is 3 MiB, several buffers. Lengths follow length * 7 % 5003 + 1: 1, 8, 57, 400,
    // 2801, 4599, …, always between 1 and 5003.
    while (content.size() < (3u << 20)) {
        std::string line(length, static_cast<char>('a' + length % 26));
        // Odd lengths end in CR LF and even ones in LF, so both endings fall across buffer edges.
        content += line + (length % 2 ? "\r\n" : "\n");
        if (line.size() > lineWindow) line.resize(lineWindow);
        expected.push_back(line);
        length = length * 7 % 5003 + 1;
    }
    const auto lines = readLines(content);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].first, expected[i]) << "line " << i;
        ASSERT_EQ(lines[i].second, expected[i].size());
    }
}

TEST(InterchangeCodec, WritesEachKindAsTheFormatSays)
{
    std::string header;
    // A header line is the quoted block name followed by each field name, ended by CR LF.
    appendHeaderLine(ActTypeCodec::block, header);
    EXPECT_EQ(header, "\"ActType\",\"ActTypeID\",\"Description\",\"ColorCode\",\"SortOrder\"\r\n");

    storage::TTaskRec task{};
    task.ProjID = "P1      ";
    task.TaskID = "00000001";
    task.Description = "Say \"hi\"   ";
    task.BillingRate = 55;
    task.TotalHours = 12.5;
    std::string line;
    TaskCodec::appendRow(task, line);
    // Trailing blanks of fixed-width text are dropped, a double quote is written as ~, BillingRate
    // has two decimals and TotalHours four.
    EXPECT_EQ(line, "\"Task\",\"P1\",\"00000001\",\"Say ~hi~\",\"\",\"\",\"\",55.00,\"\",\"\",\"\",\"\",12.5000\r\n");

    storage::TActTypeRec type{};
    type.ActTypeID = "DESIGN";
    type.ColorCode = 255;
    line.clear();
    ActTypeCodec::appendRow(type, line);
    EXPECT_EQ(line, "\"ActType\",\"DESIGN\",\"\",255.000000,\"\"\r\n");

    storage::TProjRec project{};
    project.PaymentDays = 30;
    project.BillingRate = -0.125;
    line.clear();
    ProjCodec::appendRow(project, line);
    // A half rounds away from zero: -0.125 is written -0.13; PaymentDays is written as an integer.
    EXPECT_EQ(line, "\"Proj\",\"\",\"\",\"\",\"\",-0.13,\"\",30,\"\",\"\",\"\",\"\",\"\",\"\",0.0000,0.0000\r\n");
}

TEST(InterchangeCodec, ReadsEachKindBackAndRefusesTheWrongKind)
{
    storage::TTaskRec task{};
    struct Case {
        const char* field;
        LineValue value;
        bool taken;
        const char* expected;  // the field's content after
    };
    // DueDate is padded with blanks to its width of 8, while Description is kept as given.
    const Case cases[] = {
        {"DueDate", {"2026123", true}, true, "2026123 "},            // padded to 8
        {"Description", {"Say ~hi~", true}, true, "Say \"hi\""},     // not padded
        {"Description", {std::string_view("x", 1), true}, true, "x"},
        // A key cut to its width would name another row; any other text is cut.
        {"ProjID", {"P1234567890", true}, false, ""},
        {"ProjID", {"P1234567  ", true}, true, "P1234567"},
        {"Description", {"Forty-one characters, one past the width!", true}, true,
         "Forty-one characters, one past the width"},
        {"Description", {"55", false}, false, ""},
        {"BillingRate", {"55.00", false}, true, "55"},
        {"BillingRate", {"-7.5", false}, true, "-7.5"},
        {"BillingRate", {"55.00", true}, false, ""},
        {"BillingRate", {"5-5", false}, false, ""},
        {"BillingRate", {".", false}, false, ""},
        // A number is taken only when it is read as written.
        {"BillingRate", {"12345678901234567.00", false}, true, "12345678901234567"},
        {"BillingRate", {"123456789012345678901234567890", false}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + std::string(c.value.text));
        // Reset before each case so a refused value cannot hide behind an earlier case's content.
        task = {};
        const int field = blockFieldIndex(TaskCodec::block, c.field);
        ASSERT_GE(field, 0);
        EXPECT_EQ(TaskCodec::decode(static_cast<std::size_t>(field), c.value, task), c.taken);
        if (!c.taken) continue;
        if (std::string_view(c.field) == "BillingRate")
            EXPECT_DOUBLE_EQ(task.BillingRate, std::stod(c.expected));
        else if (std::string_view(c.field) == "DueDate")
            EXPECT_EQ(task.DueDate.view(), c.expected);
        else if (std::string_view(c.field) == "Description")
            EXPECT_EQ(task.Description.view(), c.expected);
        else
            EXPECT_EQ(task.ProjID.view(), c.expected);
    }

    storage::TProjRec project{};
    const int days = blockFieldIndex(ProjCodec::block, "PaymentDays");
    // PaymentDays takes whole numbers in the 32-bit signed range only: -2147483648 is taken, while
    // 2147483648, -2147483649 and 30.5 are refused.
    EXPECT_TRUE(ProjCodec::decode(static_cast<std::size_t>(days), {"30", false}, project));
    EXPECT_EQ(project.PaymentDays, 30);
    EXPECT_FALSE(ProjCodec::decode(static_cast<std::size_t>(days), {"30.5", false}, project));
    EXPECT_TRUE(ProjCodec::decode(static_cast<std::size_t>(days), {"-2147483648", false}, project));
    EXPECT_EQ(project.PaymentDays, INT32_MIN);
    EXPECT_FALSE(ProjCodec::decode(static_cast<std::size_t>(days), {"2147483648", false}, project));
    EXPECT_FALSE(ProjCodec::decode(static_cast<std::size_t>(days), {"-2147483649", false}, project));

    // Times and hours are "HHMM" or blank.
    storage::TActionRec action{};
    struct Time {
        const char* field;
        const char* value;
        bool taken;
    };
    // A time is four digits or blanks of any width, "" included; 2404 is taken but 0960, a short
    // "800" and separators are refused.
    const Time times[] = {
        {"StartTime", "0800", true},  {"StopTime", "2404", true},    {"TotalHours", "0230", true},
        {"HoursBilled", "0000", true}, {"StopTime", "-1", false},     {"StopTime", "0960", false},
        {"StartTime", "800", false},  {"TotalHours", "", true},      {"HoursBilled", "1:30", false},
        {"StartTime", "    ", true},  {"StopTime", "  ", true},      {"HoursBilled", " 800", false},
        {"StopTime", "....", false},  {"TotalHours", "08 0", false},
    };
    for (const Time& t : times) {
        SCOPED_TRACE(std::string(t.field) + " <- " + t.value);
        const int field = blockFieldIndex(ActionCodec::block, t.field);
        ASSERT_GE(field, 0);
        EXPECT_EQ(ActionCodec::decode(static_cast<std::size_t>(field), {t.value, true}, action), t.taken);
    }
}

TEST(InterchangeCodec, BlockFieldsAreMatchedExactly)
{
    // Field names match exactly, with no case folding or trimming; ActTypeID is field 11 of the
    // Action block.
    EXPECT_EQ(blockFieldIndex(ActionCodec::block, "ActTypeID"), 11);
    EXPECT_EQ(blockFieldIndex(ActionCodec::block, "acttypeid"), -1);
    EXPECT_EQ(blockFieldIndex(ActionCodec::block, "ActTypeID "), -1);
    EXPECT_EQ(blockFieldIndex(ActionCodec::block, "ProjID\" OR 1=1"), -1);
}

}  // namespace
}  // namespace zintu::operations
