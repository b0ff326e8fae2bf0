/*
 * Tests hour rings. These are circular lists of periods, each with a 16-character start and stop
 * stamp (date, hour and minute, then four more digits), a type and a flag, held by an anchor node
 * that is not a member. The helpers build rings of hh:mm periods on one day and print the members
 * as HHMM-HHMM in ring order. Tests cover adding, lookup, disposal, sorting, comparisons and hour
 * values, then the reshaping operations with table cases and a random check, and finally rounding
 * stamps to tenths of an hour.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pelk/hour_ring.h"

namespace {

// A stamp at hh:mm on 15 March 2001.
std::string at(const char* hhmm) { return std::string("20010315") + hhmm + "0000"; }

// The members as "HHMM-HHMM" pieces of one day, in ring order.
std::string periods(pelk::THourRingNode* ring)
{
    std::string out;
    for (const pelk::THourRingNode& node : pelk::members(ring)) {
        if (!out.empty()) out += ' ';
        // Characters 8 to 11 of each stamp are the hour and minute, so 2001031509000000 prints as
        // 0900.
        out += std::string(node.payload.start.view().substr(8, 4)) + "-" + std::string(node.payload.stop.view().substr(8, 4));
    }
    return out;
}

pelk::HourRing ringOf(std::initializer_list<std::pair<const char*, const char*>> list, std::int32_t type = 0)
{
    // Every period gets the same type and a flag of 0, and the date is fixed, so only the hhmm
    // part varies.
    pelk::HourRing ring = pelk::TheBaseHourRing();
    for (const auto& [start, stop] : list) pelk::AddHourRing(ring, at(start), at(stop), type, 0);
    return ring;
}

TEST(HourRing, NewRingAndAdding)
{
    pelk::HourRing ring = pelk::TheBaseHourRing();
    EXPECT_EQ(pelk::CountInHourRing(ring), 0);
    // The anchor holds all-zero stamps and is not counted as a member.
    EXPECT_EQ(ring.anchor()->payload.start.view(), "0000000000000000");
    EXPECT_EQ(ring.anchor()->payload.stop.view(), "0000000000000000");

    // The ends are put in order when a period is added, so 12:00 to 09:00 is stored as 09:00 to
    // 12:00.
    pelk::THourRingNode* node = pelk::AddHourRing(ring, at("1200"), at("0900"), 7, 3);
    EXPECT_EQ(node->payload.start.view(), at("0900"));
    EXPECT_EQ(node->payload.stop.view(), at("1200"));
    EXPECT_EQ(node->payload.type, 7);
    EXPECT_EQ(node->payload.flag, 3);
    EXPECT_EQ(pelk::CountInHourRing(ring), 1);
}

TEST(HourRing, AddressOfMatchesStartOrStop)
{
    pelk::HourRing ring = ringOf({{"0900", "1000"}, {"1100", "1200"}});
    // Lookup matches a member whose start or whose stop equals the given stamp. Blanks after the
    // start stamp do not stop a match, and when nothing matches the anchor comes back.
    EXPECT_EQ(pelk::AddressOfHourRing(ring, at("0800"), at("1200")), ring.anchor()->previous);
    EXPECT_EQ(pelk::AddressOfHourRing(ring, at("0900") + "  ", "x"), ring.anchor()->next);
    EXPECT_EQ(pelk::AddressOfHourRing(ring, at("0800"), at("0830")), ring.anchor());
}

TEST(HourRing, DisposeOneAndEmpty)
{
    pelk::HourRing ring = ringOf({{"0900", "1000"}, {"1100", "1200"}, {"1300", "1400"}});
    // Disposing a member unlinks it from its neighbours, while disposing the anchor does nothing.
    // EmptyHourRings removes every member but keeps the anchor, and DisposeHourRings also frees
    // the anchor and leaves the handle false.
    pelk::DisposeOneHourRing(ring.anchor()->next->next);
    EXPECT_EQ(periods(ring), "0900-1000 1300-1400");
    pelk::DisposeOneHourRing(ring.anchor());  // the anchor stays
    EXPECT_EQ(pelk::CountInHourRing(ring), 2);
    pelk::EmptyHourRings(ring);
    EXPECT_EQ(pelk::CountInHourRing(ring), 0);
    pelk::DisposeHourRings(ring);
    EXPECT_FALSE(ring);
}

TEST(HourRing, SortByStartThenStopKeepsEqualsInOrder)
{
    pelk::HourRing ring = ringOf({{"1100", "1200"}, {"0900", "1100"}, {"0900", "1000"}, {"0800", "0900"}});
    // The later 0900-1000 has type 5 and lands after the earlier equal period as the third member,
    // so equal periods keep their order.
    pelk::AddHourRing(ring, at("0900"), at("1000"), 5, 0);
    pelk::SortHourRing(ring);
    EXPECT_EQ(periods(ring), "0800-0900 0900-1000 0900-1000 0900-1100 1100-1200");
    EXPECT_EQ(ring.anchor()->next->next->next->payload.type, 5);
}

TEST(HourRing, Comparisons)
{
    pelk::HourRing ring = pelk::TheBaseHourRing();
    auto* outer = pelk::AddHourRing(ring, at("0900"), at("1200"), 1, 0);
    auto* inner = pelk::AddHourRing(ring, at("1000"), at("1100"), 1, 0);
    auto* same = pelk::AddHourRing(ring, at("0900"), at("1200"), 2, 0);
    auto* sameType = pelk::AddHourRing(ring, at("0900"), at("1200"), 1, 0);
    auto* endsTogether = pelk::AddHourRing(ring, at("1000"), at("1200"), 1, 0);

    // Containment allows equal ends. Equal times ignore type while congruence also needs the same
    // type, and the starts-with and stops-with checks compare one end only.
    EXPECT_TRUE(pelk::HourAContainsB(outer, inner));
    EXPECT_FALSE(pelk::HourAContainsB(inner, outer));
    EXPECT_TRUE(pelk::HourAContainsB(outer, same));
    EXPECT_TRUE(pelk::HourAEqualsBTimes(outer, same));
    EXPECT_FALSE(pelk::HourACongruentToB(outer, same));
    EXPECT_TRUE(pelk::HourACongruentToB(outer, sameType));
    EXPECT_TRUE(pelk::HourAStartsWithHourB(outer, same));
    EXPECT_FALSE(pelk::HourAStartsWithHourB(outer, endsTogether));
    EXPECT_TRUE(pelk::HourAStopsWithHourB(outer, endsTogether));
    EXPECT_FALSE(pelk::HourAStopsWithHourB(inner, endsTogether));
}

TEST(HourRing, Values)
{
    pelk::HourRing ring = pelk::TheBaseHourRing();
    EXPECT_EQ(pelk::TotalHourValue(ring), 0);
    EXPECT_EQ(pelk::TotalHourValueByType(ring, 1), 0);
    // A period's value is stop minus start in hours, so 09:00 to 12:30 is 3.5. The period from
    // 23:00 to 01:30 the next day adds 2.5, making the total 3.5+1+2.5 = 7 and type 1 alone
    // 3.5+2.5 = 6.
    auto* node = pelk::AddHourRing(ring, at("0900"), at("1230"), 1, 0);
    EXPECT_DOUBLE_EQ(pelk::HourValue(node), 3.5);
    pelk::AddHourRing(ring, at("1300"), at("1400"), 2, 0);
    pelk::AddHourRing(ring, "2001031523000000", "2001031601300000", 1, 0);  // over midnight
    EXPECT_DOUBLE_EQ(pelk::TotalHourValue(ring), 7);
    EXPECT_DOUBLE_EQ(pelk::TotalHourValueByType(ring, 1), 6);
    EXPECT_DOUBLE_EQ(pelk::TotalHourValueByType(ring, 2), 1);
    EXPECT_EQ(pelk::TotalHourValueByType(ring, 3), 0);
}

TEST(HourRing, EliminateOverlaps)
{
    // Periods are ordered by start and each later one is cut to begin where the earlier one stops.
    // Members left empty or wholly inside another are removed, and periods that only touch stay
    // separate.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> in;
        const char* expected;
    } cases[] = {
        {"overlap", {{"1100", "1400"}, {"0900", "1200"}}, "0900-1200 1200-1400"},
        {"empty member", {{"0900", "1000"}, {"1000", "1000"}}, "0900-1000"},
        {"touching", {{"0900", "1000"}, {"1000", "1100"}}, "0900-1000 1000-1100"},
        {"nested", {{"0900", "1200"}, {"1000", "1100"}, {"1130", "1300"}}, "0900-1200 1200-1300"},
        {"nested twice", {{"0900", "1200"}, {"0930", "1000"}, {"1000", "1100"}}, "0900-1200"},
        {"same times", {{"0900", "1200"}, {"0900", "1200"}}, "0900-1200"},
        {"same start", {{"0900", "1000"}, {"0900", "1200"}}, "0900-1000 1000-1200"},
        {"chain", {{"0900", "1100"}, {"1000", "1300"}, {"1200", "1400"}}, "0900-1100 1100-1300 1300-1400"},
        {"ends together", {{"0900", "1200"}, {"1000", "1200"}}, "0900-1200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pelk::HourRing ring = pelk::TheBaseHourRing();
        for (const auto& [start, stop] : c.in) pelk::AddHourRing(ring, at(start), at(stop), 0, 0);
        pelk::EliminateHourOverlaps(ring);
        EXPECT_EQ(periods(ring), c.expected);
    }
}

// Whatever the periods, afterwards every member starts before it stops and
// none overlaps the next.
TEST(HourRing, EliminateOverlapsLeavesDisjointPeriods)
{
    // The seeded generator makes any failure repeat. Each round adds twelve periods with random
    // ends, possibly reversed or empty, and records the minutes they cover.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> minute(0, 24 * 60 - 1);
    auto stamp = [](int m) {
        // Turns a minute of the day into hhmm digits, so 545 gives 0905.
        char hhmm[5];
        hhmm[0] = static_cast<char>('0' + m / 600);
        hhmm[1] = static_cast<char>('0' + m / 60 % 10);
        hhmm[2] = static_cast<char>('0' + m % 60 / 10);
        hhmm[3] = static_cast<char>('0' + m % 10);
        hhmm[4] = 0;
        return at(hhmm);
    };
    for (int round = 0; round < 300; ++round) {
        pelk::HourRing ring = pelk::TheBaseHourRing();
        std::vector<bool> covered(24 * 60, false);
        for (int i = 0; i < 12; ++i) {
            const int a = minute(random), b = minute(random);
            pelk::AddHourRing(ring, stamp(a), stamp(b), i, 0);
            // A period covers the minutes from its smaller end up to, but not including, its
            // larger end, matching the way AddHourRing orders the ends.
            for (int m = std::min(a, b); m < std::max(a, b); ++m) covered[static_cast<std::size_t>(m)] = true;
        }
        pelk::EliminateHourOverlaps(ring);
        std::vector<bool> after(24 * 60, false);
        for (const pelk::THourRingNode& node : pelk::members(ring.anchor())) {
            ASSERT_LT(node.payload.start.view(), node.payload.stop.view());
            // Only a real next member is compared, since the last member's next is the anchor.
            if (node.next->isMember()) {
                ASSERT_LE(node.payload.stop.view(), node.next->payload.start.view());
            }
        }
        // The union of the periods is unchanged.
        for (const pelk::THourRingNode& node : pelk::members(ring.anchor())) {
            const std::string_view s = node.payload.start.view(), e = node.payload.stop.view();
            // Reads the hours and minutes back from characters 8 to 11, so 0905 gives 9*60+5 =
            // 545.
            const int from = ((s[8] - '0') * 10 + (s[9] - '0')) * 60 + (s[10] - '0') * 10 + (s[11] - '0');
            const int to = ((e[8] - '0') * 10 + (e[9] - '0')) * 60 + (e[10] - '0') * 10 + (e[11] - '0');
            for (int m = from; m < to; ++m) after[static_cast<std::size_t>(m)] = true;
        }
        ASSERT_EQ(after, covered);
    }
}

TEST(HourRing, AddAToHourRing)
{
    pelk::HourRing ring = ringOf({{"0900", "1200"}});
    pelk::HourRing source = ringOf({{"1100", "1400"}, {"1000", "1100"}, {"1500", "1500"}});
    pelk::THourRingNode* first = source.anchor()->next;

    // The added period is trimmed against what the ring already holds: 11:00 to 14:00 against
    // 09:00 to 12:00 is stored from 12:00, and the new node is returned.
    pelk::THourRingNode* added = pelk::AddAToHourRing(ring, first);
    ASSERT_NE(added, ring.anchor());
    EXPECT_EQ(added->payload.start.view(), at("1200"));
    EXPECT_EQ(periods(ring), "0900-1200 1200-1400");

    // A period inside a member, and an empty one, are taken out again: the
    // anchor comes back, never a freed node.
    EXPECT_EQ(pelk::AddAToHourRing(ring, first->next), ring.anchor());
    EXPECT_EQ(pelk::AddAToHourRing(ring, first->next->next), ring.anchor());
    EXPECT_EQ(periods(ring), "0900-1200 1200-1400");
}

TEST(HourRing, CloseGaps)
{
    // After sorting, each member's start moves to the previous member's stop, which closes gaps
    // and cuts overlaps alike. Contained, duplicate and empty members are removed.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> in;
        const char* expected;
    } cases[] = {
        {"gap", {{"1100", "1200"}, {"0900", "1000"}}, "0900-1000 1000-1200"},
        {"overlap", {{"0900", "1100"}, {"1000", "1200"}}, "0900-1100 1100-1200"},
        {"nested", {{"0900", "1200"}, {"1000", "1100"}, {"1300", "1400"}}, "0900-1200 1200-1400"},
        // A member inside the one before it, equal ends included, goes: no
        // member may be left empty or start after its stop.
        {"ends together", {{"0900", "1200"}, {"1000", "1200"}}, "0900-1200"},
        {"ends together, later ones kept", {{"1300", "1800"}, {"1500", "1800"}, {"1900", "2000"}},
         "1300-1800 1800-2000"},
        {"duplicate", {{"1400", "1430"}, {"1400", "1430"}}, "1400-1430"},
        {"empty at the stop", {{"0900", "1000"}, {"1000", "1000"}, {"1100", "1200"}}, "0900-1000 1000-1200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pelk::HourRing ring = pelk::TheBaseHourRing();
        for (const auto& [start, stop] : c.in) pelk::AddHourRing(ring, at(start), at(stop), 0, 0);
        pelk::CloseGaps(ring);
        EXPECT_EQ(periods(ring), c.expected);
    }
}

TEST(HourRing, Subtract)
{
    // Each case takes 10:00 to 11:00 out of every member. A member around it splits in two, an end
    // overlap is trimmed, and a member inside or equal to it goes. In the several case the pieces
    // come back sorted and without overlaps.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> in;
        const char* expected;
    } cases[] = {
        {"split", {{"0900", "1200"}}, "0900-1000 1100-1200"},
        {"cut the end", {{"0900", "1030"}}, "0900-1000"},
        {"cut the start", {{"1030", "1200"}}, "1100-1200"},
        {"inside", {{"1015", "1045"}, {"0800", "0900"}}, "0800-0900"},
        {"equal", {{"1000", "1100"}}, ""},
        {"apart", {{"0800", "0900"}, {"1100", "1200"}}, "0800-0900 1100-1200"},
        {"several", {{"0900", "1030"}, {"1030", "1200"}, {"0930", "1130"}}, "0900-1000 1100-1130 1130-1200"},
    };
    pelk::HourRing taken = ringOf({{"1000", "1100"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pelk::HourRing ring = pelk::TheBaseHourRing();
        for (const auto& [start, stop] : c.in) pelk::AddHourRing(ring, at(start), at(stop), 4, 9);
        pelk::SubtractAFromHourRing(ring, taken.anchor()->next);
        EXPECT_EQ(periods(ring), c.expected);
        // Every surviving piece, split-off pieces included, keeps the type 4 and flag 9 of the
        // member it came from.
        for (const pelk::THourRingNode& node : pelk::members(ring.anchor())) {
            EXPECT_EQ(node.payload.type, 4);
            EXPECT_EQ(node.payload.flag, 9);
        }
    }
}

TEST(HourRing, SubtractAMemberOfTheSameRing)
{
    pelk::HourRing ring = ringOf({{"0900", "1200"}, {"1000", "1100"}});
    // The period taken out may be a member of the same ring. Here 10:00 to 11:00 splits 09:00 to
    // 12:00, and the member itself goes since it equals the period taken out.
    pelk::SubtractAFromHourRing(ring, ring.anchor()->previous);
    EXPECT_EQ(periods(ring), "0900-1000 1100-1200");
}

TEST(HourRing, Overlap)
{
    pelk::HourRing ring = ringOf({{"0900", "1200"}, {"1100", "1400"}, {"1200", "1300"}});
    pelk::THourRingNode* a = ring.anchor()->next;
    pelk::THourRingNode* b = a->next;
    pelk::THourRingNode* c = b->next;
    // A one-member ring supplies a result node with all-zero stamps and type 3, so the checks can
    // see which fields OverlapHourRing writes.
    pelk::HourRing results = ringOf({{"0000", "0000"}});
    pelk::THourRingNode* result = results.anchor()->next;
    result->payload.type = 3;

    // The overlap's start and stop go into the result while its type is left alone, and swapping
    // the two arguments gives the same stamps.
    EXPECT_TRUE(pelk::OverlapHourRing(a, b, result));
    EXPECT_EQ(result->payload.start.view(), at("1100"));
    EXPECT_EQ(result->payload.stop.view(), at("1200"));
    EXPECT_EQ(result->payload.type, 3);
    EXPECT_TRUE(pelk::OverlapHourRing(b, a, result));
    EXPECT_EQ(result->payload.start.view(), at("1100"));

    EXPECT_FALSE(pelk::OverlapHourRing(a, c, result));  // touching is no overlap
    // When the two do not overlap, the result's stamps are reset to all zeros.
    EXPECT_EQ(result->payload.start.view(), "0000000000000000");
    EXPECT_EQ(result->payload.stop.view(), "0000000000000000");

    // The result may be one of the two.
    EXPECT_TRUE(pelk::OverlapHourRing(a, b, a));
    // Writing into a changes that member in place, so 09:00 to 12:00 becomes 11:00 to 12:00.
    EXPECT_EQ(periods(ring), "1100-1200 1100-1400 1200-1300");
}

TEST(HourRing, RoundToTenthOfHour)
{
    // Minutes round to the nearest multiple of six with halves going up, so 9:17 and 9:15 go to
    // 9:18 and 9:14 to 9:12. Rounding past 23:54 carries into the next day, month or year, with
    // 2000 a leap year.
    const struct {
        const char* stamp;
        const char* expected;
    } cases[] = {
        {"2001031509170000", "2001031509180000"},
        {"2001031509140000", "2001031509120000"},
        {"2001031509150000", "2001031509180000"},  // 9:15 is halfway: rounds up
        {"2001031500010000", "2001031500000000"},
        {"2001031523520000", "2001031523540000"},
        {"2001031523570000", "2001031600000000"},  // carries into the next day
        {"2001022823590000", "2001030100000000"},
        {"2000022823590000", "2000022900000000"},
        {"2001123123580000", "2002010100000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        pelk::Text<16> result;
        pelk::RoundToTenthOfHour(c.stamp, result);
        EXPECT_EQ(result.view(), c.expected);
    }
}

TEST(HourRing, RoundHoursToTenths)
{
    pelk::HourRing ring = ringOf({{"0917", "2357"}});
    // Both ends of every member are rounded, so 09:17 becomes 09:18 and 23:57 moves to 00:00 on 16
    // March.
    pelk::RoundHoursToTenths(ring);
    EXPECT_EQ(ring.anchor()->next->payload.start.view(), "2001031509180000");
    EXPECT_EQ(ring.anchor()->next->payload.stop.view(), "2001031600000000");
}

}  // namespace
