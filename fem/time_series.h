// Time series: the load factor of a pattern as a function of the pseudo-time.
#pragma once

#include <vector>

namespace fem {

enum class TimeSeriesKind { Linear, Constant, Path };

// Linear: factor * t. Constant: factor. Path: factor times the values interpolated linearly,
// either at equal steps dt from start_time or at the listed times; outside the path the factor is
// 0, or past its end the last value when use_last is set.
struct TimeSeries {
    TimeSeriesKind kind = TimeSeriesKind::Linear;
    double factor = 1.0;
    std::vector<double> values;  // Path only
    std::vector<double> times;   // Path with listed times; empty for equal steps
    double dt = 0.0;             // Path with equal steps
    double start_time = 0.0;
    bool use_last = false;

    double Factor(double time) const;

    // The plain series of the older pattern forms "Linear" and "Constant".
    static const TimeSeries Linear;
    static const TimeSeries Constant;
};

}  // namespace fem
