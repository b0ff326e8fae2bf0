/*
 * Page numbers are kept in a pelk ring whose anchor holds 0, and the four ring functions only pass
 * through to it. ParsePageList empties the list, trims the text and reads it one character at a
 * time. It gathers digits into a buffer, and PageNumberOf turns that buffer into a page at each
 * comma, each hyphen and at the end. The page is then added alone or as a range from the pending
 * start.
 */
#include "zintu/reports/print/page_list.h"

#include <string>

namespace zintu::reports {

PageRing NewPageRing() { return PageRing(0); }

void AddPageRing(TPageNode* ring, std::int32_t page) { PageRing::append(ring, page); }

void EmptyPageRing(TPageNode* ring) { PageRing::clear(ring); }

void DisposePageRing(PageRing& ring) { ring.dispose(); }

std::int32_t PageNumberOf(std::string_view text)
{
    std::int64_t value = 0;
    bool digits = false;
    for (const char c : text.substr(0, 20)) {
        if (c == ' ' || c == ',') continue;
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Past the last page the number can only grow: it reads as none.
        if (value > LastPageNumber) return 0;
        digits = true;
    }
    // Blanks and commas alone give no digits, so 0.
    return digits ? static_cast<std::int32_t>(value) : 0;
}

namespace {

void addRange(TPageNode* list, std::int32_t from, std::int32_t to)
{
    const std::int32_t step = to < from ? -1 : 1;
    // Both ends are included: 5 to 3 adds 5, 4, 3, and equal ends add one page.
    for (std::int32_t page = from;; page += step) {
        AddPageRing(list, page);
        if (page == to) break;
    }
}

}  // namespace

bool ParsePageList(TPageNode* list, std::string_view text)
{
    bool result = true;
    // Emptied first, so a false return leaves none of the earlier pages.
    EmptyPageRing(list);
    const std::string cut = TrimLeadingBlanks(TrimTrailingBlanks(text));
    if (AllDotsOrBlanks(cut)) return false;

    std::int32_t lo = 1;
    std::string number;
    bool rangeOpen = false;
    for (const char c : cut) {
        if (c == ' ') continue;
        if (c >= '0' && c <= '9') {
            if (number.size() < 20) number.push_back(c);
        } else if (c == ',') {
            const std::int32_t n = PageNumberOf(number);
            number.clear();
            // A number that reads as 0 adds nothing, but the range is still closed.
            if (n > 0) {
                if (rangeOpen) addRange(list, lo, n);
                else AddPageRing(list, n);
            }
            rangeOpen = false;
        } else if (c == '-') {
            const std::int32_t n = PageNumberOf(number);
            number.clear();
            // For "3-5-7" the second hyphen adds 3 to 5 and starts again at 5, so page 5 is added
            // twice; a trailing hyphen as in "2-" adds nothing, not even page 2.
            if (rangeOpen) {
                if (n > 0) {
                    addRange(list, lo, n);
                    lo = n;
                }
            } else if (n > 0) {
                lo = n;
            }
            rangeOpen = true;
        } else {
            result = false;
        }
    }
    const std::int32_t n = PageNumberOf(number);
    if (n > 0) {
        if (rangeOpen) addRange(list, lo, n);
        else AddPageRing(list, n);
    }
    return result;
}

}  // namespace zintu::reports
