#pragma once
// Codes, flags, bits and worded amounts: small conversions between values and
// their short texts.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "pelk/text.h"

namespace pelk {

// Sixteen flags; index i - 1 holds the flag of bit i (bit 1 is the value 1).
using ArrayOfFlags = std::array<bool, 16>;

// One bit per character code.
using CharacterSet = std::bitset<256>;

// Flags and bits. Bit numbers count from 1 (value 1); a bit number of 0 is
// read as 1 by the tests and changes nothing in the setters; above 8 (byte)
// or 16 (word) raises the range error.
std::int32_t BoolToInt(bool b);
std::string BoolToStrng(bool b);  // "True" / "False"
std::string BoolToYN(bool b);     // "Y" / "N"
std::string YNToYesNo(char c);    // "Yes" for 'Y' or 'y', else "No"
std::string EitherOrStrng(std::string_view a, std::string_view b, bool flag);
bool ByteBitValue(std::uint8_t v, std::uint8_t n);
bool WordBitValue(std::uint16_t v, std::uint8_t n);
void SetByteBit(std::uint8_t& v, std::uint8_t n, bool on);
void SetWordBit(std::uint16_t& v, std::uint8_t n, bool on);
void ConvertArrayOfBoolsToWord(const ArrayOfFlags& a, std::uint16_t& w);
void ConvertWordToArrayOfBools(std::uint16_t w, ArrayOfFlags& a);
// The library's eight fixed character sets, 0 to 7; any other number gives
// the empty set.
CharacterSet SetValidCharacterSet(std::uint8_t n);

// Code texts: two base-36 characters followed by 2, 4 or 6 decimal digits.
// The value is (first * 36 + second) * 10^D + digits. Reading a sum that
// does not fit 32 bits raises the overflow error; writing a negative n, or an
// n whose first character would lie past code 255, raises the range error.
std::int32_t AAAAtoNum(std::string_view code);
std::int32_t AAAAAAToNum(std::string_view code);
std::int32_t AAAAAAAAToNum(std::string_view code);
std::string NumToAAAA(std::int32_t n);
std::string NumToAAAAAA(std::int32_t n);
std::string NumToAAAAAAAA(std::int32_t n);
void IncAAAA(Text<4>& code, std::int32_t k);
void IncAAAAAA(Text<6>& code, std::int32_t k);
void IncAAAAAAAA(Text<8>& code, std::int32_t k);

// An amount in words as on a cheque: "One Thousand Two Hundred Thirty Four
// and 56/100 Dollars". Nothing to pay (under half a cent) gives "Zero
// Dollars"; a billion or more gives "Number is too large " and the cents part.
std::string WordedDollars(double x);
// 0 "Success", 1 "No Connection with Host", any other code the empty text.
std::string IMPErrMsg(std::int32_t code);

// A fixed character substitution chosen by the key (one of seven tables):
// NOT encryption. Anyone can reverse it without the key, so it must never
// protect a password or any other secret. Characters outside the 94 printable
// non-blank ASCII characters pass unchanged; the length never changes.
std::string EncryptString(std::string_view s, std::string_view key);
std::string DecryptString(std::string_view s, std::string_view key);

}  // namespace pelk
