/*
 * Keeps small conversions together: booleans to texts, bits of bytes and words numbered from 1,
 * character sets by number, code texts made of two base-36 characters followed by decimal digits,
 * dollar amounts in words, and a keyed character substitution. The code routines share readCode
 * and writeCode, so a value written by NumToAAAA reads back through AAAAtoNum, and the Inc
 * routines read, add and write in turn.
 */
#include "pelk/codes.h"

#include <cstdint>
#include <limits>

#include "pelk/error.h"
#include "pelk/numbers.h"

namespace pelk {

namespace {

constexpr std::size_t kLongText = 255;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::uint32_t bitMask(std::uint8_t n, std::uint8_t highest, const char* routine)
{
    if (n > highest) raiseRange(std::string(routine) + ": bit number out of range");
    // Bits are numbered from 1, and bit n has the value 2^(n-1); n = 0 selects bit 1 as well. For
    // example, ByteBitValue(5, 3) tests the mask 4 and is true.
    return std::uint32_t{1} << (n == 0 ? 0 : n - 1);
}

}  // namespace

std::int32_t BoolToInt(bool b) { return b ? 1 : 0; }

std::string BoolToStrng(bool b) { return b ? "True" : "False"; }

std::string BoolToYN(bool b) { return b ? "Y" : "N"; }

std::string YNToYesNo(char c) { return (c == 'Y' || c == 'y') ? "Yes" : "No"; }

std::string EitherOrStrng(std::string_view a, std::string_view b, bool flag)
{
    return std::string(cutTo(flag ? a : b, kLongText));
}

bool ByteBitValue(std::uint8_t v, std::uint8_t n) { return (v & bitMask(n, 8, "ByteBitValue")) != 0; }

bool WordBitValue(std::uint16_t v, std::uint8_t n) { return (v & bitMask(n, 16, "WordBitValue")) != 0; }

void SetByteBit(std::uint8_t& v, std::uint8_t n, bool on)
{
    const bool isSet = ByteBitValue(v, n);
    // Bit 0 names no bit: its amount is 0, so nothing changes.
    const std::uint32_t amount = n == 0 ? 0 : bitMask(n, 8, "SetByteBit");
    // Adding or subtracting the bit's value only when its state differs has the same effect as
    // setting or clearing the bit.
    if (on && !isSet) v = static_cast<std::uint8_t>(v + amount);
    if (!on && isSet) v = static_cast<std::uint8_t>(v - amount);
}

void SetWordBit(std::uint16_t& v, std::uint8_t n, bool on)
{
    const bool isSet = WordBitValue(v, n);
    const std::uint32_t amount = n == 0 ? 0 : bitMask(n, 16, "SetWordBit");
    if (on && !isSet) v = static_cast<std::uint16_t>(v + amount);
    if (!on && isSet) v = static_cast<std::uint16_t>(v - amount);
}

void ConvertArrayOfBoolsToWord(const ArrayOfFlags& a, std::uint16_t& w)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i]) word |= std::uint32_t{1} << i;
    w = static_cast<std::uint16_t>(word);
}

void ConvertWordToArrayOfBools(std::uint16_t w, ArrayOfFlags& a)
{
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = (w & (std::uint32_t{1} << i)) != 0;
}

CharacterSet SetValidCharacterSet(std::uint8_t n)
{
    CharacterSet set;
    auto addRange = [&set](int from, int to) {
        for (int c = from; c <= to; ++c) set.set(static_cast<std::size_t>(c));
    };
    auto add = [&set](char c) { set.set(static_cast<unsigned char>(c)); };
    // Each number selects a set of ASCII codes, and a number above 7 gives an empty set.
    switch (n) {
    case 0:
        // Printable ASCII except the backquote.
        addRange(32, 126);
        set.reset('`');
        break;
    case 1:
        // Printable ASCII without the backquote and the lowercase letters.
        addRange(32, 95);
        addRange(123, 126);
        break;
    case 2:
        addRange('0', '9');
        addRange('A', 'Z');
        addRange('a', 'z');
        add('_');
        break;
    case 3:
    case 4:
        // Cases 3 and 4 give the same set.
        add('-');
        add('.');
        addRange('0', '9');
        break;
    case 5:
        add('-');
        addRange('0', '9');
        break;
    case 6:
        add('-');
        addRange('0', '9');
        addRange('A', 'Z');
        add('_');
        break;
    case 7:
        add('-');
        add('.');
        addRange('0', '9');
        addRange('A', 'Z');
        add('\\');
        add('_');
        addRange('a', 'z');
        break;
    default:
        break;
    }
    return set;
}

