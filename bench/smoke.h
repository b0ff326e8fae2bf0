#pragma once
// The smoke run of the benchmarks: ZINTU_BENCH_SMOKE set to anything but
// "0" runs every benchmark over tiny sizes, only to show that each
// operation still works; its figures mean nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zintu::bench {

inline bool smokeRun()
{
    const char* env = std::getenv("ZINTU_BENCH_SMOKE");
    return env != nullptr && *env != '\0' && std::string(env) != "0";
}

// `n` rows or repetitions, or at most `smoke` in a smoke run.
inline std::int64_t sized(std::int64_t n, std::int64_t smoke = 2)
{
    return smokeRun() ? std::min(n, smoke) : n;
}

}  // namespace zintu::bench
