// The work of eliminating a graph's vertices in a given order, found from the graph alone, so that
// two fill-reducing orders can be compared before either is used.
#pragma once

#include <vector>

namespace fem {

// The graph as adjacency lists (neighbours of v at neighbours[start[v] .. start[v + 1]), both ends of
// each edge listed), each vertex standing for `size[v]` equations that share its structure, and an
// elimination order of the vertices. Returns the multiply-adds of the dense LDL^T updates summed over
// the factor's columns: the square of the number of entries below the diagonal in each.
double EliminationWork(const std::vector<int>& start, const std::vector<int>& neighbours, const std::vector<int>& size,
                       const std::vector<int>& order);

}  // namespace fem
