#pragma once
// The pages a person asks the preview to print: a ring of page numbers in
// the order they are printed (a page may come more than once), filled from a
// typed list such as "1-9, 11, 15-17".
#include <cstdint>
#include <string>
#include <string_view>

#include "pelk/ring.h"
#include "pelk/strings.h"

namespace zintu::reports {

using TPageNode = pelk::RingNode<std::int32_t>;
using PageRing = pelk::Ring<std::int32_t>;

// The anchor's page number is 0.
[[nodiscard]] PageRing NewPageRing();
// Appends the page before the anchor.
void AddPageRing(TPageNode* ring, std::int32_t page);
void EmptyPageRing(TPageNode* ring);
void DisposePageRing(PageRing& ring);

// Page numbers handed to the preview are 16-bit: a number above this reads
// as no page, so no range can fill the ring beyond it.
inline constexpr std::int32_t LastPageNumber = 65535;

// The page list's names for the library's text tests and cuts.
// True when every character is a blank (the empty text too).
inline bool AllBlanks(std::string_view text) { return pelk::AllSpaces(text); }
// All dots or all blanks; a mix of both is neither.
inline bool AllDotsOrBlanks(std::string_view text) { return pelk::AllDotsOrSpaces(text); }
// Without its leading blanks, one character kept of a text of blanks.
inline std::string TrimLeadingBlanks(std::string_view text) { return pelk::PurgeLeadingSpaces(text); }
// Without its trailing blanks.
inline std::string TrimTrailingBlanks(std::string_view text) { return pelk::PurgeTrailingSpaces(text); }

// The text, at most 20 characters, without blanks and commas, read as a page
// number; 0 when it does not read (empty, not a number, or past
// LastPageNumber).
std::int32_t PageNumberOf(std::string_view text);

// Fills the list from a typed page list. Blanks are ignored everywhere, also
// inside a number ("1 2" is page 12); "a-b" adds a to b, counting down when
// b < a; "-b" starts at the previous range's start (1 at first); "a-b-c"
// adds a to b, then b to c. False when the text is empty, all blanks or all
// dots, or holds a character other than digits, blanks, commas and hyphens
// (that character is skipped and the rest still read).
bool ParsePageList(TPageNode* list, std::string_view text);

}  // namespace zintu::reports
