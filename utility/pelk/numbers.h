#pragma once
// Number texts: parsers that answer 0 for anything unreadable, zero- and
// blank-filled integer fields, fixed-point texts with commas, signs and masks,
// the library's rounding rule, and a few small numeric routines.
//
// Nothing here looks at the process locale: the decimal point is always "."
// and the thousands separator always ",".
#include <cstdint>
#include <string>
#include <string_view>

#include "pelk/text.h"

namespace pelk {

// Parsers: sign and digits only (no hexadecimal); 0 when unreadable or when
// an integer does not fit 32 bits.
std::int32_t IntVal(std::string_view s);       // s: 4
std::uint16_t WordVal(std::string_view s);     // s: 6, low 16 bits
std::int32_t LongintVal(std::string_view s);   // s: 20
std::uint8_t ByteVal(std::string_view s);      // s: 4, low 8 bits
double RealVal(std::string_view s);            // s: 20

// Integer fields: the decimal text cut to its first W characters, then filled
// on the left to W with "0" (Strng0...) or blanks (Strngb...).
std::string Strng0(std::int32_t n);
std::string Strng00(std::int32_t n);
std::string Strng000(std::int32_t n);
std::string Strng0000(std::int32_t n);
std::string Strng000000(std::int32_t n);
std::string Strng00000000(std::int32_t n);
std::string Strng0000000000(std::int32_t n);
std::string Strngbb(std::int32_t n);
std::string Strngbbbb(std::int32_t n);
std::string Strngbbbbbb(std::int32_t n);
std::string Strngbbbbbbbb(std::int32_t n);
std::string Strngbbbbbbbbbb(std::int32_t n);

std::string InvertVersion00(std::string_view s);    // s: 2, result: 2
std::string InvertVersion0000(std::string_view s);  // s: 4, result: 4
std::string LeadingBlanksToZeros(std::string_view s);
std::string LeadingZerosToBlanks(std::string_view s);
std::string FormatAsSSN(std::string_view s);  // s: 20, result: 11

// Real texts (x, width, decimals): the exact decimal expansion of the double,
// rounded to the decimals; only an exact half rounds away from zero.
std::string StrngReal(double x, std::int32_t w, std::int32_t d);         // 20
std::string StrngRealNormal(double x, std::int32_t w, std::int32_t d);   // 20
std::string StrngRealOrBlank(double x, std::int32_t w, std::int32_t d);  // 20
std::string StrngRealCommas(double x, std::int32_t w, std::int32_t d);   // 20
std::string StrngRealCommasParens(double x, std::int32_t w, std::int32_t d);
std::string StrngRealCommasDollars(double x, std::int32_t w, std::int32_t d);
std::string StrngRealNormalCommas(double x, std::int32_t w, std::int32_t d);  // 30
std::string ApplyCommas(std::string_view s);  // s: 20, result: 20
// StrngRealCommas with every blank removed: "1,234.50" as grids, boxes and
// reports show a number, whatever width the field has.
std::string commasText(double x, std::int32_t w, std::int32_t d);
std::string ImplyDecimal10(double x);         // 10
std::string StrngMask(char ch, std::int32_t w, std::int32_t d);        // 20
std::string StrngMaskCommas(char ch, std::int32_t w, std::int32_t d);  // 20

// What a display mask such as "$#,###.## CR" says about its number part.
struct FormatMaskDescription {
    std::uint8_t Width = 0;     // "#", "." and "," of the number part
    std::uint8_t Decimals = 0;  // "#" after the "."
    bool Commas = false;
    Text<25> Prefix;  // up to and including the first "#" or "."
    Text<25> Suffix;  // from the first character after the number part
};
void AnalyzeFormatMask(std::string_view mask, FormatMaskDescription& description);
std::string StrngRealFormatMask(std::string_view mask, double x);  // 25

// Rounding: add a small bias, format, read back; the result is the double
// nearest to the rounded decimal, however many characters its text needs.
double RoundTo1Decimal(double x);
double RoundTo2Decimal(double x);
double RoundTo4Decimal(double x);
double RoundToXDecimal(std::uint8_t d, double x);

// Small numeric routines.
std::int32_t MaxIntOf(std::int32_t a, std::int32_t b);
std::int32_t MaxLongIntOf(std::int32_t a, std::int32_t b);
std::int32_t MinIntOf(std::int32_t a, std::int32_t b);
std::int32_t MinLongIntOf(std::int32_t a, std::int32_t b);
std::int32_t SmallerInt(std::int32_t a, std::int32_t b);
double MaxRealOf(double a, double b);
double MinRealOf(double a, double b);
std::int32_t Increment(std::int32_t& n);  // post-increment; overflow raises
double Power(double x, double y);         // a negative x raises the range error
void RationalizeFraction(std::int32_t& num, std::int32_t& den, std::int32_t p, std::int32_t maxNum,
                         std::int32_t maxDen, double a, double b);

}  // namespace pelk
