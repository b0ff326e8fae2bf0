#pragma once
// A console reporter that keeps each benchmark's real time by name, so the
// ratios to the baselines can be printed after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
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
            if (run.error_occurred) {
                ++failures_;
                continue;
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    // Benchmarks that ended with an error: the program's exit status.
    int failures() const { return failures_; }

protected:
    // Prints every run named with `subject` beside each run of the same name
    // with a baseline tag in its place, and their ratio.
    void printRatios(const char* heading, const std::string& subject,
                     std::initializer_list<const char*> baselines) const
    {
        printRatioTable(heading, subject, std::vector<const char*>(baselines));
    }

    void printRatioTable(const char* heading, const std::string& subject, const std::vector<const char*>& baselines) const
    {
        std::printf("\n%-46s %12s %12s %8s\n", heading, "ours", "baseline", "ratio");
        for (const auto& [name, time] : times_) {
            const auto at = name.find(subject);
            if (at == std::string::npos) continue;
            for (const char* baseline : baselines) {
                std::string other = name;
                other.replace(at, subject.size(), baseline);
                const auto found = times_.find(other);
                if (found == times_.end()) continue;
                std::printf("%-46s %12.2f %12.2f %8.2f\n", other.c_str(), time, found->second, time / found->second);
            }
        }
    }

    std::map<std::string, double> times_;
    int failures_ = 0;
};

// Prints, after the table, every run named with `subject` beside its
// baselines as a ratio.
class RatioReporter : public RunTimesReporter {
public:
    RatioReporter(const char* heading, std::string subject, std::initializer_list<const char*> baselines)
        : heading_(heading), subject_(std::move(subject)), baselines_(baselines)
    {
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatioTable(heading_, subject_, baselines_);
    }

private:
    const char* heading_;
    std::string subject_;
    std::vector<const char*> baselines_;
};

}  // namespace zintu::bench
