#pragma once
// A console reporter that keeps each benchmark's real time by name, so the
// ratios to the baselines can be printed after the table.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zintu::bench {

class RunTimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

protected:
    std::map<std::string, double> times_;
};

}  // namespace zintu::bench
