// Record rings of actions beside a vector of the same rows: adding in arrival
// order, sorting all five orderings, finding by primary key and counting.
// The baseline sorts the rows themselves with std::stable_sort on the same
// keys and comparison; the ring sorts its links.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "zintu/storage/records.h"

// Every allocation of the process is counted, to show what adding a node costs.
// GCC takes the replaced pair for a mismatch once it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::size_t allocations = 0;

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace zintu::storage;

// A realistic spread: a few hundred projects, some tasks each, twenty
// persons, ten action types, three years of days; stamps are unique.
std::vector<TActionRec> makeRows(int n)
{
    std::mt19937 random(42);
    std::vector<TActionRec> rows;
    rows.reserve(static_cast<std::size_t>(n));
    char text[32];
    const auto& defaults = TActionNode::defaults().Rec;
    for (int i = 0; i < n; ++i) {
        TActionRec row = defaults;
        std::snprintf(text, sizeof text, "P%05u", static_cast<unsigned>(random() % 400));
        row.ProjID = text;
        std::snprintf(text, sizeof text, "T%03u", static_cast<unsigned>(random() % 12));
        row.TaskID = text;
        const unsigned day = static_cast<unsigned>(random() % (3 * 365));
        std::snprintf(text, sizeof text, "%04u%02u%02u", 2024 + day / 365, 1 + day % 365 / 31 % 12, 1 + day % 28);
        row.DateWorked = text;
        std::snprintf(text, sizeof text, "%02u%02u", static_cast<unsigned>(7 + random() % 11),
                      static_cast<unsigned>(random() % 4 * 15));
        row.StartTime = text;
        std::snprintf(text, sizeof text, "%s%s%08d", row.DateWorked.str().c_str(), row.StartTime.str().c_str(), i);
        row.ActionID = text;
        std::snprintf(text, sizeof text, "PER%02u", static_cast<unsigned>(random() % 20));
        row.PersonID = text;
        std::snprintf(text, sizeof text, "TYPE%u", static_cast<unsigned>(random() % 10));
        row.ActTypeID = text;
        rows.push_back(row);
    }
    return rows;
}

const std::vector<TActionRec>& rowsFor(int n)
{
    static std::vector<TActionRec> rows;
    if (static_cast<int>(rows.size()) != n) rows = makeRows(n);
    return rows;
}

ActionRing ringOf(const std::vector<TActionRec>& rows)
{
    ActionRing ring = TheBaseActionRing();
    auto scratch = TheBaseActionRing();
    for (const TActionRec& row : rows) {
        scratch->Rec = row;
        AddActionRing(ring.get(), scratch.get());
    }
    return ring;
}

void RingAdd(benchmark::State& state)
{
    const auto& rows = rowsFor(static_cast<int>(state.range(0)));
    std::size_t allocated = 0;
    for (auto _ : state) {
        const std::size_t before = allocations;
        ActionRing ring = ringOf(rows);
        allocated += allocations - before;
        benchmark::DoNotOptimize(ring.get());
        state.PauseTiming();
        ring.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Two anchors (the ring and the scratch record) besides one per node.
    state.counters["allocations_per_node"] =
        static_cast<double>(allocated - 2 * state.iterations()) / static_cast<double>(state.iterations() * state.range(0));
}

void VectorPushBack(benchmark::State& state)
{
    const auto& rows = rowsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<TActionNode::Data> copies;
        for (const TActionRec& row : rows) {
            copies.push_back(TActionNode::defaults());
            copies.back().Rec = row;
        }
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        copies = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RingSortAllOrderings(benchmark::State& state)
{
    const auto& rows = rowsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ActionRing ring = ringOf(rows);
        state.ResumeTiming();
        SortActionRings(ring.get());
        benchmark::DoNotOptimize(ring->Next(0));
        state.PauseTiming();
        ring.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <std::size_t K>
bool rowLess(const TActionRec& a, const TActionRec& b)
{
    return std::tuple_element_t<K, TActionNode::Keys>::compare(a, b) < 0;
}

// The same five orderings as five stable sorts of copies of the rows.
void VectorStableSortAllOrderings(benchmark::State& state)
{
    const auto& rows = rowsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TActionRec> byKey[5] = {rows, rows, rows, rows, rows};
        state.ResumeTiming();
        std::stable_sort(byKey[0].begin(), byKey[0].end(), rowLess<0>);
        std::stable_sort(byKey[1].begin(), byKey[1].end(), rowLess<1>);
        std::stable_sort(byKey[2].begin(), byKey[2].end(), rowLess<2>);
        std::stable_sort(byKey[3].begin(), byKey[3].end(), rowLess<3>);
        std::stable_sort(byKey[4].begin(), byKey[4].end(), rowLess<4>);
        benchmark::DoNotOptimize(byKey[4].data());
        state.PauseTiming();
        for (auto& v : byKey) v = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Keys spread over the ring: the walk goes half way on average.
void RingFind(benchmark::State& state)
{
    const auto& rows = rowsFor(static_cast<int>(state.range(0)));
    ActionRing ring = ringOf(rows);
    auto key = TheBaseActionRing();
    std::mt19937 random(7);
    for (auto _ : state) {
        key->Rec = rows[random() % rows.size()];
        benchmark::DoNotOptimize(FindInActionRing(ring.get(), key.get()));
    }
}

void VectorFind(benchmark::State& state)
{
    const auto& rows = rowsFor(static_cast<int>(state.range(0)));
    std::mt19937 random(7);
    for (auto _ : state) {
        const TActionRec& key = rows[random() % rows.size()];
        benchmark::DoNotOptimize(std::find_if(rows.begin(), rows.end(), [&key](const TActionRec& row) {
            return std::tuple_element_t<0, TActionNode::Keys>::compare(row, key) == 0;
        }));
    }
}

void RingCount(benchmark::State& state)
{
    ActionRing ring = ringOf(rowsFor(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(CountInActionRing(ring.get()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void VectorCount(benchmark::State& state)
{
    const auto& rows = rowsFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            std::count_if(rows.begin(), rows.end(), [](const TActionRec& row) { return row.ProjID.size() != 0; }));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(RingAdd)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorPushBack)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingSortAllOrderings)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorStableSortAllOrderings)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingFind)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorFind)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RingCount)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorCount)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// Freed nodes stay with the process between runs, so the figures show the
// ring's work and not the first touch of fresh pages by the system.
int main(int argc, char** argv)
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
