// Number and date text speed: StrngRealCommas against std::to_chars of the
// same amounts, and date texts to day numbers and back against a direct
// days-from-civil computation over the same texts. Each figure is printed
// beside its baseline with the ratio between them.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pelk/calendar.h"
#include "pelk/numbers.h"

namespace {

std::vector<double> amounts(std::size_t n)
{
    // A fixed seed makes every run and every size draw the same amounts, so the timings of both
    // number benchmarks are over identical inputs.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> cents(-1'000'000'000, 1'000'000'000);
    std::vector<double> out(n);
    // Whole cents are drawn and divided by 100, giving amounts between -10,000,000.00 and
    // 10,000,000.00 with at most two decimals; 123456789 cents becomes 1234567.89.
    for (double& x : out) x = static_cast<double>(cents(random)) / 100.0;
    return out;
}

std::vector<std::string> dateTexts(std::size_t n)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> day(0, 73'000);  // 1900 to 2100
    std::vector<std::string> out(n);
    // Each text holds four year digits, two month digits and two day digits, the layout that
    // digitsAt reads back in directCivil.
    for (std::string& s : out) s = pelk::DateFromDayNumber(day(random));
    return out;
}

void strngRealCommas(benchmark::State& state)
{
    const auto xs = amounts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t total = 0;
        // Summing the lengths makes each result feed a value the optimizer must keep, so no call
        // can be dropped.
        for (double x : xs) total += pelk::StrngRealCommas(x, 0, 2).size();
        benchmark::DoNotOptimize(total);
    }
    // Items are iterations times amounts, so the reported rate is per formatted amount rather than
    // per pass over the vector.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * xs.size()));
}

void toCharsFixed(benchmark::State& state)
{
    const auto xs = amounts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t total = 0;
        char buffer[64];
        for (double x : xs) {
            // Two fixed decimals; the largest amount needs 12 characters, well inside the 64-byte
            // buffer.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
            total += static_cast<std::size_t>(result.ptr - buffer);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * xs.size()));
}

void dayNumberRoundTrip(benchmark::State& state)
{
    const auto dates = dateTexts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t total = 0;
        // Index 7 is the last day digit of the eight-character text, added so the round trip
        // cannot be optimized away.
        for (const std::string& d : dates) total += pelk::DateFromDayNumber(pelk::DayNumber(d))[7];
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * dates.size()));
}

// The plain way: digits straight from the text, days from civil and back
// (era arithmetic), eight digits written into a buffer.
int digitsAt(const std::string& s, int from, int count)
{
    int v = 0;
    // No checking of the characters: each is taken as a decimal digit, so "1999" gives 1999.
    for (int i = from; i < from + count; ++i) v = v * 10 + (s[static_cast<std::size_t>(i)] - '0');
    return v;
}

void directCivil(benchmark::State& state)
{
    const auto dates = dateTexts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t total = 0;
        char out[8];
        for (const std::string& d : dates) {
            int y = digitsAt(d, 0, 4);
            const int m = digitsAt(d, 4, 2);
            const int dd = digitsAt(d, 6, 2);
            // January and February count as months of the previous year, so the leap day falls at
            // the end of the shifted year; for 20000115, y becomes 1999.
            y -= m <= 2;
            // Subtracting 399 before dividing makes the division round toward minus infinity for
            // negative years, so each era of 400 years is found correctly on both sides of zero.
            const int era = (y >= 0 ? y : y - 399) / 400;
            const int yoe = y - era * 400;
            // Months are shifted so March is 0; for 20000301, m - 3 is 0 and doy is (0 + 2) / 5 +
            // 1 - 1 = 0.
            const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + dd - 1;
            const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
            const int n = era * 146097 + doe - 693899;

            // Adds back the offset subtracted above, so z is again the day count from the start of
            // era 0.
            const int z = n + 693899;
            const int era2 = (z >= 0 ? z : z - 146096) / 146097;
            const int doe2 = z - era2 * 146097;
            // Removes the leap days before dividing by 365, giving the year of the era from 0 to
            // 399; for doe2 = 0 it is 0.
            const int yoe2 = (doe2 - doe2 / 1460 + doe2 / 36524 - doe2 / 146096) / 365;
            const int doy2 = doe2 - (365 * yoe2 + yoe2 / 4 - yoe2 / 100);
            const int mp = (5 * doy2 + 2) / 153;
            const int day = doy2 - (153 * mp + 2) / 5 + 1;
            const int month = mp < 10 ? mp + 3 : mp - 9;
            // Tracing 20000301: era2 is 5, yoe2 0, mp 0, so month is 3, day 1 and year 0 + 2000 +
            // 0 = 2000, the text it started from.
            int year = yoe2 + era2 * 400 + (month <= 2);
            // Writes the lowest year digit into out[3] first, dividing year by 10 each step; only
            // four digits are kept.
            for (int i = 3; i >= 0; --i, year /= 10) out[i] = static_cast<char>('0' + year % 10);
            out[4] = static_cast<char>('0' + month / 10);
            out[5] = static_cast<char>('0' + month % 10);
            out[6] = static_cast<char>('0' + day / 10);
            out[7] = static_cast<char>('0' + day % 10);
            // Marks the buffer as used so the eight digit writes are not removed.
            benchmark::DoNotOptimize(out);
            total += static_cast<std::size_t>(out[7]);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * dates.size()));
}

// A multiplier of 10 over this range gives the sizes 10000, 100000 and 1000000, the suffixes main
// looks up by name.
BENCHMARK(strngRealCommas)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(toCharsFixed)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(dayNumberRoundTrip)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(directCivil)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);

// Keeps each run's time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The console table is printed first; then only iteration runs are kept, not aggregates, and a
    // later run with the same name replaces an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // Keyed by benchmark name such as "toCharsFixed/10000"; times are in each run's own unit,
    // milliseconds for every benchmark here.
    std::map<std::string, double> times;
};

void printRatio(const RatioReporter& reporter, const std::string& ours, const std::string& baseline)
{
    const auto a = reporter.times.find(ours);
    const auto b = reporter.times.find(baseline);
    // When either name is missing, for example because a filter left it out, no line is printed.
    if (a == reporter.times.end() || b == reporter.times.end()) return;
    // A ratio above 1 means the library function took longer than its baseline.
    std::printf("%-28s %10.2f ms   %-28s %10.2f ms   ratio %.2f\n", ours.c_str(), a->second, baseline.c_str(),
                b->second, a->second / b->second);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Any argument the library does not recognize ends the program with status 1 before anything
    // runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nOurs against the baseline (real time; ratio = ours / baseline, target <= 3):\n");
    // Pairs each library benchmark with its baseline at the same size.
    for (const char* n : {"10000", "100000", "1000000"}) {
        printRatio(reporter, std::string("strngRealCommas/") + n, std::string("toCharsFixed/") + n);
        printRatio(reporter, std::string("dayNumberRoundTrip/") + n, std::string("directCivil/") + n);
    }
    benchmark::Shutdown();
    return 0;
}
