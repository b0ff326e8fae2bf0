// Text core speed: text ring sort against std::stable_sort of strings, and
// line parsing against a hand-written split of the same lines. Each figure
// is printed with its baseline's and the ratio between them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/smoke.h"
#include "pelk/csv_line.h"
#include "pelk/rings.h"

namespace {

// Builds n keys from a fixed seed, so both sort benchmarks get the same keys for the same n. Each
// key is 8 to 24 upper-case letters (8 plus 0 to 16), and about one in four is then cut to its
// first 3.
std::vector<std::string> randomKeys(std::size_t n)
{
    std::mt19937 random(42);
    std::vector<std::string> keys(n);
    for (auto& key : keys) {
        key.resize(8 + random() % 17);
        for (char& c : key) c = static_cast<char>('A' + random() % 26);
        // Many duplicates of short prefixes make stability matter.
        if (random() % 4 == 0) key.resize(3);
    }
    return keys;
}

// Only SortTextRing is timed. Emptying and refilling the ring happen with the timer paused, so
// each iteration sorts a freshly filled ring.
void textRingSort(benchmark::State& state)
{
    const auto keys = randomKeys(static_cast<std::size_t>(state.range(0)));
    pelk::TextRing ring = pelk::TheBaseTextRing();
    for (auto _ : state) {
        state.PauseTiming();
        pelk::EmptyTextRings(ring);
        for (const auto& key : keys) pelk::AddTextRing(ring, key);
        state.ResumeTiming();
        pelk::SortTextRing(ring);
        // Reading the first node after the anchor keeps the sort's result in use, so the call
        // cannot be dropped.
        benchmark::DoNotOptimize(ring.anchor()->next);
    }
}

// This is the baseline. Each iteration sorts a fresh copy of the same keys, and the copy is made
// outside the timing, like the ring's filling.
void vectorStableSort(benchmark::State& state)
{
    const auto keys = randomKeys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> copy = keys;
        state.ResumeTiming();
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
        state.PauseTiming();
        copy = {};  // freed outside the timing, as the ring's nodes are
        state.ResumeTiming();
    }
}

