/*
 * Text helpers over byte strings: taking the ends of a text, ASCII case changes, padding, purging
 * characters, comparisons that ignore trailing blanks, and tests for a text made of one repeated
 * character. Nearly every function first passes its input through cutTo with kText (kFill for the
 * padding ones), and those that can grow a text cut the result back with cut. The functions share
 * no state; several are built on others, such as the All tests on allOf, PurgeSpaces and
 * PurgeCommas on PurgeAnyChar, and UseStringIfNotBlank on AllSpaces.
 */
#include "pelk/strings.h"

#include <algorithm>
#include <limits>

#include "pelk/error.h"

namespace pelk {

namespace {

constexpr std::size_t kText = 255;
// Bound for the padding functions, Spaces and Numbers: they stop at it even when the requested
// width n, up to 255, is larger.
constexpr std::size_t kFill = 240;

std::string cut(std::string s, std::size_t width)
{
    if (s.size() > width) s.resize(width);
    return s;
}

// An empty text passes, so AllZeros, AllSpaces and AllDots are all true for it.
bool allOf(std::string_view s, char c)
{
    for (char x : cutTo(s, kText))
        if (x != c) return false;
    return true;
}

}  // namespace

std::string Left(std::string_view s, std::int32_t n)
{
    s = cutTo(s, kText);
    if (n <= 0) return {};
    return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string Right(std::string_view s, std::int32_t n)
{
    s = cutTo(s, kText);
    const auto length = static_cast<std::int32_t>(s.size());
    if (n >= length) return std::string(s);
    // The start position length - n + 1 is taken before n is tested, so the
    // most negative n overflows as the library's checks demand.
    std::int32_t start = 0;
    if (__builtin_sub_overflow(length, n, &start) || __builtin_add_overflow(start, 1, &start))
        raiseOverflow("Right: position overflow");
    if (n <= 0) return {};
    // start - 1 equals length - n: for "abcde" and n = 2, start is 4 and substr(3) gives "de".
    return std::string(s.substr(static_cast<std::size_t>(start - 1)));
}

std::string Short(std::string_view s)
{
    return std::string(withoutTrailingBlanks(cutTo(s, kText)));
}

std::string TrimAtFirstNonNumeric(std::string_view s)
{
    s = cutTo(s, kText);
    std::size_t n = 0;
    while (n < s.size() && isNumberCharacter(s[n])) ++n;
    return std::string(s.substr(0, n));
}

std::string UpString(std::string_view s)
{
    std::string out(cutTo(s, kText));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LowerString(std::string_view s)
{
    std::string out(cutTo(s, kText));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Each character is followed by a space, so "ab" becomes "a b "; the doubled text is cut back to
// kText, so past 127 input characters the tail is lost.
std::string SpacesSplit(std::string_view s)
{
    std::string out;
    for (char c : cutTo(s, kText)) {
        out += c;
        out += ' ';
    }
    return cut(std::move(out), kText);
}

std::string InsertSpaceAtCaps(std::string_view s)
{
    s = cutTo(s, kText);
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A space goes before any character that is not a lowercase letter and follows one:
        // "fooBar" gives "foo Bar" and "ab1" gives "ab 1", while "ABc" is unchanged.
        if (i > 0 && !isLower(s[i]) && isLower(s[i - 1])) out += ' ';
        out += s[i];
    }
    return cut(std::move(out), kText);
}

std::string InsertColons(std::string_view s)
{
    s = cutTo(s, 6);
    std::string out(s.substr(0, 2));
    // The first colon is always added: "093015" gives "09:30:15", "0930" gives "09:30" and "09"
    // gives "09:".
    out += ':';
    out += s.substr(std::min<std::size_t>(2, s.size()), 2);
    if (s.size() > 4) {
        out += ':';
        out += s.substr(4, 2);
    }
    return out;
}

std::string UseStringIfNotBlank(std::string_view a, std::string_view b)
{
    a = cutTo(a, kText);
    // An empty a counts as all spaces, so b is returned for it.
    return std::string(AllSpaces(a) ? cutTo(b, kText) : a);
}

bool StrMatch(std::string_view a, std::string_view b)
{
    return withoutTrailingBlanks(cutTo(a, kText)) == withoutTrailingBlanks(cutTo(b, kText));
}

// string_view compares through char_traits<char>, which orders bytes unsigned.
bool StrGreater(std::string_view a, std::string_view b)
{
    return withoutTrailingBlanks(cutTo(a, kText)) > withoutTrailingBlanks(cutTo(b, kText));
}

bool StrGreaterOrEqualTo(std::string_view a, std::string_view b)
{
    return withoutTrailingBlanks(cutTo(a, kText)) >= withoutTrailingBlanks(cutTo(b, kText));
}

std::string LeastDifferentButNext(std::string_view s)
{
    std::string out(cutTo(s, kText));
    if (out.empty()) return " ";
    // The last byte steps up through unsigned arithmetic, so "abc" gives "abd" and 0xFF wraps to
    // 0x00.
    out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) + 1);
    return out;
}

std::string LeastDifferentButPrev(std::string_view s)
{
    std::string out(cutTo(s, kText));
    if (out.empty()) return std::string(1, '\x1f');
    out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) - 1);
    return out;
}

std::string Strng(std::int32_t n)
{
    return std::to_string(n);
}

std::string NthDescriptor(std::int32_t n)
{
    std::string out = Strng(n);
    const std::int32_t hundreds = n % 100;
    // Remainders 11 to 13 of 100 take "th" before the last digit is looked at: 112 gives "112th",
    // and 22 gives "22nd".
    if (hundreds == 11 || hundreds == 12 || hundreds == 13) return out + "th";
    switch (n % 10) {
    case 1: return out + "st";
    case 2: return out + "nd";
    case 3: return out + "rd";
    default: return out + "th";
    }
}

