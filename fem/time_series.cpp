// Evaluation of the time series, in the arithmetic OpenSees uses so factors agree to the last bit.
#include "fem/time_series.h"

#include <cmath>
#include <cstddef>

namespace fem {

namespace {

// Turns a pseudo-time into a load factor. Factor is the entry point: it works out linear and
// constant series itself and sends a path to the equal-step or the listed-time interpolation,
// depending on whether times is empty.
double EqualStepPath(const TimeSeries& series, double time) {
    if (time < series.start_time || series.values.empty()) return 0.0;
    const double position = (time - series.start_time) / series.dt;
    const double first = std::floor(position);
    const auto size = static_cast<double>(series.values.size());
    // Compared as doubles before the cast below, so a position far past the end is never converted
    // to an index.
    if (first + 1.0 >= size) return series.use_last ? series.factor * series.values.back() : 0.0;
    const auto index = static_cast<std::size_t>(first);
    const double value1 = series.values[index];
    const double value2 = series.values[index + 1];
    // Values 0, 2, 4 with dt 0.5 from time 0: time 0.75 gives position 1.5, first 1, and 2 + 2 *
    // 0.5 = 3 before scaling.
    return series.factor * (value1 + (value2 - value1) * (position - first));
}

double ListedTimePath(const TimeSeries& series, double time) {
    const std::vector<double>& times = series.times;
    if (times.empty()) return 0.0;
    if (time < times.front()) return 0.0;
    if (time > times.back()) return series.use_last ? series.factor * series.values.back() : 0.0;
    std::size_t i = 0;
    while (i + 1 < times.size() && time > times[i + 1]) ++i;
    // The loop moves on only when time is past the next entry, so the equality can hold only at
    // the first one. Below this line times[i + 1] is greater than times[i], even with repeated
    // times, and the division is by a positive interval.
    if (time == times[i] || i + 1 == times.size()) return series.factor * series.values[i];
    const double value1 = series.values[i];
    const double value2 = series.values[i + 1];
    return series.factor * (value1 + (value2 - value1) * (time - times[i]) / (times[i + 1] - times[i]));
}

}  // namespace

namespace {

TimeSeries OfKind(TimeSeriesKind kind) {
    TimeSeries series;
    series.kind = kind;
    return series;
}

}  // namespace

const TimeSeries TimeSeries::Linear = OfKind(TimeSeriesKind::Linear);
const TimeSeries TimeSeries::Constant = OfKind(TimeSeriesKind::Constant);

double TimeSeries::Factor(double time) const {
    switch (kind) {
        case TimeSeriesKind::Linear: return factor * time;
        case TimeSeriesKind::Constant: return factor;
        case TimeSeriesKind::Path: return times.empty() ? EqualStepPath(*this, time) : ListedTimePath(*this, time);
    }
    return 0.0;
}

}  // namespace fem
