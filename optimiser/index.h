// The optimiser's vectors are indexed by element, node, equation and position numbers, which are ints
// and never negative; `At` is the one conversion of such a number to a vector index.
#pragma once

#include <cstddef>

namespace zorvant::par {

inline std::size_t At(int i) { return static_cast<std::size_t>(i); }

}  // namespace zorvant::par
