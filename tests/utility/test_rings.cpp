/*
 * Tests the pelk ring containers: circular doubly linked lists that hang off an anchor node
 * holding a default payload, in text, integer, date and generic Ring<T> forms. The helpers build a
 * ring from a vector and read one back through members(). expectWellFormed re-checks the links
 * after each test that changes them. The tests cover creation, searches that return the anchor on
 * a miss, repositioning, disposal, handle moves, a stable sort checked against a reference
 * exchange sort, freeing on other threads, and the compress, expand and rejustify layout
 * functions. Random rounds use fixed mt19937 seeds, so a failing round can be reproduced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pelk/rings.h"
#include "pelk/strings.h"

namespace {

using pelk::members;

// Copies each member's text in forward order and never includes the anchor, so tests can compare a
// ring against a plain vector.
std::vector<std::string> lines(const pelk::TTextRingNode* ring)
{
    std::vector<std::string> out;
    for (const auto& node : members(ring)) out.push_back(node.payload.str());
    return out;
}

// The integer counterpart of lines(), with the same forward order and the same exclusion of the
// anchor.
std::vector<std::int32_t> values(const pelk::TIntegerRingNode* ring)
{
    std::vector<std::int32_t> out;
    for (const auto& node : members(ring)) out.push_back(node.payload);
    return out;
}

// Starts from a fresh anchored ring and appends each string in turn, so the members come out in
// the order of contents.
pelk::TextRing textRingOf(const std::vector<std::string>& contents)
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    for (const auto& line : contents) pelk::AddTextRing(ring, line);
    return ring;
}

// Walks next and previous from the anchor and checks both agree.
template <class Node>
void expectWellFormed(const Node* anchor)
{
    std::vector<const Node*> forward;
    // The walk ends when it comes back round to a node that is not a member, which is the anchor.
    for (const Node* at = anchor->next; at->isMember(); at = at->next) forward.push_back(at);
    std::vector<const Node*> backward;
    for (const Node* at = anchor->previous; at->isMember(); at = at->previous) backward.push_back(at);
    // Reversed, the backward walk must list the same nodes as the forward walk, so the next and
    // previous chains agree about the order.
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    // Each member's neighbours must point back at it, which checks every link pair locally as well
    // as the two walks as a whole.
    for (const Node* at : forward) {
        EXPECT_EQ(at->next->previous, at);
        EXPECT_EQ(at->previous->next, at);
    }
}

TEST(Rings, NewRingsAreEmptyAnchorsWithTheirDefaultPayload)
{
    pelk::TextRing text = pelk::TheBaseTextRing();
    pelk::IntegerRing integers = pelk::TheBaseIntegerRing();
    pelk::DateRing dates = pelk::TheBaseDateRing();

    EXPECT_EQ(pelk::CountInTextRing(text), 0);
    EXPECT_EQ(pelk::CountInIntegerRing(integers), 0);
    EXPECT_EQ(pelk::CountInDateRing(dates), 0);
    // An empty ring is only its anchor, linked to itself in both directions.
    EXPECT_EQ(text.anchor()->next, text.anchor());
    EXPECT_EQ(text.anchor()->previous, text.anchor());
    // The anchor flag is 1 on the anchor; it is 0 on every member, as a later test checks.
    EXPECT_EQ(text.anchor()->anchor, 1);
    EXPECT_EQ(text.anchor()->payload.str(), std::string(160, '.'));
    EXPECT_EQ(integers.anchor()->payload, 0);
    EXPECT_EQ(dates.anchor()->payload.str(), "00000000");
}

// Appending keeps insertion order, and walking previous from the anchor starts at the last member.
TEST(Rings, MembersKeepTheirOrderBothWays)
{
    pelk::TextRing ring = textRingOf({"A", "B", "C"});
    EXPECT_EQ(lines(ring), (std::vector<std::string>{"A", "B", "C"}));
    std::string backwards;
    for (auto* at = ring.anchor()->previous; at->isMember(); at = at->previous) backwards += at->payload.str();
    EXPECT_EQ(backwards, "CBA");
    EXPECT_EQ(pelk::CountInTextRing(ring), 3);
    for (const auto& node : ring) EXPECT_EQ(node.anchor, 0);
    expectWellFormed(ring.anchor());
}

// Text payloads hold at most 255 characters and date payloads hold 8, so longer input is cut
// rather than rejected.
TEST(Rings, AddedTextIsCutToItsCapacity)
{
    pelk::TextRing text = pelk::TheBaseTextRing();
    pelk::AddTextRing(text, std::string(300, 'x'));
    EXPECT_EQ(text.anchor()->next->payload.size(), 255u);

    pelk::DateRing dates = pelk::TheBaseDateRing();
    pelk::AddDateRing(dates, "20240131XYZ");
    EXPECT_EQ(dates.anchor()->next->payload.str(), "20240131");
    // The search key is cut the same way, so "20240131junk" still finds the stored "20240131".
    EXPECT_TRUE(pelk::AddressOfDateRing(dates, "20240131junk")->isMember());
}

TEST(Rings, MissedSearchesReturnTheAnchor)
{
    pelk::DateRing dates = pelk::TheBaseDateRing();
    pelk::AddDateRing(dates, "20240101");
    pelk::AddDateRing(dates, "2024");
    auto* miss = pelk::AddressOfDateRing(dates, "20991231");
    // A miss hands back the anchor itself, so callers test isMember() or read the anchor's default
    // payload.
    EXPECT_EQ(miss, dates.anchor());
    EXPECT_EQ(miss->payload.str(), "00000000");
    // The stored short date "2024" is found by a key that differs from it only in trailing blanks.
    EXPECT_EQ(pelk::AddressOfDateRing(dates, "2024    ")->payload.str(), "2024");

    pelk::IntegerRing integers = pelk::TheBaseIntegerRing();
    pelk::AddIntegerRing(integers, 5);
    auto* hit = pelk::AddressOfIntegerRing(integers, 5);
    EXPECT_TRUE(hit->isMember());
    EXPECT_EQ(pelk::AddressOfIntegerRing(integers, 6)->payload, 0);
    // A search resumed after the last hit walks on to the anchor.
    EXPECT_EQ(pelk::IntegerRing::findAfter(hit, [](std::int32_t v) { return v == 5; }), integers.anchor());
}

// The cases show that both modes ignore trailing blanks, that leading blanks always count, and
// that only the case-blind mode folds case. A prefix such as "Nam" never matches.
TEST(Rings, FoundInTextRingExactAndCaseBlind)
{
    pelk::TextRing ring = textRingOf({"Name", "NAME   ", "other"});
    struct Case {
        const char* wanted;
        bool exact;
        bool found;
    };
    const Case cases[] = {
        {"NAME", false, true}, {"name", false, true}, {"NAME", true, true},
        {"name", true, false}, {"Name  ", true, true}, {" Name", true, false},
        {"Nam", false, false}, {"OTHER", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wanted) + (c.exact ? " exact" : " blind"));
        EXPECT_EQ(pelk::FoundInTextRing(ring, c.wanted, c.exact), c.found);
    }
    pelk::TextRing empty = pelk::TheBaseTextRing();
    // An empty ring finds nothing, even for an empty key.
    EXPECT_FALSE(pelk::FoundInTextRing(empty, "", true));

    pelk::TextRing only = textRingOf({"Nam\xe9"});
    EXPECT_FALSE(pelk::FoundInTextRing(only, "NAM\xc9", false));  // only a-z fold
}

// Index 0 is the first member. Indexes past the end return 0, the anchor's payload, and any
// negative index, including INT32_MIN, returns the first member.
TEST(Rings, GetNthIntegerCountsFromZero)
{
    pelk::IntegerRing ring = pelk::TheBaseIntegerRing();
    EXPECT_EQ(pelk::GetNthInteger(ring, 0), 0);
    for (std::int32_t v : {10, 20, 30}) pelk::AddIntegerRing(ring, v);
    struct Case {
        std::int32_t n;
        std::int32_t value;
    };
    for (const Case& c : {Case{0, 10}, Case{1, 20}, Case{2, 30}, Case{3, 0}, Case{99, 0}, Case{-1, 10},
                          Case{INT32_MIN, 10}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(pelk::GetNthInteger(ring, c.n), c.value);
    }
}

// The node at index i is taken out and put back in so that it ends at index j. For {0,2}, removing
// 10 leaves 20,30,40, and inserting it at 2 gives 20,30,10,40. For {3,1}, removing 40 and
// inserting it at 1 gives 10,40,20,30.
TEST(Rings, SwapIntegersMovesOneMember)
{
    struct Case {
        std::int32_t i, j;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {0, 2, {20, 30, 10, 40}}, {3, 1, {10, 40, 20, 30}}, {1, 1, {10, 20, 30, 40}},
        {0, 3, {20, 30, 40, 10}}, {3, 0, {40, 10, 20, 30}}, {2, 3, {10, 20, 40, 30}},
        // Outside the ring: left as it is.
        {4, 0, {10, 20, 30, 40}}, {0, 4, {10, 20, 30, 40}}, {-1, 2, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.i) + "->" + std::to_string(c.j));
        pelk::IntegerRing ring = pelk::TheBaseIntegerRing();
        for (std::int32_t v : {10, 20, 30, 40}) pelk::AddIntegerRing(ring, v);
        // Finds the node at index i before the call, so the test can confirm that the node object
        // itself was relinked and that it still carries its payload.
        pelk::TIntegerRingNode* moved = c.i >= 0 && c.i < 4 ? ring.anchor()->next : nullptr;
        for (std::int32_t k = 0; moved && k < c.i; ++k) moved = moved->next;
        const std::int32_t payload = moved ? moved->payload : 0;
        pelk::SwapIntegersInRing(ring, c.i, c.j);
        EXPECT_EQ(values(ring), c.expected);
        if (moved) {
            EXPECT_EQ(moved->payload, payload);  // nodes move, payloads stay put
        }
        expectWellFormed(ring.anchor());
    }
}

// DisposeOne unlinks and frees a single member. Empty frees every member but keeps the anchor, so
// the ring can be reused. Dispose also frees the anchor and leaves the handle false.
TEST(Rings, EmptyDisposeAndDisposeOne)
{
    pelk::TextRing ring = textRingOf({"a", "b", "c"});
    pelk::TTextRingNode* middle = ring.anchor()->next->next;
    pelk::DisposeOneTextRing(middle);
    EXPECT_EQ(lines(ring), (std::vector<std::string>{"a", "c"}));
    pelk::DisposeOneTextRing(ring.anchor());  // the anchor is never freed this way
    EXPECT_EQ(pelk::CountInTextRing(ring), 2);
    expectWellFormed(ring.anchor());

    pelk::EmptyTextRings(ring);
    EXPECT_EQ(pelk::CountInTextRing(ring), 0);
    EXPECT_EQ(ring.anchor()->next, ring.anchor());
    pelk::AddTextRing(ring, "again");
    EXPECT_EQ(lines(ring), (std::vector<std::string>{"again"}));

    pelk::DisposeTextRings(ring);
    EXPECT_FALSE(ring);
    pelk::DisposeTextRings(ring);  // a second dispose of the same handle is harmless

    pelk::IntegerRing integers = pelk::TheBaseIntegerRing();
    pelk::AddIntegerRing(integers, 1);
    pelk::EmptyIntegerRings(integers);
    EXPECT_EQ(pelk::CountInIntegerRing(integers), 0);
    pelk::DisposeIntegerRings(integers);
    pelk::DateRing dates = pelk::TheBaseDateRing();
    pelk::AddDateRing(dates, "20240101");
    pelk::EmptyDateRings(dates);
    EXPECT_EQ(pelk::CountInDateRing(dates), 0);
    pelk::DisposeDateRings(dates);
}

TEST(Rings, HandlesMoveOwnership)
{
    pelk::TextRing first = textRingOf({"x"});
    pelk::TTextRingNode* anchor = first.anchor();
    pelk::TextRing second = std::move(first);
    EXPECT_FALSE(first);  // NOLINT: moved-from handles own nothing
    EXPECT_EQ(second.anchor(), anchor);
    second = textRingOf({"y", "z"});
    EXPECT_EQ(lines(second), (std::vector<std::string>{"y", "z"}));
}

// The sort compares raw unsigned bytes, so "a" comes before "a " because trailing blanks count
// here. Equal lines keep their relative order.
TEST(Rings, SortIsStableByteOrderWithTrailingBlanksCounted)
{
    pelk::TextRing ring = textRingOf({"b", "a ", "a"});
    pelk::SortTextRing(ring);
    EXPECT_EQ(lines(ring), (std::vector<std::string>{"a", "a ", "b"}));

    // Unsigned byte order: 0xE9 sorts after every ASCII letter.
    pelk::TextRing bytes = textRingOf({"\xe9", "z", "A", ""});
    pelk::SortTextRing(bytes);
    EXPECT_EQ(lines(bytes), (std::vector<std::string>{"", "A", "z", "\xe9"}));

    // Equal lines keep their order: the nodes themselves show it.
    pelk::TextRing equal = textRingOf({"k", "j", "k", "j"});
    std::vector<pelk::TTextRingNode*> before;
    for (auto& node : equal) before.push_back(&node);
    pelk::SortTextRing(equal);
    std::vector<pelk::TTextRingNode*> after;
    for (auto& node : equal) after.push_back(&node);
    // The two "j" nodes were at indexes 1 and 3 and the two "k" nodes at 0 and 2, so a stable sort
    // gives exactly this node order.
    EXPECT_EQ(after, (std::vector<pelk::TTextRingNode*>{before[1], before[3], before[0], before[2]}));
    expectWellFormed(equal.anchor());

    // Given a member, the sort orders only the members after it.
    pelk::TextRing tail = textRingOf({"z", "c", "b", "a"});
    // The member passed in stays in place: "z" remains first and only c, b and a are sorted.
    pelk::SortTextRing(tail.anchor()->next);
    EXPECT_EQ(lines(tail), (std::vector<std::string>{"z", "a", "b", "c"}));
    expectWellFormed(tail.anchor());

    pelk::DateRing dates = pelk::TheBaseDateRing();
    for (const char* d : {"20240301", "20231231", "20240101"}) pelk::AddDateRing(dates, d);
    // Eight-digit dates that all have the same width sort correctly as plain strings.
    pelk::SortDateRing(dates);
    std::string joined;
    for (const auto& node : dates) joined += node.payload.str() + " ";
    EXPECT_EQ(joined, "20231231 20240101 20240301 ");
}

// The exchange sort the order is defined by: swap neighbours when the first
// sorts strictly after the second, until a pass swaps nothing.
std::vector<std::string> exchangeSorted(std::vector<std::string> v)
{
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            // The comparison is strict, so equal neighbours never swap and the reference stays
            // stable. std::string's < compares chars as unsigned char, which matches the ring's
            // byte order.
            if (v[i + 1] < v[i]) {
                std::swap(v[i], v[i + 1]);
                swapped = true;
            }
        }
    }
    return v;
}

// Fifty random rings of up to 39 lines are used. Each line has up to 3 characters from a
// four-character alphabet that includes a blank, which forces many duplicates and lines that
// differ only in trailing blanks.
TEST(Rings, SortMatchesTheExchangeSortOnRandomRings)
{
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> contents(random() % 40);
        for (auto& line : contents) {
            // The resize sets the length, and the loop then overwrites every character with a
            // random one.
            line.resize(random() % 4, 'a');
            for (char& c : line) c = "ab \xff"[random() % 4];
        }
        pelk::TextRing ring = textRingOf(contents);
        pelk::SortTextRing(ring);
        EXPECT_EQ(lines(ring), exchangeSorted(contents));
        expectWellFormed(ring.anchor());
    }
}

// The generic Ring<T> carries payloads that own a TextRing. The anchor's payload has key -1, which
// find returns on a miss.
TEST(Rings, RingOfMoveOnlyPayloadsFreesThemWithTheirNodes)
{
    // Payloads that own rings themselves, as client nodes do.
    struct Owner {
        pelk::TextRing lines;
        int key;
    };
    pelk::Ring<Owner> ring(Owner{pelk::TheBaseTextRing(), -1});
    for (int key : {3, 1, 2}) {
        auto* node = ring.add(Owner{pelk::TheBaseTextRing(), key});
        pelk::AddTextRing(node->payload.lines, "line");
    }
    // The sort takes a strict less-than comparator on payloads, here ordering by key.
    ring.sort([](const Owner& a, const Owner& b) { return a.key < b.key; });
    std::string keys;
    for (const auto& node : ring) keys += std::to_string(node.payload.key);
    EXPECT_EQ(keys, "123");
    // After the sort the first member has key 1, so this removes it.
    pelk::Ring<Owner>::remove(ring.anchor()->next);
    EXPECT_EQ(ring.count(), 2);
    // With key 1 gone the search misses and returns the anchor, which has key -1.
    EXPECT_EQ(ring.find([](const Owner& o) { return o.key == 1; })->payload.key, -1);
}

TEST(Rings, NodesMayBeFreedOnAnotherThread)
{
    // Freed nodes are kept per thread for reuse; a ring built on one thread
    // and emptied on another must come out whole either way.
    std::vector<pelk::TextRing> rings;
    for (int k = 0; k < 4; ++k) {
        rings.push_back(pelk::TheBaseTextRing());
        for (int i = 0; i < 500; ++i) pelk::AddTextRing(rings.back(), std::to_string(i));
    }
    std::vector<std::thread> threads;
    for (auto& ring : rings) {
        // Each thread captures a different ring by reference, so no ring is touched by two threads
        // at once.
        threads.emplace_back([&ring] {
            pelk::EmptyTextRings(ring);
            for (int i = 0; i < 300; ++i) pelk::AddTextRing(ring, "again");
            pelk::DisposeTextRings(ring);
        });
    }
    for (auto& thread : threads) thread.join();
    for (auto& ring : rings) EXPECT_FALSE(ring);

    // After the other threads have freed nodes, building a ring on the main thread must still
    // work.
    pelk::TextRing here = textRingOf({"x", "y"});
    EXPECT_EQ(lines(here), (std::vector<std::string>{"x", "y"}));
}

#if defined(__SANITIZE_ADDRESS__)
TEST(RingsDeathTest, AFreedNodeStaysOutOfReach)
{
    // Freed nodes are kept for reuse, poisoned: a stale pointer still trips
    // the address sanitizer.
    EXPECT_DEATH(
        {
            pelk::TextRing ring = textRingOf({"gone"});
            pelk::TTextRingNode* stale = ring.anchor()->next;
            pelk::DisposeOneTextRing(stale);
            std::fprintf(stderr, "%zu\n", stale->payload.size());
        },
        "AddressSanitizer");
}
#endif

// Returns the 1-based position of the last character of the first word. For example, "  abc def"
// gives 5 and " a" gives 2. The empty and all-blank inputs pin down the values listed.
TEST(RingLayout, EndingOfFirstWordIn)
{
    struct Case {
        std::string s;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"  abc def", 5}, {"abc", 3}, {"", 1}, {" ", 1}, {"   ", 2}, {"a", 1}, {" a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.s + "\"");
        EXPECT_EQ(pelk::EndingOfFirstWordIn(c.s), c.expected);
    }
}

TEST(RingLayout, CompressAndExpand)
{
    pelk::TextRing ring = textRingOf({"abc", "defgh"});
    // Lines are joined with a ":;" mark after each one and cut into chunks of the width.
    // "abc:;defgh:;" has 12 characters, so width 10 gives "abc:;defgh" and ":;".
    pelk::CompressTextRing(ring, 10);
    EXPECT_EQ(lines(ring), (std::vector<std::string>{"abc:;defgh", ":;"}));
    pelk::ExpandTextRing(ring, 10);
    EXPECT_EQ(lines(ring), (std::vector<std::string>{"abc", "defgh"}));

    struct Case {
        const char* name;
        std::vector<std::string> input;
        std::uint8_t width;
        std::vector<std::string> expected;
    };
    // Expand splits the text at each ":;" mark, even when a mark spans two members, and cuts
    // pieces longer than the width. Text after the last mark is dropped.
    const Case expandCases[] = {
        {"cut at width", {"abcdefgh:;"}, 5, {"abcde", "fgh"}},
        {"text after the last mark is dropped", {"ab:;cd"}, 10, {"ab"}},
        {"mark split over two members", {"abc:", ";de:;"}, 10, {"abc", "de"}},
        {"a colon past the width ends the ring", {"abcd:"}, 4, {"abcd"}},
        {"a colon past the width and no mark after it", {"abcd:", "", "e:;"}, 4, {"abcd", ":e"}},
        {"a line holding the mark becomes two", {"a:;b:;"}, 10, {"a", "b"}},
        {"empty lines", {":;:;"}, 3, {"", ""}},
        {"trailing blanks kept", {"a  :;"}, 10, {"a  "}},
        {"empty ring", {}, 10, {}},
    };
    for (const Case& c : expandCases) {
        SCOPED_TRACE(c.name);
        pelk::TextRing r = textRingOf(c.input);
        pelk::ExpandTextRing(r, c.width);
        EXPECT_EQ(lines(r), c.expected);
    }

    // Compress loses trailing blanks. For example, "abcd" at width 3 becomes "abcd:;" and then
    // "abc" and "d:;". A line that nearly fills the 255-character capacity loses all or part of
    // its mark.
    const Case compressCases[] = {
        {"trailing blanks lost", {"ab   ", "c"}, 20, {"ab:;c:;"}},
        {"exact chunks", {"abcd"}, 3, {"abc", "d:;"}},
        {"empty ring stays empty", {}, 10, {}},
        {"a 255-character line loses its mark", {std::string(255, 'x')}, 255, {std::string(255, 'x')}},
        {"a 254-character line keeps only the colon", {std::string(254, 'x')}, 255, {std::string(254, 'x') + ":"}},
    };
    for (const Case& c : compressCases) {
        SCOPED_TRACE(c.name);
        pelk::TextRing r = textRingOf(c.input);
        pelk::CompressTextRing(r, c.width);
        EXPECT_EQ(lines(r), c.expected);
    }

    // Widths outside the range leave the ring alone (and end).
    pelk::TextRing r = textRingOf({"abc"});
    pelk::CompressTextRing(r, 0);
    pelk::ExpandTextRing(r, 0);
    EXPECT_EQ(lines(r), (std::vector<std::string>{"abc"}));
}

// Compressing then expanding with one width gives every line back without
// its trailing blanks, cut into pieces of at most width characters.
TEST(RingLayout, CompressThenExpandRoundTrips)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const auto width = static_cast<std::uint8_t>(1 + random() % 40);
        std::vector<std::string> input(random() % 8);
        std::vector<std::string> expected;
        for (auto& line : input) {
            line.resize(random() % 90);
            for (char& c : line) c = "ab :;"[random() % 5];
            // A mark inside a line splits it; keep the marks out of the data.
            for (std::size_t p = line.find(":;"); p != std::string::npos; p = line.find(":;")) line[p] = '.';
            const std::string shortLine = pelk::Short(line);
            // A line that is blank after trimming still expands to one empty line.
            if (shortLine.empty()) expected.emplace_back();
            for (std::size_t from = 0; from < shortLine.size(); from += width)
                expected.push_back(shortLine.substr(from, width));
        }
        SCOPED_TRACE("round " + std::to_string(round) + " width " + std::to_string(width));
        pelk::TextRing ring = textRingOf(input);
        pelk::CompressTextRing(ring, width);
        // No compressed chunk may be longer than the width it was compressed to.
        for (const auto& node : ring) EXPECT_LE(node.payload.size(), width);
        pelk::ExpandTextRing(ring, width);
        EXPECT_EQ(lines(ring), expected);
    }
}

// The expected lines include the blank padding the function adds. For example, the filled line in
// the "short lines take up words" case is padded to the width of 20.
TEST(RingLayout, ReJustifyText)
{
    struct Case {
        const char* name;
        std::vector<std::string> input;
        std::int32_t width;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"break at a blank", {"aaaa bbbb cccc"}, 10, {"aaaa bbbb ", "cccc"}},
        {"break without a blank", {"abcdefghijkl"}, 10, {"abcdefghi", "jkl"}},
        {"short lines take up words", {"one", "two three"}, 20, {"one two three" + std::string(7, ' ')}},
        {"a line beginning with a blank starts a paragraph", {"one", " two"}, 20, {"one", " two"}},
        {"sentence end gets two blanks", {"end.", "next"}, 20, {"end.  next" + std::string(10, ' ')}},
        {"a word that does not fit stays", {"abc", "defghij"}, 10, {"abc", "defghij"}},
        {"part of the next line is pulled up",
         {"aa", "bb cccccc"},
         10,
         {"aa bb     ", "cccccc" + std::string(160, ' ')}},
        {"an empty line separates paragraphs", {"one", "", "two"}, 20, {"one", "", "two"}},
        {"empty ring", {}, 10, {}},
        {"width below 2 leaves the ring alone", {"abc def"}, 1, {"abc def"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pelk::TextRing ring = textRingOf(c.input);
        pelk::ReJustifyText(ring, c.width);
        EXPECT_EQ(lines(ring), c.expected);
        expectWellFormed(ring.anchor());
    }
}

// Two hundred random paragraphs are rejustified. Each output line, without its trailing blanks,
// must fit the width, and the words must come out in the same order with none lost or split.
TEST(RingLayout, ReJustifyKeepsEveryWordAndFitsTheWidth)
{
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        const std::int32_t width = 8 + static_cast<std::int32_t>(random() % 60);
        std::vector<std::string> input(1 + random() % 6);
        std::string words;
        for (auto& line : input) {
            const int count = static_cast<int>(random() % 8);
            for (int k = 0; k < count; ++k) {
                // Each word is one random letter repeated 1 to 5 times.
                std::string word(1 + random() % 5, static_cast<char>('a' + random() % 26));
                line += (line.empty() ? "" : " ") + word;
                words += word + " ";
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        pelk::TextRing ring = textRingOf(input);
        pelk::ReJustifyText(ring, width);
        std::string after;
        for (const auto& node : ring) {
            EXPECT_LE(pelk::Short(node.payload).size(), static_cast<std::size_t>(width));
            std::string line = node.payload.str();
            // Splits the output line at blanks and collects its words, each followed by one blank,
            // in the same form as the words string.
            for (std::size_t p = 0; p < line.size();) {
                const std::size_t start = line.find_first_not_of(' ', p);
                if (start == std::string::npos) break;
                // find returns npos when no blank follows the word, and min clamps that to the
                // line's end.
                const std::size_t end = std::min(line.find(' ', start), line.size());
                after += line.substr(start, end - start) + " ";
                p = end;
            }
        }
        EXPECT_EQ(after, words);
    }
}

}  // namespace
