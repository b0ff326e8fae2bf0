#pragma once
// What the program reads once at start and keeps for the whole run: the
// installation's system record, the six small lookup tables as record rings,
// and the stop time of the last action entered in this run. One Lookups
// object belongs to the application; the manager dialogs fill their combo
// boxes from its rings, the reports and invoice texts read descriptions from
// them.
#include <cstdint>
#include <string_view>

#include "pelk/text.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::operations {

// The gauge of the splash window shown while the lookups load; the shell's
// About window implements it.
class SplashGauge {
public:
    virtual ~SplashGauge();
    // Whether the splash is showing; a hidden one is left alone.
    virtual bool Showing() const = 0;
    // Progress 0 of the given maximum.
    virtual void Start(std::int32_t maxValue) = 0;
    // Progress grows by `by`, stopping at the maximum; the window may take
    // its pending messages meanwhile.
    virtual void Advance(std::int32_t by) = 0;
};

class Lookups {
public:
    Lookups() = default;
    ~Lookups() = default;
    Lookups(const Lookups&) = delete;
    Lookups& operator=(const Lookups&) = delete;

    // The SysRec row "S", or defaults when there is none (a blank default
    // person); null before PreloadLookups and after UnloadLookups.
    storage::SysRecRing SystemRecord;
    // The stop time (HHMM) of the current user's last action; empty at start.
    pelk::Text<4> LastStopTime;
    // Every row of each lookup table, in primary-key order.
    storage::ActTypeRing ActTypeLookup;
    storage::PersonRing PersonLookup;
    storage::PrjClsRing PrjClsLookup;
    storage::ProjStatRing ProjStatLookup;
    storage::TaskStatRing TaskStatLookup;
    storage::TaskTypeRing TaskTypeLookup;

    // The version check made at start; every version passes.
    static bool CheckVersion(std::string_view version);

    // Reads the system record and every lookup table, stepping the splash's
    // gauge, and keeps a showing splash up until the seconds counter has
    // moved on by two from the start. A table that cannot be opened raises
    // the storage layer's error; the lookups loaded before it stay loaded.
    void PreloadLookups(Operations& operations, SplashGauge* splash = nullptr);
    // Frees the system record and the six rings.
    void UnloadLookups();
};

}  // namespace zintu::operations
