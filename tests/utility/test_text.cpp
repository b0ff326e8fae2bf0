/*
 * Checks that pelk::Text keeps at most its capacity in bytes on construction, assignment, append
 * and copy from a wider Text, and that it stores zero and high bytes.
 */
#include <gtest/gtest.h>

#include "pelk/text.h"

namespace {

TEST(Text, CutsOnConstructionAndAssignment)
{
    pelk::Text<3> t("ABCDE");
    EXPECT_EQ(t.view(), "ABC");
    t = "XY";
    EXPECT_EQ(t.view(), "XY");
    t.append("1234");
    EXPECT_EQ(t.view(), "XY1");
    pelk::Text<2> u(t);
    EXPECT_EQ(u.view(), "XY");
}

TEST(Text, HoldsAnyByteIncludingZero)
{
    const std::string bytes("a\0\xff", 3);
    pelk::Text<10> t(bytes);
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t.str(), bytes);
}

}  // namespace
