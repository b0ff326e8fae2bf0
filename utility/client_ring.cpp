/*
 * Keeps a ring of socket clients and frames text rings for transmission. PrepareRequestForWrite
 * rewrites a ring of request lines in place as one message: a start code, each line followed by an
 * end-of-line code, and an end code, packed into transmission lines. ParseResultFromRead turns
 * received lines back into one ring line for each end-of-line code. Boolean results travel as
 * single Y or N lines, added by SubmitBooleanResult and read in order by ReceiveBooleanResult,
 * which advances its node.
 */
#include "pelk/client_ring.h"

#include <string>
#include <vector>

#include "pelk/codes.h"
#include "pelk/datetime.h"
#include "pelk/error.h"
#include "pelk/strings.h"

namespace pelk {

namespace {

constexpr char kStartOfMessage = '\x02';
constexpr char kEndOfLine = '\x03';
constexpr char kEndOfMessage = '\x04';
constexpr std::size_t kTransmissionWidth = 240;
constexpr std::size_t kLineWidth = 255;

SockClient newClient(std::int32_t key, std::string_view longText, std::string_view shortText)
{
    SockClient client;
    client.key = key;
    // The long text is cut to 80 characters and the short text to 20, with trailing blanks
    // dropped; the number text starts as twenty zeros.
    client.longText = withoutTrailingBlanks(cutTo(longText, 80));
    client.shortText = withoutTrailingBlanks(cutTo(shortText, 20));
    client.created = DateTimeStamp();
    client.numberText = std::string(20, '0');
    client.firstLines = TheBaseTextRing();
    client.secondLines = TheBaseTextRing();
    return client;
}

void replaceLines(TTextRingNode* ring, const std::vector<std::string>& lines)
{
    EmptyTextRings(ring);
    for (const std::string& line : lines) AddTextRing(ring, line);
}

}  // namespace

// The anchor client carries key -1 and empty texts.
SockClientRing TheBaseOfSockClientRing() { return SockClientRing(newClient(-1, {}, {})); }

TSockClientNode* AddToSockClientRing(TSockClientNode* ring, std::int32_t key, std::string_view longText,
                                     std::string_view shortText)
{
    return SockClientRing::append(ring, newClient(key, longText, shortText));
}

TSockClientNode* AddressOfSockClient(TSockClientNode* ring, std::int32_t key)
{
    return SockClientRing::findAfter(ring, [key](const SockClient& c) { return c.key == key; });
}

std::int32_t CountInSockClientRing(const TSockClientNode* ring) { return SockClientRing::count(ring); }

void DisposeOneSockClientFromRing(TSockClientNode* node) { SockClientRing::remove(node); }

void EmptySockClientRing(TSockClientNode* ring) { SockClientRing::clear(ring); }

void DisposeSockClientRing(SockClientRing& ring) { ring.dispose(); }

void SortSockClientRing(TSockClientNode* ring)
{
    SockClientRing::sort(ring, [](const SockClient& a, const SockClient& b) { return a.key < b.key; });
}

void PrepareRequestForWrite(TTextRingNode* ring)
{
    // Every line is checked before anything changes, so a rejected ring is left as it was.
    for (const TTextRingNode& node : members(ring))
        if (node.payload.view().find_first_of("\x02\x03\x04") != std::string_view::npos)
            raiseRange("PrepareRequestForWrite: a line holds a framing control code");

    std::vector<std::string> pieces;
    pieces.emplace_back(1, kStartOfMessage);
    for (const TTextRingNode& node : members(ring)) pieces.push_back(node.payload.str() + kEndOfLine);
    pieces.emplace_back(1, kEndOfMessage);

    std::vector<std::string> lines;
    std::string current;
    for (const std::string& piece : pieces) {
        // A piece that would push the current line past 240 characters starts a new line instead
        // of being split. For example, three 100-character lines give pieces of 1, 101, 101, 101
        // and 1, packed into lines of 203 and 102.
        if (!current.empty() && current.size() + piece.size() > kTransmissionWidth) {
            lines.push_back(current);
            current.clear();
        }
        current += piece;
        // Only a line of 255 characters with its end code outgrows a ring line:
        // its end code opens the next transmission line rather than being lost.
        if (current.size() > kLineWidth) {
            lines.push_back(current.substr(0, kLineWidth));
            current.erase(0, kLineWidth);
        }
    }
    if (!current.empty()) lines.push_back(current);
    replaceLines(ring, lines);
}

void ParseResultFromRead(TTextRingNode* ring)
{
    std::vector<std::string> lines;
    std::string current;
    for (const TTextRingNode& node : members(ring)) {
        for (char c : node.payload.view()) {
            // Framing codes may fall anywhere in a transmission line, so a message line can span
            // ring lines and ends only at its end-of-line code. Characters after the last
            // end-of-line code are dropped, and lines are cut at 255.
            if (c == kStartOfMessage || c == kEndOfMessage) continue;
            if (c == kEndOfLine) {
                lines.push_back(current);
                current.clear();
            } else if (current.size() < kLineWidth) {
                current.push_back(c);
            }
        }
    }
    replaceLines(ring, lines);
}

void SubmitBooleanResult(TTextRingNode* ring, bool value) { AddTextRing(ring, BoolToYN(value)); }

void ReceiveBooleanResult(TTextRingNode*& node, bool& value)
{
    value = false;
    // At the end of the ring, whether null or the anchor, value stays false and node does not
    // move; otherwise one line is used up.
    if (node == nullptr || node->isAnchor()) return;
    value = StrMatch(node->payload.view(), "Y");
    node = node->next;
}

}  // namespace pelk
