#include "zintu/shell/text_wrap.h"

#include <QFontMetricsF>
#include <QString>

#include "common/qt_text.h"
#include "zintu/operations/memo_lines.h"

namespace zintu::shell {

void WrapTextRing(pelk::TTextRingNode* ring, const QFont& font, int n)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QString(n < 1 ? 1 : n, QLatin1Char('M')));
    // Advances are sums of fractions: a line as wide as the limit must fit.
    const qreal tolerance = 0.001;
    const std::string memo = operations::textRingToText(ring);
    pelk::EmptyTextRings(ring);
    operations::wrapMemo(
        memo, [&](std::string_view line) { return metrics.horizontalAdvance(common::toQt(line)) <= width + tolerance; },
        ring);
}

}  // namespace zintu::shell
