// The typed page lists of the preview: which pages, in which order, and
// whether the text was understood.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zintu/reports/print/page_list.h"

namespace zintu::reports {
namespace {

std::vector<int> pagesOf(TPageNode* ring)
{
    std::vector<int> pages;
    for (const TPageNode& page : pelk::members(ring)) pages.push_back(page.payload);
    return pages;
}

std::vector<int> span(int from, int to)
{
    std::vector<int> pages;
    for (int page = from; page <= to; ++page) pages.push_back(page);
    return pages;
}

TEST(PageList, ParsesEachTypedList)
{
    struct Case {
        std::string text;
        std::vector<int> pages;
        bool understood;
    };
    std::vector<int> oneToNine = span(1, 9);
    std::vector<int> example = oneToNine;
    example.insert(example.end(), {11, 15, 16, 17});
    const std::vector<Case> cases = {
        {"1-9, 11, 15-17", example, true},
        {"5-3", {5, 4, 3}, true},
        {"-4", {1, 2, 3, 4}, true},
        {"7-", {}, true},
        {"2,2", {2, 2}, true},
        {"1-3-5", {1, 2, 3, 3, 4, 5}, true},
        {"1 2", {12}, true},
        {"10-8", {10, 9, 8}, true},
        {"  3  ", {3}, true},
        {"4,-6", {4, 1, 2, 3, 4, 5, 6}, true},  // a lone page does not move the start of a range
        {"3-5,-7", {3, 4, 5, 3, 4, 5, 6, 7}, true},
        {"0", {}, true},                     // a page 0 adds nothing
        {"0-3", {1, 2, 3}, true},            // nor does it start a range
        {",,", {}, true},
        {"", {}, false},
        {"    ", {}, false},
        {"...", {}, false},
        {"1a2", {12}, false},                // a foreign character is skipped
        {"3;5", {35}, false},
        {"2.5", {25}, false},
        {"65535", {65535}, true},
        {"65536", {}, true},                 // past the last page number
        {"99999999999999999999999", {}, true},
        {"65534-70000", {}, true},
    };
    PageRing ring = NewPageRing();
    for (const Case& row : cases) {
        SCOPED_TRACE("\"" + row.text + "\"");
        EXPECT_EQ(row.understood, ParsePageList(ring, row.text));
        EXPECT_EQ(row.pages, pagesOf(ring));
    }
    DisposePageRing(ring);
    EXPECT_FALSE(ring);
}

TEST(PageList, ReadsOnePageNumber)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", 12}, {" 1 2 ", 12}, {"1,000", 1000}, {"", 0}, {"x", 0}, {"-3", 0}, {"0007", 7}, {"65536", 0},
        // Only the first 20 characters are read.
        {"00000000000000000001" "9", 1},
    };
    for (const auto& [text, page] : cases) {
        SCOPED_TRACE("\"" + text + "\"");
        EXPECT_EQ(page, PageNumberOf(text));
    }
}

TEST(PageList, RingKeepsItsAnchorAndOrder)
{
    PageRing ring = NewPageRing();
    EXPECT_EQ(0, ring.anchor()->payload);
    AddPageRing(ring, 4);
    AddPageRing(ring, 2);
    AddPageRing(ring, 4);
    EXPECT_EQ((std::vector<int>{4, 2, 4}), pagesOf(ring));
    EmptyPageRing(ring);
    EXPECT_TRUE(pagesOf(ring).empty());
}

}  // namespace
}  // namespace zintu::reports
