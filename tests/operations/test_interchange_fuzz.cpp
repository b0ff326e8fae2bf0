// The reader over random and mutated files: no crash, no hang, every line
// within the window, and nothing inserted from a line that is not a row.
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interchange_fixture.h"
#include "pelk/csv_line.h"
#include "pelk/strings.h"
#include "zintu/operations/interchange.h"

namespace zintu::operations {
namespace {

using testing::Office;
using testing::ScratchDirectory;
using testing::writeWhole;

// Bytes the format gives meaning to, more often than the others.
char fuzzByte(std::mt19937& random)
{
    // Two draws in three take one of these 11 bytes, which the format gives meaning to; the third
    // takes any byte from 0 to 255, so quotes, commas and line ends come far more often than in
    // plain random bytes.
    static const char special[] = {'"', ',', '\r', '\n', '-', '.', '0', '7', ' ', '~', 'A'};
    if (random() % 3 != 0) return special[random() % sizeof special];
    return static_cast<char>(random() % 256);
}

TEST(InterchangeFuzz, ReaderTakesAnyBytes)
{
    // A fixed seed makes every run build the same 300 files, so a failure repeats.
    std::mt19937 random(20261214);
    ScratchDirectory scratch;
    for (int round = 0; round < 300; ++round) {
        // The length is 0 to 5999 bytes, and each byte comes from fuzzByte.
        std::string content(random() % 6000, ' ');
        for (char& c : content) c = fuzzByte(random);
        // Every tenth round, starting with round 0, inserts a run of 3000 to 5999 'x' with no line
        // end at any position, the end included, so the reader meets lines far longer than usual.
        if (round % 10 == 0) content.insert(random() % (content.size() + 1), std::string(3000 + random() % 3000, 'x'));
        const std::string path = scratch.file("random");
        writeWhole(path, content);
        const int fd = ::open(path.c_str(), O_RDONLY);
        LineReader reader(fd);
        std::string_view line;
        std::size_t lines = 0;
        std::size_t counted = 0;
        std::vector<LineValue> values;
        // next() hands out lines until it returns false, and each round must end that way rather
        // than loop.
        while (reader.next(line)) {
            ++lines;
            // Summed over the file, what counted() reports for each line may never pass the file's
            // size.
            counted += reader.counted();
            // Even inside the long run of 'x', no line handed out is longer than the window.
            ASSERT_LE(line.size(), lineWindow);
            // The shape that splitLine returns is ignored here; only the quoted values it fills in
            // are checked.
            splitLine(line, values);
            // A quoted value ends at its closing quote; a bare one runs to the comma.
            for (const LineValue& value : values)
                if (value.quoted) {
                    ASSERT_EQ(value.text.find('"'), std::string_view::npos);
                }
        }
        ::close(fd);
        // The reader never reports more bytes than the file holds.
        EXPECT_LE(counted, content.size());
        // One line per line feed, plus one for a last line without its line end, is the most the
        // reader may give.
        EXPECT_LE(lines, static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
    }
}

// A seam that takes every box, keeping the first words of each.
class AnyBoxes : public platform::DialogSeam {
public:
    // The words of each box shown, in order; the test compares them with the count of lines left
    // out.
    std::vector<std::string> boxes;
    bool showBox(platform::BoxKind, int, int, std::string_view text) override
    {
        // Cuts the text at its second blank: "3 lines could not be imported.|path" keeps "3
        // lines". With no blank at all, both finds give npos, npos + 1 wraps to 0, and the whole
        // text is kept.
        boxes.emplace_back(text.substr(0, text.find(' ', text.find(' ') + 1)));
        // Every box gets false as its answer.
        return false;
    }
    // The rest of the seam gives fixed answers and draws nothing, so the import runs with no
    // person to answer it.
    platform::YesNoAll askYesNoAll(int, int, std::string_view) override { return platform::YesNoAll::No; }
    void progressShow(int, std::string_view, int, int) override {}
    bool progressPoll(int, int) override { return false; }
    void progressHide(int) override {}
    platform::ScreenPoint progressTopLeft(int) override { return {}; }
    void setBusyCursor(bool) override {}
    int runModal(QDialog&) override { return 0; }

private:
    // Declared after boxes, so the seam is installed only once boxes exists and is removed before
    // boxes is destroyed.
    platform::ScopedDialogs installed_{*this};
};

// Whether some line of the file that is well formed and of the Action block
// carries the row's key values.
bool comesFromARow(const std::string& content, const std::string& projID, const std::string& actionID)
{
    std::vector<LineValue> values;
    std::size_t start = 0;
    // The bound uses <= so that a last line without a line feed is still looked at.
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string_view line(content.data() + start, end - start);
        // Drops the CR of a CRLF line end, so the line matches what the reader hands out.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Cuts the line to the window, as the reader does.
        if (line.size() > lineWindow) line = line.substr(0, lineWindow);
        // Only lines that split into values and whose first value matches "Action" can vouch for a
        // row.
        if (splitLine(line, values) == LineShape::Values && pelk::StrMatch(values[0].text, "Action")) {
            bool proj = false;
            bool action = false;
            for (const LineValue& value : values) {
                // Each value is scrubbed and stripped of trailing blanks before it is compared.
                const std::string text(pelk::withoutTrailingBlanks(pelk::ScrubForImport(value.text)));
                // The keys are compared cut to 8 characters for ProjID and 16 for ActionID. A
                // match in any value of the line counts, not only in its own column, so the check
                // is loose.
                proj = proj || pelk::StrMatch(pelk::cutTo(text, 8), projID);
                action = action || pelk::StrMatch(pelk::cutTo(text, 16), actionID);
            }
            if (proj && action) return true;
        }
        // When the last line has no line feed, end is the size and start passes it, which ends the
        // loop.
        start = end + 1;
    }
    return false;
}

TEST(InterchangeFuzz, MutatedFilesInsertOnlyRows)
{
    // One header line and 40 Action rows, then an ActType header and one ActType row, all with
    // CRLF line ends.
    std::string valid =
        "\"Action\",\"ProjID\",\"TaskID\",\"ActionID\",\"PersonID\",\"DateWorked\",\"StartTime\",\"StopTime\","
        "\"Description\",\"TotalHours\",\"HoursBilled\",\"Invoice\",\"ActTypeID\"\r\n";
    // The ProjID cycles through P0, P1 and P2. The ActionID is "20261201" followed by the 8 digits
    // of 10000000 + n, 16 characters in all, and each Description holds tildes.
    for (int n = 0; n < 40; ++n)
        valid += "\"Action\",\"P" + std::to_string(n % 3) + "\",\"00000001\",\"20261201" + std::to_string(10000000 + n) +
                 "\",\"ANN\",\"20261201\",\"0800\",\"0900\",\"Row ~" + std::to_string(n) +
                 "~\",\"0100\",\"0100\",\"\",\"SITE\"\r\n";
    valid += "\"ActType\",\"ActTypeID\",\"Description\",\"ColorCode\",\"SortOrder\"\r\n\"ActType\",\"SITE\",\"S\",255.000000,\"0001\"\r\n";

    std::mt19937 random(1214);
    ScratchDirectory scratch;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        std::string content = valid;
        // Each round applies 1 to 12 mutations: replace a byte, insert a byte, erase 1 to 20
        // bytes, or cut the file short.
        const int mutations = 1 + static_cast<int>(random() % 12);
        for (int m = 0; m < mutations; ++m) {
            // The modulo needs a file that is not empty, which the refill below guarantees.
            const std::size_t at = random() % content.size();
            switch (random() % 4) {
            case 0: content[at] = fuzzByte(random); break;
            case 1: content.insert(at, 1, fuzzByte(random)); break;
            case 2: content.erase(at, 1 + random() % 20); break;
            case 3: content.resize(at); break;
            }
            // A mutation that empties the file gets a single quote back, so the next modulo never
            // divides by zero.
            if (content.empty()) content = "\"";
        }
        // A first byte that is not a double quote makes the whole file be refused, so the first
        // byte is forced back to one and the lines are read.
        content[0] = '"';
        const std::string path = scratch.file("mutated.znt");
        writeWhole(path, content);

        Office office;
        AnyBoxes dialogs;
        bool cancelled = false;
        // With a mangled file, the run must still end as Done.
        const ImportReport report = ImportHours(office.env, "Importing", path, cancelled);
        EXPECT_EQ(report.outcome, RunOutcome::Done);
        // No box but the one that counts the lines left out.
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>(report.notImported > 0 ? 1 : 0,
                                                          std::to_string(report.notImported) +
                                                              (report.notImported == 1 ? " line" : " lines")));
        // Every Action row in the database, as "ProjID|ActionID", must trace back to a well-formed
        // Action line of the mutated file.
        for (const std::string& row : office.direct.rows("SELECT ProjID || '|' || ActionID FROM Action")) {
            const std::size_t bar = row.find('|');
            EXPECT_TRUE(comesFromARow(content, row.substr(0, bar), row.substr(bar + 1))) << row;
        }
        // The count has a fixed ceiling, so mutations cannot multiply rows.
        EXPECT_LE(report.inserted, 42);
    }
}

}  // namespace
}  // namespace zintu::operations