// Export-style lines of 10 fields: quoted texts, bare numbers.
const std::vector<std::string>& exportLines()
{
    // Built once on the first call from a fixed seed, and shared by both parsing benchmarks, so
    // both read identical lines. There are one million lines, or 10,000 in a smoke run.
    static const std::vector<std::string> lines = [] {
        std::mt19937 random(7);
        auto word = [&](std::size_t length) {
            std::string s(length, ' ');
            for (char& c : s) c = static_cast<char>('a' + random() % 26);
            return s;
        };
        std::vector<std::string> out(static_cast<std::size_t>(zintu::bench::sized(1'000'000, 10'000)));
        // Every field but the last is followed by a comma. The empty dressed field appended at the
        // end is the tenth.
        for (auto& line : out) {
            auto quoted = [&line](std::string_view value) {
                line += pelk::DressForExport(value);
                line += ',';
            };
            auto bare = [&line](std::string_view value) {
                line += value;
                line += ',';
            };
            quoted(std::string(1, 'A').append(std::to_string(random() % 100000)));
            quoted(word(3 + random() % 30));
            bare(std::to_string(random() % 1000).append(1, '.').append(std::to_string(random() % 100)));
            quoted(std::string("2024").append(std::to_string(1000 + random() % 9000)));
            quoted("0930");
            quoted(random() % 5 ? "Y" : "N");
            quoted(word(10 + random() % 60));
            bare(std::to_string(random() % 100));
            quoted(word(8));
            line += pelk::DressForExport("");
        }
        return out;
    }();
    return lines;
}

// Returns slice k of 255 bytes, or an empty view when the line is no longer than k * 255. A
// 600-byte line gives 255, 255 and 90 bytes and then an empty slice, so lines up to 1020 bytes
// reach ParseBigLine whole.
std::string_view piece(std::string_view line, std::size_t k)
{
    return line.size() > k * 255 ? line.substr(k * 255, 255) : std::string_view();
}

void parseBigLine(benchmark::State& state)
{
    const auto& lines = exportLines();
    pelk::TextRing ring = pelk::TheBaseTextRing();
    for (auto _ : state) {
        std::size_t fields = 0;
        for (const std::string& line : lines) {
            pelk::EmptyTextRings(ring);
            pelk::ParseBigLine(piece(line, 0), piece(line, 1), piece(line, 2), piece(line, 3), ring);
            // Adding the payload size of the ring's last node keeps the parse's result in use.
            fields += static_cast<std::size_t>(ring.anchor()->previous->payload.size());
        }
        benchmark::DoNotOptimize(fields);
    }
    // Items are lines, so the items-per-second figure compares directly with handSplit's.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}

// The plain way: walk each line once, cutting at '",' after a quoted field
// and at ',' after a bare one, into a vector of strings.
void handSplit(benchmark::State& state)
{
    const auto& lines = exportLines();
    std::vector<std::string> fields;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& line : lines) {
            fields.clear();
            std::size_t at = 0;
            // For "ab",12,"c" the quoted case takes ab and moves to 5. The bare case takes 12 and
            // moves to 8. The last field finds no '",' and takes c, ending at 12.
            while (at < line.size()) {
                if (line[at] == '"') {
                    // With no quote-comma left, the field is the last one, and its closing quote
                    // is taken to be the line's final byte.
                    std::size_t close = line.find("\",", at + 1);
                    if (close == std::string::npos) close = line.size() - 1;
                    fields.emplace_back(line, at + 1, close - at - 1);
                    at = close + 2;
                } else {
                    std::size_t comma = line.find(',', at);
                    if (comma == std::string::npos) comma = line.size();
                    fields.emplace_back(line, at, comma - at);
                    at = comma + 1;
                }
            }
            total += fields.back().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}

BENCHMARK(textRingSort)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(vectorStableSort)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(parseBigLine)->Unit(benchmark::kMillisecond);
BENCHMARK(handSplit)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Only single iteration runs are kept, so aggregate rows from repetitions never enter the
        // times.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                // With repetitions the fastest run stands: the machine may be shared.
                const auto [at, added] = times.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
                // emplace leaves an existing entry untouched, so a repeated name keeps the smaller
                // of its old and new times.
                if (!added) at->second = std::min(at->second, run.GetAdjustedRealTime());
            }
    }
    std::map<std::string, double> times;
};

// Prints nothing when either name has no time, as when a filter skipped one of the two benchmarks.
void printRatio(const RatioReporter& reporter, const std::string& ours, const std::string& baseline, double n = 0)
{
    const auto a = reporter.times.find(ours);
    const auto b = reporter.times.find(baseline);
    if (a == reporter.times.end() || b == reporter.times.end()) return;
    std::printf("%-24s %9.2f ms   %-26s %9.2f ms   ratio %.2f", ours.c_str(), a->second, baseline.c_str(),
                b->second, a->second / b->second);
    // Time per n log2 n stays roughly flat when cost grows as n log n.
    if (n > 0) {
        // Times are in milliseconds, so dividing by n log2 n / 1e6 gives nanoseconds per n log2 n.
        // For n = 10,000 the scale is about 0.133, and 1.33 ms gives about 10.
        const double scale = n * std::log2(n) / 1e6;
        std::printf("   ns per n.log2(n): %.2f vs %.2f", a->second / scale, b->second / scale);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Leftover unknown arguments end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nOurs against the baseline (real time; ratio = ours / baseline, target <= 2):\n");
    // These match the names Range makes for 10,000 to 1,000,000 in steps of ten. The same text,
    // read as a number, gives n for the per-n column.
    for (const char* n : {"10000", "100000", "1000000"})
        printRatio(reporter, std::string("textRingSort/") + n, std::string("vectorStableSort/") + n, std::atof(n));
    printRatio(reporter, "parseBigLine", "handSplit");
    benchmark::Shutdown();
    return 0;
}
