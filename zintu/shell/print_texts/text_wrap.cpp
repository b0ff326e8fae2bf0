/*
 * Wraps a text ring to the width of n letters "M" in a proportional font. wrap joins the ring into
 * a memo, empties the ring and lets wrapMemo refill it. wrapMemo asks fits whether a line is
 * narrow enough and guess where to try a break. Both keep what they measured, so one TextWrap
 * serves many texts alike.
 */
#include "zintu/shell/print_texts/text_wrap.h"

#include <QString>

#include "platform/qt_text/qt_text.h"
#include "zintu/operations/memo_lines.h"

namespace zintu::shell {

// An n below 1 counts as 1, so the width is never that of an empty string.
TextWrap::TextWrap(const QFont& font, int n)
    : metrics_(font), width_(metrics_.horizontalAdvance(QString(n < 1 ? 1 : n, QLatin1Char('M'))))
{
    advances_.fill(-1);
}

bool TextWrap::fits(std::string_view line) const
{
    // Bounded, so that a long run keeps no more than a few thousand lines.
    constexpr std::size_t keptLines = 4096;
    const std::string key(line);
    if (const auto known = measured_.find(key); known != measured_.end()) return known->second;
    // Advances are sums of fractions: a line as wide as the limit must fit.
    const qreal tolerance = 0.001;
    const bool result = metrics_.horizontalAdvance(platform::toQt(line)) <= width_ + tolerance;
    // When the cache is full it is dropped whole rather than trimmed, then refilled from this line
    // on.
    if (measured_.size() >= keptLines) measured_.clear();
    measured_.emplace(key, result);
    return result;
}

std::size_t TextWrap::guess(std::string_view line) const
{
    qreal sum = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Indexed by the unsigned byte, so bytes above 127 land in 128..255 and never at a
        // negative index.
        qreal& advance = advances_[static_cast<unsigned char>(line[i])];
        if (advance < 0) advance = metrics_.horizontalAdvance(platform::toQt(line.substr(i, 1)));
        sum += advance;
        // Returns the index of the first byte that overflows, which is the length of the beginning
        // that fits: with every advance 10 and width 25, the sum passes 25 at i = 2, so 2.
        if (sum > width_) return i;
    }
    return line.size();
}

void TextWrap::wrap(pelk::TTextRingNode* ring) const
{
    // Read before the ring is emptied, since wrapMemo writes the wrapped lines back into the same
    // ring.
    const std::string memo = operations::TextRingToMemo(ring);
    pelk::EmptyTextRings(ring);
    operations::wrapMemo(
        memo, [this](std::string_view line) { return fits(line); }, ring,
        [this](std::string_view line) { return guess(line); });
}

void WrapTextRing(pelk::TTextRingNode* ring, const QFont& font, int n) { TextWrap(font, n).wrap(ring); }

}  // namespace zintu::shell
