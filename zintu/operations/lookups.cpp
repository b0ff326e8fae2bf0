#include "zintu/operations/lookups.h"

#include "pelk/datetime.h"
#include "zintu/operations/generated/named_operations.h"

namespace zintu::operations {

SplashGauge::~SplashGauge() = default;

namespace {

constexpr std::int32_t gaugeMaximum = 1000;
constexpr std::int32_t gaugeStepPerTable = 100;
// The splash stays until the seconds counter has moved on by this many.
constexpr std::int32_t splashSeconds = 2;

bool showing(const SplashGauge* splash) { return splash != nullptr && splash->Showing(); }

// Every row of the table, in primary-key order, into a new ring that then
// becomes the lookup; the splash's gauge moves on one step.
template <TableId T>
void loadLookup(Operations& operations, storage::RecordRing<NodeOf<T>>& lookup, SplashGauge* splash)
{
    lookup = storage::Ring<NodeOf<T>>::theBase();
    if (lookup) {
        constexpr ViewId primary = schema::primaryView(T);
        ViewUse use(operations, primary);
        std::int32_t total = 0;
        std::uint8_t status = 0;
        loadWindow<primary>(operations, lookup.get(), 0, false, false, 1, 0, -1, total, status);
    }
    if (showing(splash)) splash->Advance(gaugeStepPerTable);
}

}  // namespace

bool Lookups::CheckVersion(std::string_view /*version*/) { return true; }

void Lookups::PreloadLookups(Operations& operations, SplashGauge* splash)
{
    const std::int32_t start = pelk::RealTime();
    if (showing(splash)) splash->Start(gaugeMaximum);

    storage::NewBaseSysRecRing(SystemRecord);
    if (SystemRecord) {
        SystemRecord->Rec.SysRecID = "S";
        FetchSysRec(operations, SystemRecord.get());
    }
    LastStopTime.clear();

    loadLookup<TableId::ActType>(operations, ActTypeLookup, splash);
    loadLookup<TableId::Person>(operations, PersonLookup, splash);
    loadLookup<TableId::PrjCls>(operations, PrjClsLookup, splash);
    loadLookup<TableId::ProjStat>(operations, ProjStatLookup, splash);
    loadLookup<TableId::TaskStat>(operations, TaskStatLookup, splash);
    loadLookup<TableId::TaskType>(operations, TaskTypeLookup, splash);

    // RealTime counts on past midnight, so this ends also when started just
    // before it.
    if (showing(splash))
        do {
            splash->Advance(1);
        } while (pelk::RealTime() < start + splashSeconds);
}

void Lookups::UnloadLookups()
{
    storage::DisposeSysRecRings(SystemRecord);
    storage::DisposeActTypeRings(ActTypeLookup);
    storage::DisposePersonRings(PersonLookup);
    storage::DisposePrjClsRings(PrjClsLookup);
    storage::DisposeProjStatRings(ProjStatLookup);
    storage::DisposeTaskStatRings(TaskStatLookup);
    storage::DisposeTaskTypeRings(TaskTypeLookup);
}

}  // namespace zintu::operations
