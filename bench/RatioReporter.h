// The benchmarks' console output, with the median of each benchmark kept for
// the ratios printed at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    // The median real time of a benchmark, in nanoseconds; 0 if it did not run.
    double Median(const std::string& function) const
    {
        const auto it = medians_.find(function);
        return it == medians_.end() ? 0 : it->second;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.aggregate_name == "median" && !r.error_occurred)
                medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> medians_;
};