char StrngToChar(std::string_view s)
{
    return s.empty() ? '\0' : s[0];
}

// Appends in place and never shortens; s is not bounded first, and padding stops at n or kFill,
// whichever comes first.
void PadR(std::string& s, char ch, std::uint8_t n)
{
    while (s.size() < n && s.size() < kFill) s.push_back(ch);
}

std::string Rpad(std::string_view s, char ch, std::uint8_t n)
{
    std::string out(cutTo(s, kFill));
    while (out.size() < n && out.size() < 160) out.push_back(ch);
    return out;
}

std::string Lpad(std::string_view s, char ch, std::uint8_t n)
{
    s = cutTo(s, kFill);
    std::size_t length = s.size();
    std::size_t fill = 0;
    // Counts the fill needed in front: "7" with '0' and n = 3 gives "007".
    while (length < n && length < kFill) {
        ++fill;
        ++length;
    }
    return std::string(fill, ch) + std::string(s);
}

std::string Cpad(std::string_view s, char ch, std::uint8_t n)
{
    s = cutTo(s, kFill);
    std::size_t front = 0;
    std::size_t back = 0;
    bool atEnd = true;
    // Fill alternates, back first: "ab" with '*' and n = 5 gets back, front, back, giving "*ab**";
    // an odd fill puts the extra on the back.
    while (s.size() + front + back < n && s.size() + front + back < kFill) {
        (atEnd ? back : front) += 1;
        atEnd = !atEnd;
    }
    return std::string(front, ch) + std::string(s) + std::string(back, ch);
}

std::string Mpad(std::string_view a, std::string_view b, char ch, std::uint8_t n)
{
    a = cutTo(a, kFill);
    b = cutTo(b, kFill);
    std::size_t fill = 0;
    while (a.size() + fill + b.size() < n && a.size() + fill + b.size() < kFill) ++fill;
    std::string out(a);
    out.append(fill, ch);
    out += b;
    return cut(std::move(out), kText);
}

std::string Spaces(std::uint8_t n)
{
    return std::string(std::min<std::size_t>(n, kFill), ' ');
}

std::string Numbers(std::uint8_t n)
{
    const std::size_t count = std::min<std::size_t>(n, kFill);
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + i % 10);
    return out;
}

std::string LeadingZerosToSpaces(std::string_view s)
{
    std::string out(cutTo(s, kText));
    // i + 1 < size spares the last character, so "000" gives "  0" and "0" is unchanged.
    for (std::size_t i = 0; i + 1 < out.size() && out[i] == '0'; ++i) out[i] = ' ';
    return out;
}

std::string PurgeLeadingSpaces(std::string_view s)
{
    s = cutTo(s, kText);
    std::size_t from = 0;
    while (from + 1 < s.size() && s[from] == ' ') ++from;
    return std::string(s.substr(from));
}

std::string PurgeLeadingZeros(std::string_view s)
{
    s = cutTo(s, kText);
    std::size_t from = 0;
    while (from + 1 < s.size() && s[from] == '0') ++from;
    return std::string(s.substr(from));
}

std::string PurgeLeadingCharacter(std::string_view s, char ch)
{
    s = cutTo(s, kText);
    std::size_t from = 0;
    while (from < s.size() && s[from] == ch) ++from;
    return std::string(s.substr(from));
}

std::string PurgeAnyChar(std::string_view s, char ch)
{
    std::string out;
    for (char c : cutTo(s, kText))
        if (c != ch) out += c;
    return out;
}

std::string PurgeSpaces(std::string_view s)
{
    return PurgeAnyChar(s, ' ');
}

std::string PurgeCommas(std::string_view s)
{
    return PurgeAnyChar(s, ',');
}

std::string PurgeWhiteSpaces(std::string_view s)
{
    std::string out;
    bool quoted = false;
    for (char c : cutTo(s, kText)) {
        // The quote toggles before the space test and is itself kept: "a 'b c' d" gives "a'b c'd".
        if (c == '\'') quoted = !quoted;
        if (c == ' ' && !quoted) continue;
        out += c;
    }
    return out;
}

std::string PurgeNonNumerics(std::string_view s)
{
    std::string out;
    for (char c : cutTo(s, kText))
        if (isNumberCharacter(c)) out += c;
    return out;
}

std::string PurgeTrailingSpaces(std::string_view s)
{
    return Short(s);
}

std::string PurgeTrailingCharX(std::string_view s, char ch)
{
    std::string_view rest = withoutTrailingBlanks(cutTo(s, kText));
    while (!rest.empty() && rest.back() == ch) rest.remove_suffix(1);
    return std::string(rest);
}

std::string PurgeTrailingUntilCharX(std::string_view s, char ch)
{
    std::string_view rest = withoutTrailingBlanks(cutTo(s, kText));
    while (!rest.empty() && rest.back() != ch) rest.remove_suffix(1);
    return std::string(rest);
}

bool AllZeros(std::string_view s)
{
    return allOf(s, '0');
}

bool AllSpaces(std::string_view s)
{
    return allOf(s, ' ');
}

bool AllDots(std::string_view s)
{
    return allOf(s, '.');
}

bool AllDotsOrSpaces(std::string_view s)
{
    // Each test runs alone, so a mix such as ". ." is false, while an empty text is true.
    return AllDots(s) || AllSpaces(s);
}

bool AllTheSameCharacters(std::string_view s)
{
    return s.empty() || allOf(s, s[0]);
}

}  // namespace pelk
