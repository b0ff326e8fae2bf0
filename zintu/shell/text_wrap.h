#pragma once
// The word wrap of printed texts in a proportional font: a line fits when it
// is no wider than n letters "M" in that font.
#include <QFont>

#include "pelk/rings.h"

namespace zintu::shell {

// Re-wraps the ring's lines (joined as a memo shows them) to the width of n
// letters "M" in the font; the same break rules as the fixed-pitch wrap.
void WrapTextRing(pelk::TTextRingNode* ring, const QFont& font, int n);

}  // namespace zintu::shell
