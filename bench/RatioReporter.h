// The benchmarks' console output, with the median of each benchmark kept for
// the ratios printed at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace ratio_reporter_detail {
// Whether a run has no time to keep: Google Benchmark 1.8 and later mark a
// failed or skipped run in `skipped` (an enumeration), 1.7 and earlier in the
// flag `error_occurred`. The overload for the member the installed version has
// is the one that takes part; `int` ranks above `long` when both would.
template <typename R>
auto Skipped(const R& r, int) -> decltype(static_cast<bool>(r.skipped))
{
    return static_cast<bool>(r.skipped);
}

template <typename R>
auto Skipped(const R& r, long) -> decltype(static_cast<bool>(r.error_occurred))
{
    return static_cast<bool>(r.error_occurred);
}
}  // namespace ratio_reporter_detail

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
            if (r.aggregate_name == "median" && !ratio_reporter_detail::Skipped(r, 0))
                medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> medians_;
};
