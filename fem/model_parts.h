// The model split into connected parts (nodes joined by elements or equalDOF ties), and which parts stay at rest.
#pragma once

#include <cstddef>
#include <vector>

#include "fem/model.h"

namespace fem {

// A part that no load and no non-zero imposed displacement reaches has the solution zero: a linear
// system for it would only be singular when nothing holds it, so it is left out and stays at rest.
struct RestingParts {
    std::vector<bool> node_at_rest;  // by node index
    std::size_t parts = 0;           // resting parts that have free DOFs
    std::size_t elements = 0;
    std::size_t nodes = 0;
};

// Part number of every node: nodes share a number exactly when elements or ties connect them.
std::vector<std::size_t> ConnectedParts(const Model& model);

RestingParts FindRestingParts(const Model& model);

}  // namespace fem
