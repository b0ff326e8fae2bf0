#include "pelk/numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "pelk/error.h"

namespace pelk {

namespace {

// --- Parsing ---------------------------------------------------------------

// Copies s without the given characters into a small buffer.
struct Cleaned {
    char chars[32];
    std::size_t size = 0;
    std::string_view view() const { return {chars, size}; }
};

// The first `width` characters of s without blanks (and commas). The cut is
// made here, so no argument can overrun the buffer.
template <std::size_t width>
Cleaned withoutBlanksOrCommas(std::string_view s, bool dropCommas)
{
    static_assert(width <= sizeof Cleaned::chars);
    Cleaned out;
    for (char c : cutTo(s, width)) {
        if (c == ' ' || (dropCommas && c == ',')) continue;
        out.chars[out.size++] = c;
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign then one or more digits, the value within 32 bits.
bool readInt32(std::string_view s, std::int32_t& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return false;
    std::int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i])) return false;
        magnitude = magnitude * 10 + (s[i] - '0');
        if (magnitude > 2147483648LL) return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

std::int32_t int32OrZero(std::string_view s)
{
    std::int32_t value = 0;
    return readInt32(s, value) ? value : 0;
}

// --- Fixed-point text ------------------------------------------------------

// Writing more decimals than this changes nothing but trailing zeros: every
// double's exact decimal expansion ends before it.
constexpr int kExactDecimals = 1100;
constexpr std::size_t kFixedBuffer = 1500;

// True when x lies exactly halfway between two d-decimal values. x is
// m * 2^e with m odd; x * 10^d = m * 5^d * 2^(e + d) has a fraction of exactly
// one half only when e + d == -1.
bool isExactHalf(double x, int d)
{
    if (x == 0 || !std::isfinite(x)) return false;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(x), &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    exponent += std::countr_zero(mantissa);
    return exponent == -(d + 1);
}

// The digits of x with d decimals (no width), rounded with halves away from
// zero. Returns the length written to out; decimals past kExactDecimals are
// left for the caller to count as zeros.
std::size_t writeFixed(double x, int d, char* out)
{
    const int written = std::min(d, kExactDecimals);
    if (!isExactHalf(x, written)) {
        const auto result = std::to_chars(out, out + kFixedBuffer, x, std::chars_format::fixed, written);
        return static_cast<std::size_t>(result.ptr - out);
    }
    // An exact tie ends in a single 5 just past the decimals kept, so one
    // more decimal writes it exactly; to_chars would round it to even, so the
    // 5 is dropped and the kept digits go up by one unit instead. The text
    // starts one place in, leaving room for a carry into a new digit.
    char* const text = out + 1;
    const auto result = std::to_chars(text, out + kFixedBuffer, x, std::chars_format::fixed, written + 1);
    const std::size_t length = static_cast<std::size_t>(result.ptr - text) - (written == 0 ? 2 : 1);
    const std::size_t firstDigit = text[0] == '-' ? 1 : 0;
    for (std::size_t i = length; i > firstDigit;) {
        char& c = text[--i];
        if (c == '.') continue;
        if (c != '9') {
            ++c;
            std::memmove(out, text, length);
            return length;
        }
        c = '0';
    }
    // Every digit was a 9: a 1 goes in front of them, after the sign.
    if (firstDigit == 1) text[0] = '1';
    out[0] = firstDigit == 1 ? '-' : '1';
    return length + 1;
}

// fixed(x, w, d) cut to its first `limit` characters.
std::string fixedText(double x, std::int32_t w, std::int32_t d, std::size_t limit)
{
    // A negative zero (RealVal of "-0.00" gives one) is not negative: no sign.
    if (x == 0) x = 0;
    char digits[kFixedBuffer];
    const std::size_t length = writeFixed(x, d, digits);
    const std::int64_t fullLength = static_cast<std::int64_t>(length) + (d > kExactDecimals ? d - kExactDecimals : 0);
    const std::int64_t pad = std::max<std::int64_t>(0, static_cast<std::int64_t>(w) - fullLength);
    std::string out;
    if (pad >= static_cast<std::int64_t>(limit)) return std::string(limit, ' ');
    out.assign(static_cast<std::size_t>(pad), ' ');
    const std::size_t room = limit - out.size();
    out.append(digits, std::min(room, length));
    return out;
}

// Longer texts than this are all "#" and cut to 20 by every caller.
constexpr std::size_t kGroupedDigits = 20;
// Room for the longest result: a sign, 18 digits and 5 commas.
constexpr std::size_t kGroupedBuffer = 24;

// Groups the digits of s in threes into out, which holds kGroupedBuffer
// characters whatever the length of s.
std::size_t applyCommasInto(const char* s, std::size_t length, char* out)
{
    std::size_t o = 0;
    if (length > 0 && s[0] == '-') {
        out[o++] = '-';
        ++s;
        --length;
    }
    if (length <= 3) {
        std::memcpy(out + o, s, length);
        return o + length;
    }
    if (length >= 19) {
        length = std::min(length, kGroupedDigits);
        std::memset(out + o, '#', length);
        return o + length;
    }
    const std::size_t lead = length % 3 == 0 ? 3 : length % 3;
    std::memcpy(out + o, s, lead);
    o += lead;
    out[o++] = ',';
    return o + applyCommasInto(s + lead, length - lead, out + o);
}

enum class NegativeStyle { Minus, Parens, Dollars };

std::string groupedText(double x, std::int32_t w, std::int32_t d, NegativeStyle style)
{
    const bool negative = x < 0;
    if (w < 1) w = 20;
    if (d < 0) d = 2;
    if (w > 255) raiseRange("width above 255");
    if (d > 255) raiseRange("decimals above 255");

    char digits[kFixedBuffer];
    const std::size_t length = writeFixed(std::fabs(x), d, digits);
    // fixed(|x|, w, d) cut to 20 and without its blanks: only the left fill
    // can hold blanks, and it may push the digits past the cut.
    const std::int64_t pad = std::max<std::int64_t>(0, static_cast<std::int64_t>(w) - static_cast<std::int64_t>(length));
    const std::size_t kept = pad >= 20 ? 0 : std::min<std::size_t>(20 - static_cast<std::size_t>(pad), length);

    const char* point = static_cast<const char*>(std::memchr(digits, '.', kept));
    const std::size_t integerLength = point != nullptr ? static_cast<std::size_t>(point - digits) : kept;

    char body[96];
    std::size_t n = 0;
    if (negative) body[n++] = style == NegativeStyle::Parens ? '(' : '-';
    std::size_t grouped = applyCommasInto(digits, integerLength, body + n);
    if (grouped > 20) grouped = 20;
    std::size_t numberLength = grouped;
    const std::size_t tail = kept - integerLength;
    if (numberLength < 20) {
        const std::size_t take = std::min(tail, 20 - numberLength);
        std::memcpy(body + n + numberLength, digits + integerLength, take);
        numberLength += take;
    }
    n += numberLength;
    if (negative && style == NegativeStyle::Parens) body[n++] = ')';
    if (n > 20) n = 20;

    std::string out;
    out.reserve(20);
    const std::size_t total = n + (style == NegativeStyle::Dollars ? 1 : 0);
    if (static_cast<std::size_t>(w) > total) out.append(std::min<std::size_t>(w - total, 20), ' ');
    if (out.size() < 20 && style == NegativeStyle::Dollars) out.push_back('$');
    if (out.size() < 20) out.append(body, std::min(n, 20 - out.size()));
    return out;
}

std::string withoutBlanks(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

// Trailing "0" and then a trailing "." go when the text holds a point.
std::string normalised(std::string s)
{
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string integerField(std::int32_t n, std::size_t width, char fill)
{
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    const std::size_t length = std::min(static_cast<std::size_t>(result.ptr - digits), width);
    std::string out(width - length, fill);
    out.append(digits, length);
    return out;
}

std::string_view slice(std::string_view s, std::size_t from, std::size_t count)
{
    if (from >= s.size()) return {};
    return s.substr(from, count);
}

}  // namespace

// --- Parsers ----------------------------------------------------------------

std::int32_t IntVal(std::string_view s)
{
    const Cleaned cleaned = withoutBlanksOrCommas<4>(s, true);
    std::string_view v = cleaned.view();
    while (!v.empty() && v.front() == '0') v.remove_prefix(1);
    return int32OrZero(v);
}

std::uint16_t WordVal(std::string_view s)
{
    const Cleaned cleaned = withoutBlanksOrCommas<6>(s, true);
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(int32OrZero(cleaned.view())) & 0xFFFFu);
}

std::int32_t LongintVal(std::string_view s)
{
    const Cleaned cleaned = withoutBlanksOrCommas<20>(s, true);
    return int32OrZero(cleaned.view());
}

std::uint8_t ByteVal(std::string_view s)
{
    const Cleaned cleaned = withoutBlanksOrCommas<4>(s, false);
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(int32OrZero(cleaned.view())) & 0xFFu);
}

double RealVal(std::string_view s)
{
    const Cleaned cleaned = withoutBlanksOrCommas<20>(s, true);
    const std::string_view v = cleaned.view();
    // Checked by hand first: from_chars would also take "inf", "nan" and hex.
    std::size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    const std::size_t numberStart = i;
    std::size_t digitCount = 0;
    bool point = false;
    for (; i < v.size(); ++i) {
        if (isDigit(v[i])) {
            ++digitCount;
        } else if (v[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digitCount == 0) return 0;
    if (i < v.size()) {
        if (v[i] != 'E' && v[i] != 'e') return 0;
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        if (i == v.size()) return 0;
        for (; i < v.size(); ++i)
            if (!isDigit(v[i])) return 0;
    }
    // Read at extended precision, as the value may lie past a double's range
    // and still be an extended value (it then becomes an infinity).
    char text[40];
    std::size_t n = 0;
    for (std::size_t k = numberStart; k < v.size(); ++k) {
        // from_chars wants a "+" only after the exponent letter.
        text[n++] = v[k];
    }
    long double value = 0;
    const auto result = std::from_chars(text, text + n, value);
    if (result.ec != std::errc() || result.ptr != text + n) return 0;
    return static_cast<double>(negative ? -value : value);
}

// --- Integer fields ------------------------------------------------------------

std::string Strng0(std::int32_t n) { return integerField(n, 1, '0'); }
std::string Strng00(std::int32_t n) { return integerField(n, 2, '0'); }
std::string Strng000(std::int32_t n) { return integerField(n, 3, '0'); }
std::string Strng0000(std::int32_t n) { return integerField(n, 4, '0'); }
std::string Strng000000(std::int32_t n) { return integerField(n, 6, '0'); }
std::string Strng00000000(std::int32_t n) { return integerField(n, 8, '0'); }
std::string Strng0000000000(std::int32_t n) { return integerField(n, 10, '0'); }
std::string Strngbb(std::int32_t n) { return integerField(n, 2, ' '); }
std::string Strngbbbb(std::int32_t n) { return integerField(n, 4, ' '); }
std::string Strngbbbbbb(std::int32_t n) { return integerField(n, 6, ' '); }
std::string Strngbbbbbbbb(std::int32_t n) { return integerField(n, 8, ' '); }
std::string Strngbbbbbbbbbb(std::int32_t n) { return integerField(n, 10, ' '); }

std::string InvertVersion00(std::string_view s) { return Strng00(100 - IntVal(cutTo(s, 2))); }
std::string InvertVersion0000(std::string_view s) { return Strng0000(10000 - IntVal(cutTo(s, 4))); }

std::string LeadingBlanksToZeros(std::string_view s)
{
    std::string out(cutTo(s, 255));
    for (char& c : out) {
        if (c != ' ') break;
        c = '0';
    }
    return out;
}

std::string LeadingZerosToBlanks(std::string_view s)
{
    std::string out(cutTo(s, 255));
    for (char& c : out) {
        if (c != '0') break;
        c = ' ';
    }
    return out;
}

std::string FormatAsSSN(std::string_view s)
{
    s = cutTo(s, 20);
    if (s.size() > 9) s.remove_prefix(s.size() - 9);
    std::string out(slice(s, 0, 3));
    out += '-';
    out += slice(s, 3, 2);
    out += '-';
    out += slice(s, 5, 4);
    return out;
}

// --- Real texts --------------------------------------------------------------------

std::string StrngReal(double x, std::int32_t w, std::int32_t d)
{
    if (w < 1) w = 12;
    if (d < 0) d = 2;
    return fixedText(x, w, d, 20);
}

std::string StrngRealNormal(double x, std::int32_t w, std::int32_t d)
{
    return normalised(withoutBlanks(StrngReal(x, w, d)));
}

std::string StrngRealOrBlank(double x, std::int32_t w, std::int32_t d)
{
    if (x != 0) return StrngReal(x, w, d);
    if (w > 255) raiseRange("width above 255");
    if (w < 1) return {};
    return std::string(static_cast<std::size_t>(std::min(w, 20)), ' ');
}

std::string StrngRealCommas(double x, std::int32_t w, std::int32_t d)
{
    return groupedText(x, w, d, NegativeStyle::Minus);
}

std::string StrngRealCommasParens(double x, std::int32_t w, std::int32_t d)
{
    return groupedText(x, w, d, NegativeStyle::Parens);
}

std::string StrngRealCommasDollars(double x, std::int32_t w, std::int32_t d)
{
    return groupedText(x, w, d, NegativeStyle::Dollars);
}

std::string StrngRealNormalCommas(double x, std::int32_t w, std::int32_t d)
{
    return normalised(withoutBlanks(StrngRealCommas(x, w, d)));
}

std::string commasText(double x, std::int32_t w, std::int32_t d) { return withoutBlanks(StrngRealCommas(x, w, d)); }

std::string ApplyCommas(std::string_view s)
{
    s = cutTo(s, 20);
    char out[kGroupedBuffer];
    const std::size_t n = applyCommasInto(s.data(), s.size(), out);
    return std::string(out, std::min<std::size_t>(n, 20));
}

std::string ImplyDecimal10(double x)
{
    const std::string t = StrngReal(x, 11, 2);
    if (t.size() != 11 || t[8] != '.') return std::string(10, 'X');
    std::string out = t.substr(0, 8) + t.substr(9, 2);
    std::replace(out.begin(), out.end(), ' ', '0');
    return out;
}

std::string StrngMask(char ch, std::int32_t w, std::int32_t d)
{
    if (w < 1) w = 12;
    if (d < 0) d = 2;
    if (w > 255) raiseRange("width above 255");
    if (d > 255) raiseRange("decimals above 255");
    std::string out;
    if (d == 0) {
        out.assign(static_cast<std::size_t>(w), ch);
    } else {
        out.assign(1, '.');
        out.append(static_cast<std::size_t>(d - 1), ch);
        if (out.size() < static_cast<std::size_t>(w)) out.insert(0, static_cast<std::size_t>(w) - out.size(), ch);
    }
    return std::string(cutTo(out, 20));
}

std::string StrngMaskCommas(char ch, std::int32_t w, std::int32_t d)
{
    const std::string m = StrngMask(ch, w, d);
    const std::size_t point = m.find('.');
    std::string out = point == std::string::npos ? ApplyCommas(m) : ApplyCommas(m.substr(0, point)) + m.substr(point);
    return std::string(cutTo(out, 20));
}

void AnalyzeFormatMask(std::string_view mask, FormatMaskDescription& description)
{
    std::string_view m = cutTo(mask, 25);
    while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
    description = FormatMaskDescription{};
    bool inNumber = false;
    bool done = false;
    bool afterPoint = false;
    const auto enterNumber = [&](std::size_t i) {
        inNumber = true;
        ++description.Width;
        if (i > 0) description.Prefix = m.substr(0, i + 1);
    };
    const auto endNumber = [&](std::size_t i) {
        done = true;
        description.Suffix = m.substr(i);
    };
    for (std::size_t i = 0; i < m.size() && !done; ++i) {
        const char c = m[i];
        if (c == '#') {
            if (inNumber) {
                if (afterPoint) ++description.Decimals;
                ++description.Width;
            } else {
                enterNumber(i);
            }
        } else if (c == '.') {
            if (inNumber) {
                if (afterPoint) {
                    endNumber(i);
                } else {
                    afterPoint = true;
                    ++description.Width;
                }
            } else {
                afterPoint = true;
                enterNumber(i);
            }
        } else if (c == ',') {
            if (!inNumber) continue;
            if (afterPoint) {
                endNumber(i);
            } else {
                description.Commas = true;
                ++description.Width;
            }
        } else if (inNumber) {
            endNumber(i);
        }
    }
}

std::string StrngRealFormatMask(std::string_view mask, double x)
{
    FormatMaskDescription description;
    AnalyzeFormatMask(mask, description);
    std::string_view lead = description.Prefix.view();
    if (!lead.empty()) lead.remove_suffix(1);
    std::string number = withoutBlanks(description.Commas
                                           ? StrngRealCommas(x, description.Width, description.Decimals)
                                           : StrngReal(x, description.Width, description.Decimals));
    if (number.size() < description.Width) number.insert(0, description.Width - number.size(), ' ');
    std::string out(lead);
    out += number;
    out += description.Suffix.view();
    return std::string(cutTo(out, 25));
}

// --- Rounding ------------------------------------------------------------------------

namespace {

double roundWithBias(double x, std::int32_t d, double bias)
{
    // The bias lifts values stored a hair below a decimal half (2.675 is
    // 2.67499...) so that they round up.
    const double biased = x + bias;
    if (!std::isfinite(biased)) return RealVal(StrngReal(biased, 17, d));
    // The whole text is read back, not its first 20 characters, which would
    // stand for another number; from_chars gives the nearest double.
    char digits[kFixedBuffer];
    const std::size_t length = writeFixed(biased, d, digits);
    double value = 0;
    std::from_chars(digits, digits + length, value);
    return value;
}

}  // namespace

double RoundTo1Decimal(double x) { return roundWithBias(x, 1, 0.00001); }
double RoundTo2Decimal(double x) { return roundWithBias(x, 2, 0.00001); }
double RoundTo4Decimal(double x) { return roundWithBias(x, 4, 0.0000001); }

double RoundToXDecimal(std::uint8_t d, double x)
{
    double bias = 0.000000000001;
    if (d >= 1 && d <= 4) {
        bias = 0.00001;
    } else if (d >= 5 && d <= 7) {
        bias = 0.0000001;
    } else if (d >= 8 && d <= 10) {
        bias = 0.0000000001;
    }
    return roundWithBias(x, d, bias);
}

// --- Small numeric routines ----------------------------------------------------------

std::int32_t MaxIntOf(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
std::int32_t MaxLongIntOf(std::int32_t a, std::int32_t b) { return MaxIntOf(a, b); }
std::int32_t MinIntOf(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::int32_t MinLongIntOf(std::int32_t a, std::int32_t b) { return MinIntOf(a, b); }
std::int32_t SmallerInt(std::int32_t a, std::int32_t b) { return MinIntOf(a, b); }
double MaxRealOf(double a, double b) { return a > b ? a : b; }
double MinRealOf(double a, double b) { return a > b ? b : a; }

std::int32_t Increment(std::int32_t& n)
{
    if (n == std::numeric_limits<std::int32_t>::max()) raiseOverflow("Increment overflow");
    return n++;
}

double Power(double x, double y)
{
    if (x == 0) return 0;
    if (y == 0) return 1;
    if (x < 0) raiseRange("Power of a negative number");
    return std::exp(y * std::log(x));
}

void RationalizeFraction(std::int32_t& num, std::int32_t& den, std::int32_t p, std::int32_t maxNum,
                         std::int32_t maxDen, double a, double b)
{
    const double scale = Power(10, p);
    const double wholeA = std::trunc(a * scale);
    const double wholeB = std::trunc(b * scale);
    std::int32_t bestNum = 0;
    std::int32_t bestDen = 1;
    if (wholeB != 0) {
        const double target = std::fabs(wholeA / wholeB);
        double bestError = std::fabs(target);
        for (std::int64_t i = 0; i <= maxNum; ++i) {
            for (std::int64_t j = 1; j <= maxDen; ++j) {
                const double error = std::fabs(target - static_cast<double>(i) / static_cast<double>(j));
                if (error < bestError) {
                    bestError = error;
                    bestNum = static_cast<std::int32_t>(i);
                    bestDen = static_cast<std::int32_t>(j);
                }
            }
        }
    }
    num = bestNum;
    den = bestDen;
}

}  // namespace pelk