// ---- Code texts ------------------------------------------------------------

namespace {

constexpr std::int64_t powerOfTen(int d)
{
    std::int64_t p = 1;
    for (int i = 0; i < d; ++i) p *= 10;
    return p;
}

std::int32_t checkedInt32(std::int64_t v, const char* routine)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        raiseOverflow(std::string(routine) + ": code value overflows");
    return static_cast<std::int32_t>(v);
}

// A character of the base-36 pair. Any character that is not a number
// character reads as its code minus 55, without a further test.
std::int64_t base36Value(char c)
{
    // 'A' reads as 10 and 'Z' as 35.
    if (c == '-' || c == '.') return 0;
    if (isDigit(c)) return c - '0';
    return static_cast<std::int64_t>(static_cast<unsigned char>(c)) - 55;
}

std::int32_t readCode(std::string_view code, int digits, const char* routine)
{
    // A code has digits + 2 characters, and its value is (first*36 + second) * 10^digits plus the
    // decimal part; for AAAA, 1A05 gives (1*36 + 10) * 100 + 5 = 4605. Missing positions read as
    // '0', and a non-digit in the decimal part reads as 0.
    const std::size_t length = static_cast<std::size_t>(digits) + 2;
    code = cutTo(code, length);
    auto at = [&code](std::size_t i) { return i < code.size() ? code[i] : '0'; };
    const std::int64_t place = powerOfTen(digits);
    // Each step is done in 64 bits and checked against the int32 range.
    const std::int64_t first = checkedInt32(base36Value(at(0)) * 36 * place, routine);
    const std::int64_t second = base36Value(at(1)) * place;
    std::int64_t rest = 0;
    for (std::size_t i = 2; i < length; ++i) rest = rest * 10 + (isDigit(at(i)) ? at(i) - '0' : 0);
    return checkedInt32(first + second + rest, routine);
}

char base36Char(std::int64_t v, const char* routine)
{
    // Values 0-9 become digits and 10-35 become A-Z; higher values become the characters after Z
    // up to code 255, and anything beyond that raises.
    const std::int64_t code = v < 10 ? '0' + v : v + 55;
    if (code < 0 || code > 255) raiseRange(std::string(routine) + ": value has no code text");
    return static_cast<char>(static_cast<unsigned char>(code));
}

std::string writeCode(std::int32_t n, int digits, const char* routine)
{
    if (n < 0) raiseRange(std::string(routine) + ": negative value has no code text");
    const std::int64_t place = powerOfTen(digits);
    // For example, 4605 with two digits gives the low part 05 and m = 46, so the characters are
    // '1' (46/36) and 'A' (46 % 36 = 10), giving 1A05, which readCode turns back into 4605.
    std::string out(static_cast<std::size_t>(digits) + 2, '0');
    std::int64_t low = n % place;
    for (int i = digits + 1; i >= 2; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>('0' + low % 10);
        low /= 10;
    }
    const std::int64_t m = n / place;
    out[0] = base36Char(m / 36, routine);
    out[1] = base36Char(m % 36, routine);
    return out;
}

template <std::size_t N>
void incrementCode(Text<N>& code, std::int32_t k, const char* routine)
{
    // N is the text width, so the decimal part has N - 2 digits. A sum that goes negative or past
    // int32 raises before code is assigned, so code is left unchanged.
    const std::int64_t sum = std::int64_t{readCode(code.view(), static_cast<int>(N) - 2, routine)} + k;
    code = writeCode(checkedInt32(sum, routine), static_cast<int>(N) - 2, routine);
}

}  // namespace

