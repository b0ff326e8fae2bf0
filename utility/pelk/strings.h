#pragma once
// Fixed-width string routines. Every text argument is cut to its declared
// capacity before use (255 unless noted) and every result to its declared
// width. Only the blank (code 32) counts as trailing white space, bytes
// compare unsigned, and case rules know A-Z and a-z only.
#include <cstdint>
#include <string>
#include <string_view>

#include "pelk/text.h"

namespace pelk {

// Slicing, trimming and case.
std::string Left(std::string_view s, std::int32_t n);
std::string Right(std::string_view s, std::int32_t n);
std::string Short(std::string_view s);
std::string TrimAtFirstNonNumeric(std::string_view s);
std::string UpString(std::string_view s);
std::string LowerString(std::string_view s);
std::string SpacesSplit(std::string_view s);
std::string InsertSpaceAtCaps(std::string_view s);
std::string InsertColons(std::string_view s);  // s: 6, result: 8
std::string UseStringIfNotBlank(std::string_view a, std::string_view b);

// Comparison with trailing blanks ignored.
bool StrMatch(std::string_view a, std::string_view b);
bool StrGreater(std::string_view a, std::string_view b);
bool StrGreaterOrEqualTo(std::string_view a, std::string_view b);

// Key-range bounds.
std::string LeastDifferentButNext(std::string_view s);
std::string LeastDifferentButPrev(std::string_view s);

// Small conversions.
std::string Strng(std::int32_t n);         // result: 12
std::string NthDescriptor(std::int32_t n);  // result: 20
char StrngToChar(std::string_view s);       // s: 10; an empty text gives code 0

// Fill; the working width of this family is 240.
void PadR(std::string& s, char ch, std::uint8_t n);
template <std::size_t N>
void PadR(Text<N>& s, char ch, std::uint8_t n)
{
    while (s.size() < n && s.size() < 240 && s.size() < N) s.push_back(ch);
}
std::string Rpad(std::string_view s, char ch, std::uint8_t n);
std::string Lpad(std::string_view s, char ch, std::uint8_t n);
std::string Cpad(std::string_view s, char ch, std::uint8_t n);
std::string Mpad(std::string_view a, std::string_view b, char ch, std::uint8_t n);
std::string Spaces(std::uint8_t n);
std::string Numbers(std::uint8_t n);
std::string LeadingZerosToSpaces(std::string_view s);

// Removal of characters.
std::string PurgeLeadingSpaces(std::string_view s);
std::string PurgeLeadingZeros(std::string_view s);
std::string PurgeLeadingCharacter(std::string_view s, char ch);
std::string PurgeAnyChar(std::string_view s, char ch);
std::string PurgeSpaces(std::string_view s);
std::string PurgeCommas(std::string_view s);
std::string PurgeWhiteSpaces(std::string_view s);
std::string PurgeNonNumerics(std::string_view s);
std::string PurgeTrailingSpaces(std::string_view s);
std::string PurgeTrailingCharX(std::string_view s, char ch);
std::string PurgeTrailingUntilCharX(std::string_view s, char ch);

// Tests; the empty text passes every one.
bool AllZeros(std::string_view s);
bool AllSpaces(std::string_view s);
bool AllDots(std::string_view s);
bool AllDotsOrSpaces(std::string_view s);
bool AllTheSameCharacters(std::string_view s);

// "-", "." and the digits: the characters that may make up a number text.
inline bool isNumberCharacter(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// The text without trailing blanks, as a view into it.
inline std::string_view withoutTrailingBlanks(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

}  // namespace pelk
