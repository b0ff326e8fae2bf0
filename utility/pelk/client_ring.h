#pragma once
// The client ring (one node per connected client of a line-based exchange)
// and the framing that turns the lines of a text ring into transmission
// lines and back. Pure data handling: nothing here opens a connection.
#include <array>
#include <cstdint>
#include <string_view>

#include "pelk/ring.h"
#include "pelk/rings.h"
#include "pelk/text.h"

namespace pelk {

struct SockClient {
    std::int32_t key = 0;
    Text<80> longText;   // stored without trailing blanks
    Text<20> shortText;  // stored without trailing blanks
    Text<16> created;    // stamp of when the node was made
    std::array<std::int32_t, 3> counters{};
    Text<20> numberText;  // twenty "0"
    std::uint8_t mark = 0;
    TextRing firstLines;   // owned: created and disposed with the node
    TextRing secondLines;  // owned: created and disposed with the node
    std::array<std::uint8_t, 2> flags{};
    std::array<std::int32_t, 3> values{};
    std::array<std::uint8_t, 512> workArea{};
};

using TSockClientNode = RingNode<SockClient>;
using SockClientRing = Ring<SockClient>;

// A new ring; the anchor's key is -1.
[[nodiscard]] SockClientRing TheBaseOfSockClientRing();
TSockClientNode* AddToSockClientRing(TSockClientNode* ring, std::int32_t key, std::string_view longText,
                                     std::string_view shortText);
// The first member with that key; the anchor when there is none.
TSockClientNode* AddressOfSockClient(TSockClientNode* ring, std::int32_t key);
std::int32_t CountInSockClientRing(const TSockClientNode* ring);
// Frees one member with its two text rings; nothing for the anchor.
void DisposeOneSockClientFromRing(TSockClientNode* node);
void EmptySockClientRing(TSockClientNode* ring);
void DisposeSockClientRing(SockClientRing& ring);
// By key, smallest first; stable.
void SortSockClientRing(TSockClientNode* ring);

// Framing: code 2 starts a message, code 3 ends each line, code 4 ends the
// message; transmission lines hold at most 240 characters, and a line with
// its end code is never split between two of them (a line of 255 characters
// leaves its end code to the next one).
//
// Replaces the ring's lines by transmission lines. A line that holds code 2,
// 3 or 4 would change the framing: it raises the range error, and the ring
// is left unchanged.
void PrepareRequestForWrite(TTextRingNode* ring);
// Replaces received transmission lines by the lines they carry; text after
// the last line end is dropped.
void ParseResultFromRead(TTextRingNode* ring);
// Adds the line "Y" for true or "N" for false.
void SubmitBooleanResult(TTextRingNode* ring, bool value);
// value := false; when node is a member, value := its line is "Y" (trailing
// blanks ignored) and node moves on to the next node.
void ReceiveBooleanResult(TTextRingNode*& node, bool& value);

}  // namespace pelk
