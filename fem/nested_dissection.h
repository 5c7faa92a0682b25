// Fill-reducing elimination order by nested dissection: a graph is cut by a small separator into two
// halves that share no edge, each half is ordered the same way, and the separator comes last. On the
// grid-like meshes of plates and walls this leaves far less fill and work than minimum degree, and
// the separators become large dense blocks of the factor.
#pragma once

#include <cstddef>
#include <vector>

namespace fem {

struct Dissection {
    std::vector<int> order;      // the vertices in elimination order
    std::size_t widest_cut = 0;  // vertices in the largest separator, 0 when nothing was cut
};

// The graph as adjacency lists: the neighbours of vertex v are neighbours[start[v] .. start[v + 1]),
// v itself not among them, every edge listed from both ends. Deterministic: it depends on the graph
// and the order of the lists only.
Dissection NestedDissectionOrder(const std::vector<int>& start, const std::vector<int>& neighbours);

// Approximate minimum degree (Eigen's AMD) on the same kind of graph: better on small or long and
// thin ones.
std::vector<int> MinimumDegreeOrder(const std::vector<int>& start, const std::vector<int>& neighbours);

}  // namespace fem
