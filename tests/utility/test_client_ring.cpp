/*
 * Exercises the client ring, the text ring helpers and the framing that turns a text ring into
 * transmission lines and back. Each ring starts from its base function, which yields an anchor
 * node. Lookups that miss return that anchor, and members() walks the nodes after it. Each client
 * node owns two text rings of its own, so removing or emptying clients must free those too.
 * Framing wraps the lines in STX, ETX and EOT control codes and packs them into lines of bounded
 * length, and parsing reverses it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pelk/client_ring.h"
#include "pelk/error.h"

namespace {

// Collects the payload text of each member node in ring order, without the anchor.
std::vector<std::string> linesOf(pelk::TTextRingNode* ring)
{
    std::vector<std::string> lines;
    for (const pelk::TTextRingNode& node : pelk::members(ring)) lines.push_back(node.payload.str());
    return lines;
}

pelk::TextRing textRingOf(const std::vector<std::string>& lines)
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    for (const std::string& line : lines) pelk::AddTextRing(ring, line);
    return ring;
}

const std::string STX(1, '\x02');
const std::string ETX(1, '\x03');
const std::string EOT(1, '\x04');

TEST(ClientRing, NewRing)
{
    pelk::SockClientRing ring = pelk::TheBaseOfSockClientRing();
    EXPECT_EQ(pelk::CountInSockClientRing(ring), 0);
    // A lookup on an empty ring misses and hands back the anchor, whose payload holds the defaults
    // checked below.
    pelk::TSockClientNode* found = pelk::AddressOfSockClient(ring, 5);
    EXPECT_EQ(found, ring.anchor());
    EXPECT_EQ(found->payload.key, -1);
    EXPECT_EQ(found->payload.longText.view(), "");
    EXPECT_EQ(found->payload.numberText.view(), std::string(20, '0'));
    ASSERT_TRUE(found->payload.firstLines);
    ASSERT_TRUE(found->payload.secondLines);
    EXPECT_EQ(found->payload.created.size(), 16u);
}

TEST(ClientRing, AddingFillsTheMember)
{
    pelk::SockClientRing ring = pelk::TheBaseOfSockClientRing();
    // The long text loses its trailing blanks. The short text is cut to 20 characters first, which
    // leaves "desk 4" plus blanks, and is then trimmed.
    pelk::TSockClientNode* node = pelk::AddToSockClientRing(ring, 7, "Alice   ", "desk 4  " + std::string(30, ' ') + "x");
    const pelk::SockClient& c = node->payload;
    EXPECT_EQ(c.key, 7);
    EXPECT_EQ(c.longText.view(), "Alice");
    EXPECT_EQ(c.shortText.view(), "desk 4");  // cut to 20, then trailing blanks dropped
    EXPECT_EQ(c.numberText.view(), std::string(20, '0'));
    EXPECT_EQ(c.created.size(), 16u);
    EXPECT_EQ(c.counters, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(c.values, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(c.mark, 0);
    EXPECT_EQ(c.flags[0] + c.flags[1], 0);
    for (std::uint8_t byte : c.workArea) ASSERT_EQ(byte, 0);
    EXPECT_EQ(pelk::CountInTextRing(c.firstLines), 0);
    EXPECT_EQ(pelk::CountInTextRing(c.secondLines), 0);
    // Each client gets its own pair of text rings rather than a shared one.
    EXPECT_NE(c.firstLines.anchor(), c.secondLines.anchor());
    EXPECT_EQ(pelk::AddressOfSockClient(ring, 7), node);
    EXPECT_EQ(pelk::CountInSockClientRing(ring), 1);
}

// The sanitizer build shows any text ring left behind by these.
TEST(ClientRing, RemovingFreesTheNodesWithTheirLines)
{
    pelk::SockClientRing ring = pelk::TheBaseOfSockClientRing();
    for (std::int32_t key : {1, 2, 3, 4}) {
        pelk::TSockClientNode* node = pelk::AddToSockClientRing(ring, key, "client", "");
        pelk::AddTextRing(node->payload.firstLines, "out");
        pelk::AddTextRing(node->payload.secondLines, "in");
    }
    // A line on the anchor's own ring, to show later that emptying the client ring leaves the
    // anchor and its lines in place.
    pelk::AddTextRing(ring.anchor()->payload.firstLines, "anchor line");

    pelk::DisposeOneSockClientFromRing(pelk::AddressOfSockClient(ring, 2));
    pelk::DisposeOneSockClientFromRing(ring.anchor());  // nothing for the anchor
    EXPECT_EQ(pelk::CountInSockClientRing(ring), 3);
    EXPECT_EQ(pelk::AddressOfSockClient(ring, 2), ring.anchor());

    pelk::EmptySockClientRing(ring);
    EXPECT_EQ(pelk::CountInSockClientRing(ring), 0);
    // Emptying removed the three remaining clients but kept the anchor's one line.
    EXPECT_EQ(pelk::CountInTextRing(ring.anchor()->payload.firstLines), 1);

    pelk::AddToSockClientRing(ring, 9, "again", "");
    pelk::DisposeSockClientRing(ring);
    // Disposing frees the anchor too, so the ring handle tests false.
    EXPECT_FALSE(ring);
}

TEST(ClientRing, SortByKey)
{
    pelk::SockClientRing ring = pelk::TheBaseOfSockClientRing();
    pelk::AddToSockClientRing(ring, 5, "five", "");
    pelk::AddToSockClientRing(ring, -1, "minus one", "");
    pelk::AddToSockClientRing(ring, 3, "three", "first");
    // Two members share key 3, and the expected order keeps them as inserted; the member with key
    // -1 sorts first.
    pelk::AddToSockClientRing(ring, 3, "three", "second");
    pelk::SortSockClientRing(ring);
    std::string order;
    for (const pelk::TSockClientNode& node : pelk::members(ring.anchor()))
        order += std::to_string(node.payload.key) + node.payload.shortText.str() + " ";
    EXPECT_EQ(order, "-1 3first 3second 5 ");
}

TEST(Framing, PrepareRequestForWrite)
{
    const std::string hundred(100, 'a');
    const std::string line255(255, 'z');
    // Each case lists the ring lines going in and the transmission lines expected out. The counts
    // show a transmission line holds up to 240 characters. 237 bytes plus STX, ETX and EOT just
    // fit, while 238 push EOT onto a new line. With three 100-byte lines, the third moves to a
    // second line, since 203 + 101 would pass 240. A line longer than the limit travels alone,
    // with its STX and ETX on the lines around it.
    const struct {
        const char* name;
        std::vector<std::string> in;
        std::vector<std::string> expected;
    } cases[] = {
        {"two lines", {"AB", "C"}, {STX + "AB" + ETX + "C" + ETX + EOT}},
        {"empty ring", {}, {STX + EOT}},
        {"empty line", {""}, {STX + ETX + EOT}},
        {"packing", {hundred, hundred, hundred},
         {STX + hundred + ETX + hundred + ETX, hundred + ETX + EOT}},
        {"exactly 240", {std::string(237, 'b')}, {STX + std::string(237, 'b') + ETX + EOT}},
        {"just over", {std::string(238, 'b')}, {STX + std::string(238, 'b') + ETX, EOT}},
        {"a long line keeps its end code", {line255, "x"}, {STX, line255, ETX + "x" + ETX + EOT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pelk::TextRing ring = textRingOf(c.in);
        pelk::PrepareRequestForWrite(ring);
        EXPECT_EQ(linesOf(ring), c.expected);
    }
}

TEST(Framing, LinesHoldingControlCodesAreRefused)
{
    // Each of the three control codes inside a line is refused with a range error, and the ring is
    // left untouched.
    for (char code : {'\x02', '\x03', '\x04'}) {
        SCOPED_TRACE(int(code));
        const std::vector<std::string> lines = {"fine", std::string("bad") + code + "line"};
        pelk::TextRing ring = textRingOf(lines);
        try {
            pelk::PrepareRequestForWrite(ring);
            ADD_FAILURE() << "no error raised";
        } catch (const pelk::Error& e) {
            EXPECT_EQ(e.kind(), pelk::ErrorKind::Range);
        }
        EXPECT_EQ(linesOf(ring), lines);  // left as it was
    }
}

TEST(Framing, ParseResultFromRead)
{
    // Parsing joins the transmission lines, strips STX and EOT and splits at each ETX. Text after
    // the last ETX is dropped, so input with no ETX yields nothing. A joined line is cut to 255
    // characters, so 200 + 100 q's become 255.
    const struct {
        const char* name;
        std::vector<std::string> in;
        std::vector<std::string> expected;
    } cases[] = {
        {"text after the last end is dropped", {"AB" + ETX + "CD"}, {"AB"}},
        {"empty lines kept", {STX + ETX + ETX + EOT}, {"", ""}},
        {"split over transmission lines", {STX + "A", "B" + ETX + "C", ETX + EOT}, {"AB", "C"}},
        {"nothing", {}, {}},
        {"no framing at all", {"plain"}, {}},
        {"too long", {std::string(200, 'q'), std::string(100, 'q') + ETX}, {std::string(255, 'q')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pelk::TextRing ring = textRingOf(c.in);
        pelk::ParseResultFromRead(ring);
        EXPECT_EQ(linesOf(ring), c.expected);
    }
}

// Any lines without the three control codes come back unchanged, and no
// transmission line is longer than a ring line.
TEST(Framing, RoundTripOverRandomLines)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> lineCount(0, 12);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> lengthKind(0, 3);
    // A line is 255 long a quarter of the time, 0 to 10 long a quarter of the time and 0 to 254
    // otherwise, so both the packing limit and empty lines are hit.
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> lines(static_cast<std::size_t>(lineCount(random)));
        for (std::string& line : lines) {
            const int kind = lengthKind(random);
            const int length = kind == 0 ? 255 : std::uniform_int_distribution<int>(0, kind == 1 ? 10 : 254)(random);
            while (static_cast<int>(line.size()) < length) {
                const char c = static_cast<char>(byte(random));
                // Control codes are skipped because framing refuses them.
                if (c != '\x02' && c != '\x03' && c != '\x04') line.push_back(c);
            }
        }
        pelk::TextRing ring = textRingOf(lines);
        pelk::PrepareRequestForWrite(ring);
        for (const std::string& sent : linesOf(ring)) {
            ASSERT_LE(sent.size(), 255u);
            ASSERT_FALSE(sent.empty());
        }
        pelk::ParseResultFromRead(ring);
        ASSERT_EQ(linesOf(ring), lines) << "round " << round;
    }
}

TEST(Framing, BooleanAnswers)
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    pelk::SubmitBooleanResult(ring, true);
    pelk::SubmitBooleanResult(ring, false);
    // Added directly rather than through SubmitBooleanResult, to show how other spellings read
    // back.
    pelk::AddTextRing(ring, "Y   ");
    pelk::AddTextRing(ring, "y");
    EXPECT_EQ(linesOf(ring), (std::vector<std::string>{"Y", "N", "Y   ", "y"}));

    pelk::TTextRingNode* node = ring.anchor()->next;
    bool value = false;
    const bool expected[] = {true, false, true, false};
    // Each read takes the current node's line and moves to the next node; "Y   " with trailing
    // blanks reads true while lowercase "y" reads false.
    for (bool e : expected) {
        pelk::ReceiveBooleanResult(node, value);
        EXPECT_EQ(value, e);
    }
    EXPECT_EQ(node, ring.anchor());
    // Reading at the anchor yields false and does not move the node.
    value = true;
    pelk::ReceiveBooleanResult(node, value);
    EXPECT_FALSE(value);
    EXPECT_EQ(node, ring.anchor());
}

}  // namespace
