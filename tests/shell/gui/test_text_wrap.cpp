// The proportional word wrap: in the fixed-pitch font it breaks where the
// column wrap breaks; in a proportional one narrow letters fit more.
#include <string>
#include <vector>

#include <QFont>
#include <gtest/gtest.h>

#include "support/qt_application.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/shell/print_texts/text_wrap.h"

namespace zintu::shell {
namespace {

// Collects each node's payload text, in the order pelk::members walks the ring, so that two wraps
// can be compared as plain vectors of lines.
std::vector<std::string> linesOf(const pelk::TTextRingNode* ring)
{
    std::vector<std::string> lines;
    for (const auto& node : pelk::members(ring)) lines.push_back(node.payload.str());
    return lines;
}

// Builds a fresh ring from the lines and wraps it to n. A null font takes the fixed column wrap,
// and any other font takes the font-measured WrapTextRing, so the same input can go through either
// path.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, const QFont* font, int n)
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    for (const std::string& line : lines) pelk::AddTextRing(ring, line);
    if (font)
        WrapTextRing(ring, *font, n);
    else
        operations::WrapTextRingFixed(ring, n);
    return linesOf(ring);
}

TEST(TextWrap, FixedPitchFontBreaksLikeTheColumnWrap)
{
    const QFont courier("Courier New", 8);
    const std::vector<std::vector<std::string>> texts = {
        {"one two three four five six seven eight nine ten"},
        {"abcdefghijklmnopqrstuvwxyz and more:;next line"},
        {"MMMMM MMMMM MMMMM"},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text[0]);
        // The column wrap and the Courier wrap must give the same lines for each sample, so with a
        // fixed-pitch font the measured break falls where the character count would put it.
        EXPECT_EQ(wrapped(text, nullptr, 12), wrapped(text, &courier, 12));
    }
}

TEST(TextWrap, ProportionalFontFitsMoreNarrowLetters)
{
    const QFont arial("Arial", 10);
    // Twelve 'i' stay on one line at width 5 in Arial. Sixty of them break, yet the first line
    // keeps more than 12. Ten 'M' split into two lines of five, and an empty ring stays empty.
    EXPECT_EQ((std::vector<std::string>{std::string(12, 'i')}), wrapped({std::string(12, 'i')}, &arial, 5));
    const auto narrow = wrapped({std::string(60, 'i')}, &arial, 5);
    ASSERT_LT(1u, narrow.size());
    EXPECT_LT(12u, narrow[0].size());
    EXPECT_EQ((std::vector<std::string>{"MMMMM", "MMMMM"}), wrapped({"MMMMMMMMMM"}, &arial, 5));
    EXPECT_EQ((std::vector<std::string>{}), wrapped({}, &arial, 5));
}

}  // namespace
}  // namespace zintu::shell
