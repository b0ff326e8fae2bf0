#pragma once
// The hour ring: periods of time, each from a start stamp to a stop stamp
// (YYYYMMDDHHMMSShh) with a type number, and a small interval algebra on them.
// Stamps compare as texts in byte order, which for full stamps is the order
// of time.
#include <cstdint>
#include <string>
#include <string_view>

#include "pelk/ring.h"
#include "pelk/text.h"

namespace pelk {

struct HourPeriod {
    Text<16> start;
    Text<16> stop;
    std::int32_t type = 0;
    std::uint8_t flag = 0;  // the caller's mark, carried along unchanged
};

using THourRingNode = RingNode<HourPeriod>;
using HourRing = Ring<HourPeriod>;

// A new ring; the anchor's start and stop are sixteen zeros.
[[nodiscard]] HourRing TheBaseHourRing();
// Appends a member; start and stop are exchanged when start sorts after stop.
THourRingNode* AddHourRing(THourRingNode* ring, std::string_view start, std::string_view stop, std::int32_t type,
                           std::uint8_t flag);
// The first member whose start matches start or whose stop matches stop
// (trailing blanks ignored); the anchor when none does.
THourRingNode* AddressOfHourRing(THourRingNode* ring, std::string_view start, std::string_view stop);
std::int32_t CountInHourRing(const THourRingNode* ring);
void EmptyHourRings(THourRingNode* ring);
void DisposeHourRings(HourRing& ring);
void DisposeOneHourRing(THourRingNode* node);
// By start, then by stop; stable.
void SortHourRing(THourRingNode* ring);

bool HourAContainsB(const THourRingNode* a, const THourRingNode* b);
bool HourAEqualsBTimes(const THourRingNode* a, const THourRingNode* b);
bool HourACongruentToB(const THourRingNode* a, const THourRingNode* b);
bool HourAStartsWithHourB(const THourRingNode* a, const THourRingNode* b);
bool HourAStopsWithHourB(const THourRingNode* a, const THourRingNode* b);

// Hours from start to stop (hundredths not counted).
double HourValue(const THourRingNode* node);
double TotalHourValue(const THourRingNode* ring);
double TotalHourValueByType(const THourRingNode* ring, std::int32_t type);

// Sorts the ring and removes every overlap: empty members go, a member lying
// wholly inside an earlier one goes, and a member that overlaps the end of an
// earlier one starts where that one stops. Afterwards every member starts
// before it stops and no two members overlap.
void EliminateHourOverlaps(THourRingNode* ring);
// Sorts the ring and makes every member start where the one before it stops;
// a member lying wholly inside the one before it is removed.
void CloseGaps(THourRingNode* ring);
// Adds a copy of a and removes the overlaps. Returns the added member, or the
// anchor when the removal took it out again (empty, or inside another member).
THourRingNode* AddAToHourRing(THourRingNode* ring, const THourRingNode* a);
// Takes the period of a out of every member: a member that contains a is split
// in two, one that overlaps an end of a is cut back, one inside a is removed.
void SubtractAFromHourRing(THourRingNode* ring, const THourRingNode* a);
// When a and b overlap, writes the overlap into result's start and stop and
// gives true; otherwise writes sixteen zeros into both and gives false.
bool OverlapHourRing(const THourRingNode* a, const THourRingNode* b, THourRingNode* result);
// The stamp with its time of day rounded to a tenth of an hour (six minutes),
// seconds and hundredths zero. A time that rounds up to 24:00 gives 00:00 of
// the next day (a stamp whose date is no real date keeps it and shows 2400).
void RoundToTenthOfHour(std::string_view stamp, Text<16>& result);
void RoundHoursToTenths(THourRingNode* ring);

}  // namespace pelk
