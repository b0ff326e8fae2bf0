#pragma once
// A text ring used as a small table of named values: one line per (key,
// subkey) pair, in the order the pairs were first set. The key is cut to 100
// characters and the subkey to 20, and trailing blanks are dropped from both;
// a key and subkey that are both empty name no line.
//
// Each line starts with the lengths of its key and subkey, so that a pair is
// matched exactly: with subkeys "A1" and "A12", neither line can be read as
// the other's value. The lines live in memory only.
#include <cstdint>
#include <string>
#include <string_view>

#include "pelk/rings.h"

namespace pelk {

// Rounds x to d decimals and stores it as the pair's value text.
void SetTRValue(TTextRingNode* ring, std::string_view key, std::string_view subkey, std::uint8_t d, double x);
// The pair's value plus x, rounded again to d decimals and stored.
void AddToTRValue(TTextRingNode* ring, std::string_view key, std::string_view subkey, std::uint8_t d, double x);
// v := the pair's value; 0 when the pair has no line or its text is no number.
void GetTRValue(TTextRingNode* ring, std::string_view key, std::string_view subkey, double& v);
void SetTRString(TTextRingNode* ring, std::string_view key, std::string_view subkey, std::string_view s);
// The pair's value text; the empty text when the pair has no line.
std::string GetTRString(TTextRingNode* ring, std::string_view key, std::string_view subkey);

}  // namespace pelk