std::int32_t AAAAtoNum(std::string_view code) { return readCode(code, 2, "AAAAtoNum"); }
std::int32_t AAAAAAToNum(std::string_view code) { return readCode(code, 4, "AAAAAAToNum"); }
std::int32_t AAAAAAAAToNum(std::string_view code) { return readCode(code, 6, "AAAAAAAAToNum"); }

std::string NumToAAAA(std::int32_t n) { return writeCode(n, 2, "NumToAAAA"); }
std::string NumToAAAAAA(std::int32_t n) { return writeCode(n, 4, "NumToAAAAAA"); }
std::string NumToAAAAAAAA(std::int32_t n) { return writeCode(n, 6, "NumToAAAAAAAA"); }

void IncAAAA(Text<4>& code, std::int32_t k) { incrementCode(code, k, "IncAAAA"); }
void IncAAAAAA(Text<6>& code, std::int32_t k) { incrementCode(code, k, "IncAAAAAA"); }
void IncAAAAAAAA(Text<8>& code, std::int32_t k) { incrementCode(code, k, "IncAAAAAAAA"); }

// ---- Words and messages ----------------------------------------------------

namespace {

// Every word ends in a space, so groups and the final Dollars can be joined directly, and the
// empty entries keep zero digits silent.
const char* const kDigitWords[10] = {"", "One ", "Two ", "Three ", "Four ", "Five ", "Six ", "Seven ", "Eight ", "Nine "};
const char* const kTeenWords[10] = {"Ten ", "Eleven ", "Twelve ", "Thirteen ", "Fourteen ",
                                    "Fifteen ", "Sixteen ", "Seventeen ", "Eighteen ", "Nineteen "};
const char* const kTensWords[10] = {"", "", "Twenty ", "Thirty ", "Forty ", "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninety "};

int digitOf(char c) { return isDigit(c) ? c - '0' : 0; }

std::string digitWord(char c) { return kDigitWords[digitOf(c)]; }

std::string pairWords(std::string_view two)
{
    // A leading zero reads the pair as a single digit, a leading 1 as a teen, and otherwise as
    // tens then units, so 34 gives Thirty Four.
    if (two[0] == '0') return digitWord(two[1]);
    if (two[0] == '1') return kTeenWords[digitOf(two[1])];
    return kTensWords[digitOf(two[0])] + digitWord(two[1]);
}

std::string tripleWords(std::string_view three)
{
    if (three[0] == '0') return pairWords(three.substr(1));
    return digitWord(three[0]) + "Hundred " + pairWords(three.substr(1));
}

// The words of one to three digits.
std::string groupWords(std::string_view digits)
{
    switch (digits.size()) {
    case 1: return digitWord(digits[0]);
    case 2: return pairWords(digits);
    case 3: return tripleWords(digits);
    default: return {};
    }
}

std::string namedGroup(std::string_view digits, const char* name)
{
    // An all-zero group drops together with its name, so 1000000 gives One Million Dollars with no
    // bare Thousand.
    if (digits == "000") return {};
    return groupWords(digits) + name;
}

}  // namespace

std::string WordedDollars(double x)
{
    if (x <= 0) return "Zero Dollars";
    std::string t;
    // Spaces are removed, and t is then read as whole digits, a point and two cent digits; its
    // length picks the grouping, up to 6 for hundreds, 9 for thousands and 12 for millions.
    for (char c : StrngReal(x, 12, 2))
        if (c != ' ') t.push_back(c);
    const std::size_t length = t.size();
    // An amount under half a cent rounds to "0.00", which would read "Dollars".
    if (length < 4 || t == "0.00") return "Zero Dollars";
    const std::string_view whole = std::string_view(t).substr(0, length - 3);
    std::string words;
    if (length <= 6) {
        words = groupWords(whole);
    } else if (length <= 9) {
        // For example, 1234.5 gives 1234.50 with length 7, so One Thousand followed by Two Hundred
        // Thirty Four, and the cents add and 50/100 Dollars.
        const std::size_t lead = whole.size() - 3;
        words = namedGroup(whole.substr(0, lead), "Thousand ") + tripleWords(whole.substr(lead));
    } else if (length <= 12) {
        const std::size_t lead = whole.size() - 6;
        words = namedGroup(whole.substr(0, lead), "Million ") + namedGroup(whole.substr(lead, 3), "Thousand ") +
                tripleWords(whole.substr(lead + 3));
    } else {
        // Whole parts of ten or more digits are not put into words.
        words = "Number is too large ";
    }
    const std::string_view cents = std::string_view(t).substr(length - 2);
    if (cents == "00")
        words += "Dollars";
    else
        words += "and " + std::string(cents) + "/100 Dollars";
    return std::string(cutTo(words, kLongText));
}

