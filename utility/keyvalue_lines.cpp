/*
 * Keeps numbers and strings as lines of a text ring, one line per key and subkey pair, each line
 * being the pair's prefix followed by the value text. Keys are cut to 100 characters, subkeys to
 * 20, and both lose trailing blanks; when both end up empty, setters do nothing and getters return
 * 0 or an empty string. Lookup scans for the first line that starts with the prefix. Setting
 * replaces that line's text or appends a new line.
 */
#include "pelk/keyvalue_lines.h"

#include "pelk/numbers.h"
#include "pelk/strings.h"

namespace pelk {

namespace {

constexpr std::size_t kKeyWidth = 100;
constexpr std::size_t kSubkeyWidth = 20;
constexpr std::size_t kLineWidth = 255;

// The start of the pair's line: the two lengths, then key and subkey. Putting
// the lengths first makes no pair's start the start of another pair's line.
std::string pairPrefix(std::string_view key, std::string_view subkey)
{
    const std::string_view k = withoutTrailingBlanks(cutTo(key, kKeyWidth));
    const std::string_view s = withoutTrailingBlanks(cutTo(subkey, kSubkeyWidth));
    if (k.empty() && s.empty()) return {};
    std::string prefix;
    // The key is at most 100 characters and the subkey at most 20, so each length fits in one
    // char.
    prefix.push_back(static_cast<char>(k.size()));
    prefix.push_back(static_cast<char>(s.size()));
    prefix.append(k);
    prefix.append(s);
    return prefix;
}

TTextRingNode* lineOf(TTextRingNode* ring, std::string_view prefix)
{
    for (TTextRingNode& node : members(ring))
        if (node.payload.view().substr(0, prefix.size()) == prefix) return &node;
    return nullptr;
}

void setValueText(TTextRingNode* ring, std::string_view prefix, std::string_view value)
{
    std::string line(prefix);
    line.append(value);
    if (TTextRingNode* node = lineOf(ring, prefix))
        node->payload = line;
    else
        AddTextRing(ring, line.substr(0, kLineWidth));
}

double roundedTo(std::uint8_t d, double x)
{
    switch (d) {
    case 2: return RoundTo2Decimal(x);
    case 4: return RoundTo4Decimal(x);
    // Other decimal counts go to RoundToXDecimal, which picks its bias by d.
    default: return RoundToXDecimal(d, x);
    }
}

}  // namespace

void SetTRValue(TTextRingNode* ring, std::string_view key, std::string_view subkey, std::uint8_t d, double x)
{
    const double rounded = roundedTo(d, x);
    const std::string prefix = pairPrefix(key, subkey);
    if (prefix.empty()) return;
    // The number is written by StrngReal with width 18, then its blanks are removed: 3.14159 with
    // d = 2 stores "3.14".
    setValueText(ring, prefix, PurgeSpaces(StrngReal(rounded, 18, d)));
}

void AddToTRValue(TTextRingNode* ring, std::string_view key, std::string_view subkey, std::uint8_t d, double x)
{
    double v = 0;
    // A missing pair reads as 0, so the first add stores x itself.
    GetTRValue(ring, key, subkey, v);
    SetTRValue(ring, key, subkey, d, v + x);
}

void GetTRValue(TTextRingNode* ring, std::string_view key, std::string_view subkey, double& v)
{
    v = 0;
    const std::string prefix = pairPrefix(key, subkey);
    if (prefix.empty()) return;
    if (const TTextRingNode* node = lineOf(ring, prefix)) v = RealVal(node->payload.view().substr(prefix.size()));
}

void SetTRString(TTextRingNode* ring, std::string_view key, std::string_view subkey, std::string_view s)
{
    const std::string prefix = pairPrefix(key, subkey);
    if (prefix.empty()) return;
    setValueText(ring, prefix, cutTo(s, kLineWidth));
}

std::string GetTRString(TTextRingNode* ring, std::string_view key, std::string_view subkey)
{
    const std::string prefix = pairPrefix(key, subkey);
    if (prefix.empty()) return {};
    if (const TTextRingNode* node = lineOf(ring, prefix)) return std::string(node->payload.view().substr(prefix.size()));
    return {};
}

}  // namespace pelk
