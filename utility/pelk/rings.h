#pragma once
// Text, integer and date rings and the text-layout tools over text rings.
// A ring is created by its TheBase... routine, which returns the owning
// handle; every other routine takes the anchor (the handle converts to it).
#include <cstdint>
#include <string>
#include <string_view>

#include "pelk/ring.h"
#include "pelk/text.h"

namespace pelk {

using TTextRingNode = RingNode<Text<255>>;
using TIntegerRingNode = RingNode<std::int32_t>;
using TDateRingNode = RingNode<Text<8>>;

using TextRing = Ring<Text<255>>;
using IntegerRing = Ring<std::int32_t>;
using DateRing = Ring<Text<8>>;

// Text rings. The anchor holds 160 dots.
[[nodiscard]] TextRing TheBaseTextRing();
TTextRingNode* AddTextRing(TTextRingNode* ring, std::string_view line);
bool FoundInTextRing(TTextRingNode* ring, std::string_view s, bool exact);
std::int32_t CountInTextRing(const TTextRingNode* ring);
void EmptyTextRings(TTextRingNode* ring);
void DisposeTextRings(TextRing& ring);
void DisposeOneTextRing(TTextRingNode* node);
void SortTextRing(TTextRingNode* ring);

// Integer rings. The anchor holds 0.
[[nodiscard]] IntegerRing TheBaseIntegerRing();
TIntegerRingNode* AddIntegerRing(TIntegerRingNode* ring, std::int32_t value);
TIntegerRingNode* AddressOfIntegerRing(TIntegerRingNode* ring, std::int32_t value);
std::int32_t CountInIntegerRing(const TIntegerRingNode* ring);
void EmptyIntegerRings(TIntegerRingNode* ring);
void DisposeIntegerRings(IntegerRing& ring);
std::int32_t GetNthInteger(TIntegerRingNode* ring, std::int32_t n);
void SwapIntegersInRing(TIntegerRingNode* ring, std::int32_t i, std::int32_t j);

// Date rings (YYYYMMDD). The anchor holds "00000000".
[[nodiscard]] DateRing TheBaseDateRing();
TDateRingNode* AddDateRing(TDateRingNode* ring, std::string_view date);
TDateRingNode* AddressOfDateRing(TDateRingNode* ring, std::string_view date);
std::int32_t CountInDateRing(const TDateRingNode* ring);
void EmptyDateRings(TDateRingNode* ring);
void DisposeDateRings(DateRing& ring);
void SortDateRing(TDateRingNode* ring);

// Text layout over the lines of a text ring.
void CompressTextRing(TTextRingNode* ring, std::uint8_t width);
void ExpandTextRing(TTextRingNode* ring, std::uint8_t width);
void ReJustifyText(TTextRingNode* ring, std::int32_t width);
std::int32_t EndingOfFirstWordIn(std::string_view s);

}  // namespace pelk
