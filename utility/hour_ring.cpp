/*
 * Keeps periods of time, each a start and stop stamp with a type and a flag, in a ring that starts
 * from an anchor node, and offers set operations on them. A stamp holds the date in its first
 * eight characters and the time after it, and stamps are compared as text. Overlap removal and gap
 * closing first sort the ring, then walk each member with its next neighbour, trimming the later
 * member's start or removing it. Subtraction splits or trims members against a copy of the period
 * taken away, then runs overlap removal so the ring comes back sorted and free of empty periods.
 */
#include "pelk/hour_ring.h"

#include <string>

#include "pelk/calendar.h"
#include "pelk/hours.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"

namespace pelk {

namespace {

// The anchor's period, and the result OverlapHourRing writes when nothing overlaps.
constexpr std::string_view kZeroStamp = "0000000000000000";

using Stamp = Text<16>;

// Text order of the stamps; for stamps of equal width made of digits this is time order.
bool after(const Stamp& a, const Stamp& b) { return a.view() > b.view(); }
bool before(const Stamp& a, const Stamp& b) { return a.view() < b.view(); }

// Starts compare with trailing blanks ignored, then stops; a strict order,
// so the stable sort is well defined for any stamps.
bool sortsBefore(const HourPeriod& a, const HourPeriod& b)
{
    const std::string_view aStart = withoutTrailingBlanks(a.start.view());
    const std::string_view bStart = withoutTrailingBlanks(b.start.view());
    if (aStart != bStart) return aStart < bStart;
    return a.stop.view() < b.stop.view();
}

// Strict on both ends, so periods that only touch, such as 09:00 to 10:00 and 10:00 to 11:00, do
// not overlap.
bool overlaps(const HourPeriod& m, const HourPeriod& a) { return after(m.stop, a.start) && before(m.start, a.stop); }

// Inclusive: a period contains itself, and one sharing an end with it.
bool contains(const HourPeriod& a, const HourPeriod& b) { return !after(a.start, b.start) && !before(a.stop, b.stop); }

// In a sorted ring the next member starts at or after this one; when it also
// stops at or before this one's stop, trimming its start would leave it
// empty or reversed, so it goes.
bool endsWithin(const HourPeriod& next, const HourPeriod& m) { return !after(next.stop, m.stop); }

// The overlap removal; tells whether `watched` was removed along the way.
bool eliminateOverlaps(THourRingNode* ring, const THourRingNode* watched)
{
    // After sorting, empty members are removed, and a member that starts before the previous one
    // stops is removed if it ends within it, otherwise it is trimmed to start at that stop: 08 to
    // 12 then 10 to 14 gives 12 to 14 for the second, while 08 to 12 then 09 to 11 drops the
    // second. `watched` is only compared, never read, so null is allowed.
    bool watchedRemoved = false;
    SortHourRing(ring);
    THourRingNode* at = ring->next;
    while (at->isMember()) {
        if (at->payload.start == at->payload.stop) {
            THourRingNode* following = at->next;
            watchedRemoved = watchedRemoved || at == watched;
            HourRing::remove(at);
            at = following;
            continue;
        }
        THourRingNode* following = at->next;
        if (following->isMember() && after(at->payload.stop, following->payload.start)) {
            if (endsWithin(following->payload, at->payload)) {
                watchedRemoved = watchedRemoved || following == watched;
                HourRing::remove(following);
                continue;  // compare this member with its new neighbour
            }
            // The member stops after this stop, otherwise endsWithin would have held, so the
            // trimmed member still has length.
            following->payload.start = at->payload.stop;
        }
        at = following;
    }
    return watchedRemoved;
}

}  // namespace

HourRing TheBaseHourRing()
{
    HourPeriod anchor;
    anchor.start = kZeroStamp;
    anchor.stop = kZeroStamp;
    return HourRing(anchor);
}

THourRingNode* AddHourRing(THourRingNode* ring, std::string_view start, std::string_view stop, std::int32_t type,
                           std::uint8_t flag)
{
    HourPeriod period;
    period.start = start;
    period.stop = stop;
    // Start and stop are swapped when given in reverse, so 14:00 to 10:00 is stored as 10:00 to
    // 14:00.
    if (after(period.start, period.stop)) std::swap(period.start, period.stop);
    period.type = type;
    period.flag = flag;
    return HourRing::append(ring, period);
}

THourRingNode* AddressOfHourRing(THourRingNode* ring, std::string_view start, std::string_view stop)
{
    const Stamp wantedStart(start);
    const Stamp wantedStop(stop);
    return HourRing::findAfter(ring, [&](const HourPeriod& p) {
        // Either a matching start or a matching stop is enough.
        return StrMatch(p.start, wantedStart) || StrMatch(p.stop, wantedStop);
    });
}

std::int32_t CountInHourRing(const THourRingNode* ring) { return HourRing::count(ring); }

void EmptyHourRings(THourRingNode* ring) { HourRing::clear(ring); }

void DisposeHourRings(HourRing& ring) { ring.dispose(); }

void DisposeOneHourRing(THourRingNode* node) { HourRing::remove(node); }

void SortHourRing(THourRingNode* ring) { HourRing::sort(ring, sortsBefore); }

bool HourAContainsB(const THourRingNode* a, const THourRingNode* b) { return contains(a->payload, b->payload); }

bool HourAEqualsBTimes(const THourRingNode* a, const THourRingNode* b)
{
    return a->payload.start == b->payload.start && a->payload.stop == b->payload.stop;
}

bool HourACongruentToB(const THourRingNode* a, const THourRingNode* b)
{
    return HourAEqualsBTimes(a, b) && a->payload.type == b->payload.type;
}

bool HourAStartsWithHourB(const THourRingNode* a, const THourRingNode* b) { return a->payload.start == b->payload.start; }

bool HourAStopsWithHourB(const THourRingNode* a, const THourRingNode* b) { return a->payload.stop == b->payload.stop; }

double HourValue(const THourRingNode* node) { return HoursElapsed(node->payload.start, node->payload.stop); }

double TotalHourValue(const THourRingNode* ring)
{
    double total = 0;
    for (const THourRingNode& node : members(ring)) total += HourValue(&node);
    return total;
}

double TotalHourValueByType(const THourRingNode* ring, std::int32_t type)
{
    double total = 0;
    for (const THourRingNode& node : members(ring))
        if (node.payload.type == type) total += HourValue(&node);
    return total;
}

void EliminateHourOverlaps(THourRingNode* ring) { eliminateOverlaps(ring, nullptr); }

// After sorting, each member is made to start where the one before it stops, closing gaps and
// cutting overlaps alike: 08 to 10 then 11 to 12 becomes 10 to 12 for the second. Members ending
// within the one before are removed.
void CloseGaps(THourRingNode* ring)
{
    SortHourRing(ring);
    THourRingNode* at = ring->next;
    while (at->isMember()) {
        THourRingNode* following = at->next;
        if (!following->isMember()) break;
        if (endsWithin(following->payload, at->payload)) {
            HourRing::remove(following);
            continue;
        }
        // The assignment is skipped when the member already starts there.
        if (!(following->payload.start == at->payload.stop)) following->payload.start = at->payload.stop;
        at = following;
    }
}

THourRingNode* AddAToHourRing(THourRingNode* ring, const THourRingNode* a)
{
    THourRingNode* added = AddHourRing(ring, a->payload.start, a->payload.stop, a->payload.type, a->payload.flag);
    // When the new member was removed, for example for being empty or lying inside an existing
    // member, `added` points to a removed node, so the ring is returned instead.
    return eliminateOverlaps(ring, added) ? ring : added;
}

void SubtractAFromHourRing(THourRingNode* ring, const THourRingNode* a)
{
    // a may be a member of this ring: work from a copy of its period.
    const HourPeriod taken = a->payload;
    THourRingNode* at = ring->next;
    while (at->isMember()) {
        // The next member is taken before this one can be split or removed.
        THourRingNode* following = at->next;
        HourPeriod& m = at->payload;
        if (overlaps(m, taken)) {
            if (contains(m, taken)) {
                // The copy keeps the part after a, this member the part before.
                THourRingNode* rest = HourRing::insertBefore(at, m);
                m.stop = taken.start;
                rest->payload.start = taken.stop;
            } else if (contains(taken, m)) {
                HourRing::remove(at);
            } else {
                // Only one end lies inside `taken`, so only that end moves: 08 to 12 minus 10 to
                // 14 leaves 08 to 10, and 10 to 16 minus 08 to 12 leaves 12 to 16.
                if (before(m.start, taken.start) && after(m.stop, taken.start)) m.stop = taken.start;
                if (after(m.stop, taken.stop) && before(m.start, taken.stop)) m.start = taken.stop;
            }
        }
        at = following;
    }
    // Splitting at an end shared with `taken` leaves an empty member, which this removes.
    EliminateHourOverlaps(ring);
}

bool OverlapHourRing(const THourRingNode* a, const THourRingNode* b, THourRingNode* result)
{
    const HourPeriod& pa = a->payload;
    const HourPeriod& pb = b->payload;
    // The overlap is the later start and the earlier stop: 08 to 12 with 10 to 14 gives 10 to 12.
    if (after(pa.stop, pb.start) && before(pa.start, pb.stop)) {
        const Stamp start = after(pa.start, pb.start) ? pa.start : pb.start;
        const Stamp stop = before(pa.stop, pb.stop) ? pa.stop : pb.stop;
        result->payload.start = start;
        result->payload.stop = stop;
        return true;
    }
    result->payload.start = kZeroStamp;
    result->payload.stop = kZeroStamp;
    return false;
}

void RoundToTenthOfHour(std::string_view stamp, Text<16>& result)
{
    const Stamp s(stamp);
    const std::string_view text = s.view();
    std::string date(text.substr(0, 8));
    const std::string_view time = text.size() > 8 ? text.substr(8, 6) : std::string_view();
    // Rounding hours to one decimal moves the time to six-minute steps; seconds and hundredths are
    // written as "0000".
    double hours = RoundTo1Decimal(HHMMSSToReal(time));
    // 23:57 and later round up to 24:00, which is midnight of the next day.
    if (hours >= 24 && IsAValidDate(date)) {
        hours -= 24;
        date = DateXDaysFromDate(date, 1);
    }
    result = date + RealToHHMM(hours) + "0000";
}

void RoundHoursToTenths(THourRingNode* ring)
{
    for (THourRingNode& node : members(ring)) {
        // The field is copied first because it is both the source and the result.
        RoundToTenthOfHour(Stamp(node.payload.start), node.payload.start);
        RoundToTenthOfHour(Stamp(node.payload.stop), node.payload.stop);
    }
}

}  // namespace pelk
