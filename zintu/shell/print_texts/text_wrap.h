#pragma once
// The word wrap of printed texts in a proportional font: a line fits when it
// is no wider than n letters "M" in that font.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QFont>
#include <QFontMetricsF>

#include "pelk/rings.h"

namespace zintu::shell {

// The wrap of one font and width, measured once, for a run that wraps many
// texts alike (a report's rows).
class TextWrap {
public:
    TextWrap(const QFont& font, int n);
    // Re-wraps the ring's lines (joined as a memo shows them); the same break
    // rules as the fixed-pitch wrap.
    void wrap(pelk::TTextRingNode* ring) const;

private:
    bool fits(std::string_view line) const;
    // The longest beginning whose letters' own widths add up to no more than
    // the width: near the answer, since pairs of letters shift little.
    std::size_t guess(std::string_view line) const;

    QFontMetricsF metrics_;
    qreal width_;
    // Each single-byte letter's width, measured at its first use; below 0 until then.
    mutable std::array<qreal, 256> advances_;
    // Whether a line fits, for the lines measured before: a report's rows
    // repeat their short descriptions, and measuring a line shapes it anew.
    mutable std::unordered_map<std::string, bool> measured_;
};

// Re-wraps the ring's lines (joined as a memo shows them) to the width of n
// letters "M" in the font; the same break rules as the fixed-pitch wrap.
void WrapTextRing(pelk::TTextRingNode* ring, const QFont& font, int n);

}  // namespace zintu::shell
