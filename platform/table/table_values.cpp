/*
 * Holds text cells the way the database's RTRIM collation does, cut to width and compared with
 * trailing blanks ignored, and reads, prints and rounds numbers. compareCells orders two cells by
 * how they are held first and then by content. compareCellToText does the same against a key
 * buffer's text, and sameOrderKey applies compareCells over the index's order fields.
 */
#include "platform/table/table_values.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zintu::platform::detail {

std::string_view trimTrailingBlanks(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

std::string_view storedForm(std::string_view value, int width)
{
    // The cut comes before the trim, so "ab   cd" at width 4 becomes "ab  " and then "ab".
    if (value.size() > static_cast<std::size_t>(width)) value = value.substr(0, static_cast<std::size_t>(width));
    return trimTrailingBlanks(value);
}

namespace {

int compareBytes(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    // memcmp is skipped when either side is empty, so an empty view's data pointer is never passed
    // to it.
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    // With equal leading bytes the shorter sorts first: "ab" before "abc".
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int compareTexts(std::string_view a, std::string_view b) { return compareBytes(trimTrailingBlanks(a), trimTrailingBlanks(b)); }

std::string formatNumber(double value)
{
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // A failed conversion prints as "0".
    if (ec != std::errc()) return "0";
    return std::string(buffer.data(), end);
}

bool parseNumber(std::string_view text, double& value)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    text = trimTrailingBlanks(text);
    if (text.empty()) return false;
    // from_chars takes no leading plus sign or blank, so both are stripped first; " +12 " reads as
    // 12.
    if (text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::int32_t roundHalfEven(double value)
{
    if (!std::isfinite(value)) return 0;
    double r = std::nearbyint(value);  // the default rounding mode sends halves to even
    // Clamped before the cast, since converting a double outside the int32 range is undefined.
    if (r > 2147483647.0) r = 2147483647.0;
    if (r < -2147483648.0) r = -2147483648.0;
    return static_cast<std::int32_t>(r);
}

int compareCells(const Cell& a, const Cell& b)
{
    // Differing kinds order by the enum: Null before Text before Blob.
    if (a.held != b.held) return a.held < b.held ? -1 : 1;
    switch (a.held) {
    case Held::Null: return 0;
    case Held::Text: return compareTexts(a.text, b.text);
    case Held::Blob: return compareBytes(a.text, b.text);
    }
    return 0;
}

int compareCellToText(const Cell& a, std::string_view text)
{
    // NULL comes before any key text and a blob after it.
    if (a.held != Held::Text) return a.held == Held::Null ? -1 : 1;
    return compareTexts(a.text, text);
}

bool sameOrderKey(const schema::IndexDef& index, const Row& a, const Row& b)
{
    for (int i = 0; i < index.orderCount; ++i) {
        const std::size_t f = static_cast<std::size_t>(index.order[i]);
        if (compareCells(a[f], b[f]) != 0) return false;
    }
    return true;
}

}  // namespace zintu::platform::detail