std::string IMPErrMsg(std::int32_t code)
{
    switch (code) {
    case 0: return "Success";
    case 1: return "No Connection with Host";
    // Codes other than 0 and 1 have no message and give an empty text.
    default: return {};
    }
}

// ---- Substitution ----------------------------------------------------------

namespace {

constexpr std::string_view kReferenceAlphabet =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

constexpr std::string_view kSubstitutionAlphabets[7] = {
    "a^;pt.TgQx_WBf,F*nj?q073ZLs:#z)6=b8i}>OY|&eu('!5V]/~KC\"mRvkEHIS1-J4cAy`l{%DP\\hU2dMw<N$@G+[o9rX",
    "69wV4YL-MGDfN?W7:.ky3bC;xmvr(`ITBa2j{QzRO)nXs\\08%$qedP!cK+@<*_o~S|5ZhEJ\"l#Uup,]iH^&>F'}1A/gt[=",
    ")3k7{4`'!pxhDf1\"-T;[E8:UG|^zV>9r_?$dWJwq@CXmeZ2,v\\SyBKQ&ON=s#5u%HA*PI(6gl}Mj~o0t.Y]Fbn+aL/i<cR",
    "z=6yj#YKT8~l(a-m01P%s!/:o;v]J5VW>R*M)$'dibX,e7^+Q}x.B_g4\"&\\rh`G@fFI2u{|pcD[kwULSACN3HtZ?n9<qEO",
    "3sqP{XMn>c[02K:Sl7(RE_]eg=8Q#jH5k|y!;m+U6TL`t-)\"uZiD&pzO'<hVBoF}?9AwxrfJbC/1N~Y*^I.v$4W,G@%a\\d",
    "ca)CoP<Ssne,9+fFB2i-xR\\/#Th[@mL=AwV*zpZ'&:^Y]l1jMrG`q({E_kI;XJK.b3~8}DNO5dU67tv0$!|\"yu?Q4%g>WH",
    "G~.)JQ0I+;PF,UX\"O-|A\\CT*}mKcrthpE275<Lvy:_6jwRMu?ag@BqN$Y8ziDb/Wosl(Z^!#H{]=xV'4n3&>d[%f1S`ek9",
};

// The reference alphabet holds the 94 printable ASCII characters after the space.
static_assert(kReferenceAlphabet.size() == 94);

std::string_view substitutionFor(std::string_view key)
{
    key = cutTo(key, 8);
    // The first eight bytes of the key are summed, and the sum modulo 7 picks one of the seven
    // alphabets, so keys with the same byte sum give the same substitution.
    unsigned sum = 0;
    for (char c : key) sum += static_cast<unsigned char>(c);
    return kSubstitutionAlphabets[sum % 7];
}

std::string substitute(std::string_view s, std::string_view from, std::string_view to)
{
    std::string out(cutTo(s, kLongText));
    for (char& c : out) {
        // Each character found in from is replaced by the character at the same position in to,
        // and the others pass unchanged; text over 255 characters is cut first.
        const std::size_t at = from.find(c);
        if (at != std::string_view::npos) c = to[at];
    }
    return out;
}

}  // namespace

std::string EncryptString(std::string_view s, std::string_view key)
{
    return substitute(s, kReferenceAlphabet, substitutionFor(key));
}

std::string DecryptString(std::string_view s, std::string_view key)
{
    // For the same key, decryption swaps the roles of the two alphabets.
    return substitute(s, substitutionFor(key), kReferenceAlphabet);
}

}  // namespace pelk
