/*
 * Converts between hours held as a double and fixed-width digit texts: HHMM and HHMMSS with two
 * hour digits, and totals with six hour digits that may be signed or split by colons. Reals go
 * through toMinutes or toSeconds into a Clock, which clockText then writes as zero-padded digits.
 * Texts go back to reals field by field through IntVal and LongintVal. Sums and differences of
 * clock texts pass through reals and back, so they are rounded and range-checked like any other
 * output. A range error is raised, instead of text, for hours beyond 32 bits or beyond their
 * field, for non-numbers, and for negative values in the two-digit forms.
 */
#include "pelk/hours.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "pelk/error.h"
#include "pelk/numbers.h"
#include "pelk/text.h"

namespace pelk {

namespace {

// Gives an empty view when from is at or past the end, where substr would throw; a count running
// past the end is shortened by substr itself.
std::string_view slice(std::string_view s, std::size_t from, std::size_t count)
{
    return from >= s.size() ? std::string_view() : s.substr(from, count);
}

// Two-digit fields are held as signed bytes; every two-character text fits.
double twoDigitField(std::string_view s, std::size_t from)
{
    // Returns a double, so the callers' divisions by 60 and 3600 are floating-point: "30" gives
    // 30.0, and 30.0 / 60 is 0.5.
    return static_cast<std::int8_t>(IntVal(slice(s, from, 2)));
}

struct Clock {
    std::int64_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
};

std::int64_t wholeHours(double x)
{
    // Truncates toward zero. A NaN fails both comparisons and so raises, as does any value outside
    // the 32-bit range.
    const double h = std::trunc(x);
    if (!(h >= std::numeric_limits<std::int32_t>::min() && h <= std::numeric_limits<std::int32_t>::max()))
        raiseRange("hours out of range");
    return static_cast<std::int64_t>(h);
}

Clock toMinutes(double x)
{
    Clock c;
    c.hours = wholeHours(x);
    // nearbyint rounds a half to the even neighbour (0.5 minutes give 0).
    c.minutes = static_cast<std::int32_t>(std::nearbyint((x - std::trunc(x)) * 60));
    // The fraction is below one, so rounding gives at most 60 minutes, and this carry turns that
    // into the next hour: 1.9999 gives 59.994 minutes, rounded to 60, then 2 hours 0 minutes.
    while (c.minutes > 59) {
        c.minutes -= 60;
        ++c.hours;
    }
    return c;
}

Clock toSeconds(double x)
{
    Clock c;
    c.hours = wholeHours(x);
    const double f = (x - std::trunc(x)) * 60;
    c.minutes = static_cast<std::int32_t>(std::trunc(f));
    c.seconds = static_cast<std::int32_t>(std::nearbyint((f - std::trunc(f)) * 60));
    // Minutes are truncated and only seconds rounded, so the carry runs from seconds to minutes
    // and then to hours: 0.99999 gives 59 minutes and 59.964 seconds, rounded to 60, carried to 60
    // minutes, then 1 hour.
    while (c.seconds >= 60) {
        c.seconds -= 60;
        ++c.minutes;
    }
    while (c.minutes > 59) {
        c.minutes -= 60;
        ++c.hours;
    }
    return c;
}

void putDigits(std::string& out, std::int64_t value, int width)
{
    char digits[24];
    int n = 0;
    // value must not be negative. The do-while writes a single 0 for zero, and digits beyond width
    // are all kept, never cut.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

// Hours padded to `hourDigits`, then minutes (and seconds). Hours the digits
// cannot hold would push the minutes out of the field.
std::string clockText(const Clock& c, int hourDigits, bool withSeconds)
{
    // limit is 10 to the power hourDigits, e.g. 100 for two digits, so 100 hours or more raise.
    std::int64_t limit = 1;
    for (int i = 0; i < hourDigits; ++i) limit *= 10;
    if (c.hours >= limit) raiseRange("hours do not fit the field");
    std::string out;
    putDigits(out, c.hours, hourDigits);
    putDigits(out, c.minutes, 2);
    if (withSeconds) putDigits(out, c.seconds, 2);
    return out;
}

std::string twoDigitHours(double x, bool withSeconds)
{
    if (x < 0) raiseRange("negative hours");
    return clockText(withSeconds ? toSeconds(x) : toMinutes(x), 2, withSeconds);
}

// Six hour digits; a negative total is its magnitude's text with a sign in
// front (five digits left for the hours), unless it rounds to nothing.
std::string totalHours(double x, bool withSeconds)
{
    // NaN is not below zero and takes this path, where wholeHours raises.
    if (!(x < 0)) return clockText(withSeconds ? toSeconds(x) : toMinutes(x), 6, withSeconds);
    const Clock c = withSeconds ? toSeconds(-x) : toMinutes(-x);
    if (c.hours == 0 && c.minutes == 0 && c.seconds == 0) return clockText(c, 6, withSeconds);
    // Five hour digits plus the sign keep the text as long as the unsigned form: -1.25 gives
    // "-0000115", eight characters like "00000115".
    std::string out(1, '-');
    out += clockText(c, 5, withSeconds);
    return out;
}

std::string withoutLeadingZeros(std::string s)
{
    std::size_t n = 0;
    while (n < s.size() && s[n] == '0') ++n;
    return s.substr(n);
}

std::string signedColonTotal(double x, bool withSeconds)
{
    const std::string digits = totalHours(x, withSeconds);
    const bool negative = !digits.empty() && digits[0] == '-';
    const std::string_view magnitude = negative ? std::string_view(digits).substr(1) : std::string_view(digits);
    const std::size_t hourDigits = magnitude.size() - (withSeconds ? 4 : 2);
    std::string out(magnitude.substr(0, hourDigits));
    out += ':';
    out += magnitude.substr(hourDigits, 2);
    if (withSeconds) {
        out += ':';
        out += magnitude.substr(hourDigits + 2, 2);
    }
    // Zeros are stripped only after the colon is placed, so 1.25 gives "000001:15" and then
    // "1:15"; the sign is put back afterwards.
    out = withoutLeadingZeros(out);
    if (negative) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

double HHMMToReal(std::string_view s)
{
    s = cutTo(s, 4);
    return twoDigitField(s, 0) + twoDigitField(s, 2) / 60;
}

double HHMMSSToReal(std::string_view s)
{
    s = cutTo(s, 6);
    return twoDigitField(s, 0) + twoDigitField(s, 2) / 60 + twoDigitField(s, 4) / 3600;
}

double TotalHHMMToReal(std::string_view s)
{
    s = cutTo(s, 8);
    // Six digits of hours, then two of minutes: "00012530" gives 125 + 30 / 60.0 = 125.5.
    return LongintVal(slice(s, 0, 6)) + IntVal(slice(s, 6, 2)) / 60.0;
}

double TotalHHMMSSToReal(std::string_view s)
{
    s = cutTo(s, 10);
    return LongintVal(slice(s, 0, 6)) + IntVal(slice(s, 6, 2)) / 60.0 + IntVal(slice(s, 8, 2)) / 3600.0;
}

bool HourStringIsValid(std::string_view s)
{
    std::string cleaned;
    for (char c : cutTo(s, 4))
        if (c != ' ') cleaned += c;
    // Blanks are dropped and the rest is left-padded to four digits, so " 930" becomes "0930", 9
    // hours 30 minutes.
    if (cleaned.size() < 4) cleaned.insert(0, 4 - cleaned.size(), '0');
    const std::int32_t h = IntVal(slice(cleaned, 0, 2));
    const std::int32_t m = IntVal(slice(cleaned, 2, 2));
    return h >= 0 && h <= 23 && m >= 0 && m <= 59;
}

std::string RealToHHMM(double x) { return twoDigitHours(x, false); }

std::string RealToHHMMWithColon(double x)
{
    const std::string t = RealToHHMM(x);
    return t.substr(0, 2) + ":" + t.substr(2, 2);
}

std::string TotalRealToHHMM(double x) { return totalHours(x, false); }
std::string TotalRealToHHMMWithColon(double x) { return signedColonTotal(x, false); }

std::string TotalRealToHHMMWithColonOrBlank(double x)
{
    return x == 0 ? std::string() : TotalRealToHHMMWithColon(x);
}

std::string RealToHHMMSS(double x) { return twoDigitHours(x, true); }

std::string RealToHHMMSSWithColon(double x)
{
    const std::string t = RealToHHMMSS(x);
    return t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2);
}

std::string TotalRealToHHMMSS(double x) { return totalHours(x, true); }
std::string TotalRealToHHMMSSWithColon(double x) { return signedColonTotal(x, true); }

std::string TotalRealToHHMMSSWithColonOrBlank(double x)
{
    return x == 0 ? std::string() : TotalRealToHHMMSSWithColon(x);
}

// Passes through HHMM text, so the result is rounded to the minute and raises for negative values
// or for 100 hours and more: 1.26 gives "0116", which is 1 + 16 / 60.
double RoundHoursToMinute(double x) { return HHMMToReal(RealToHHMM(x)); }

void SumHHMM(std::string_view a, std::string_view b, std::string& result)
{
    // The sum goes back through RealToHHMM, so a total of 100 hours or more raises.
    result = RealToHHMM(HHMMToReal(a) + HHMMToReal(b));
}

void DiffHHMM(std::string_view a, std::string_view b, std::string& result)
{
    // Taking the absolute difference makes the order of a and b irrelevant.
    result = RealToHHMM(std::fabs(HHMMToReal(a) - HHMMToReal(b)));
}

void SumHHMMSS(std::string_view a, std::string_view b, std::string& result)
{
    result = RealToHHMMSS(HHMMSSToReal(a) + HHMMSSToReal(b));
}

void DiffHHMMSS(std::string_view a, std::string_view b, std::string& result)
{
    result = RealToHHMMSS(std::fabs(HHMMSSToReal(a) - HHMMSSToReal(b)));
}

}  // namespace pelk
