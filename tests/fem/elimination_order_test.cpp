// The fill-reducing orders of the node graph and the work estimate that chooses between them: every
// order is a permutation, the estimate agrees with eliminating the graph vertex by vertex, and
// nested dissection earns its place on a wide mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "fem/elimination_work.h"
#include "fem/nested_dissection.h"

namespace fem {
namespace {

struct Graph {
    std::vector<int> start{0};
    std::vector<int> neighbours;
    int Size() const { return static_cast<int>(start.size()) - 1; }
};

// Adjacency lists from a list of vertices and a test of whether two are joined.
Graph MakeGraph(int vertices, const std::function<bool(int, int)>& joined) {
    Graph graph;
    for (int v = 0; v < vertices; ++v) {
        for (int w = 0; w < vertices; ++w) {
            if (w != v && (joined(v, w) || joined(w, v))) graph.neighbours.push_back(w);
        }
        graph.start.push_back(static_cast<int>(graph.neighbours.size()));
    }
    return graph;
}

// A columns x rows mesh of quadrilaterals: each node joined to its eight neighbours.
Graph Mesh(int columns, int rows) {
    return MakeGraph(columns * rows, [columns](int v, int w) {
        const int dx = v % columns - w % columns;
        const int dy = v / columns - w / columns;
        return std::max(std::abs(dx), std::abs(dy)) == 1;
    });
}

struct GraphCase {
    const char* name;
    std::function<Graph()> make;
};

const GraphCase kGraphs[] = {
    {"Empty", [] { return MakeGraph(0, [](int, int) { return false; }); }},
    {"OneVertex", [] { return MakeGraph(1, [](int, int) { return false; }); }},
    {"NoEdges", [] { return MakeGraph(9, [](int, int) { return false; }); }},
    {"Path", [] { return MakeGraph(100, [](int v, int w) { return w == v + 1; }); }},
    {"Star", [] { return MakeGraph(50, [](int v, int w) { return v == 0 && w > 0; }); }},
    {"Complete", [] { return MakeGraph(12, [](int, int) { return true; }); }},
    {"WideMesh", [] { return Mesh(21, 17); }},
    {"ThinStrip", [] { return Mesh(40, 3); }},
    {"TwoMeshesApart", [] {
         const Graph mesh = Mesh(10, 8);
         return MakeGraph(160, [&mesh](int v, int w) {
             if (v / 80 != w / 80) return false;
             const auto begin = mesh.neighbours.begin() + mesh.start[static_cast<std::size_t>(v % 80)];
             const auto end = mesh.neighbours.begin() + mesh.start[static_cast<std::size_t>(v % 80) + 1];
             return std::find(begin, end, w % 80) != end;
         });
     }},
};

class EliminationOrder : public testing::TestWithParam<GraphCase> {};

TEST_P(EliminationOrder, EachOrderHoldsEveryVertexOnce) {
    const Graph graph = GetParam().make();
    for (const auto& order : {NestedDissectionOrder(graph.start, graph.neighbours).order, MinimumDegreeOrder(graph.start, graph.neighbours)}) {
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(static_cast<std::size_t>(graph.Size()));
        for (int v = 0; v < graph.Size(); ++v) all[static_cast<std::size_t>(v)] = v;
        EXPECT_EQ(sorted, all);
    }
    EXPECT_EQ(NestedDissectionOrder(graph.start, graph.neighbours).order, NestedDissectionOrder(graph.start, graph.neighbours).order);
}

// The elimination game: each vertex in turn leaves, its remaining neighbours joined to one another;
// the vertex's equations see those neighbours' equations below them.
double WorkByElimination(const Graph& graph, const std::vector<int>& size, const std::vector<int>& order) {
    std::vector<std::set<int>> adjacent(static_cast<std::size_t>(graph.Size()));
    for (int v = 0; v < graph.Size(); ++v) {
        for (int p = graph.start[static_cast<std::size_t>(v)]; p < graph.start[static_cast<std::size_t>(v) + 1]; ++p) {
            adjacent[static_cast<std::size_t>(v)].insert(graph.neighbours[static_cast<std::size_t>(p)]);
        }
    }
    double work = 0.0;
    for (const int v : order) {
        const std::set<int> left = adjacent[static_cast<std::size_t>(v)];
        double below = 0.0;
        for (const int w : left) below += size[static_cast<std::size_t>(w)];
        const int columns = size[static_cast<std::size_t>(v)];
        for (int j = 0; j < columns; ++j) work += (below + columns - j - 1) * (below + columns - j - 1);
        for (const int a : left) {
            adjacent[static_cast<std::size_t>(a)].erase(v);
            for (const int b : left) {
                if (a != b) adjacent[static_cast<std::size_t>(a)].insert(b);
            }
        }
    }
    return work;
}

TEST_P(EliminationOrder, WorkAgreesWithEliminatingTheGraph) {
    const Graph graph = GetParam().make();
    std::vector<int> sizes(static_cast<std::size_t>(graph.Size()));
    for (int v = 0; v < graph.Size(); ++v) sizes[static_cast<std::size_t>(v)] = 1 + v % 3;
    for (const auto& order : {NestedDissectionOrder(graph.start, graph.neighbours).order, MinimumDegreeOrder(graph.start, graph.neighbours)}) {
        EXPECT_EQ(EliminationWork(graph.start, graph.neighbours, sizes, order), WorkByElimination(graph, sizes, order));
    }
}

INSTANTIATE_TEST_SUITE_P(Graphs, EliminationOrder, testing::ValuesIn(kGraphs),
                         [](const testing::TestParamInfo<GraphCase>& graph) { return std::string(graph.param.name); });

// On a wide mesh of three-DOF nodes, as the game's boards are, dissection leaves clearly less work
// than minimum degree; on a strip three nodes wide it does not, which is why the two are compared.
TEST(NestedDissection, LeavesLessWorkThanMinimumDegreeOnAWideMesh) {
    const Graph wide = Mesh(51, 41);
    const std::vector<int> three(static_cast<std::size_t>(wide.Size()), 3);
    const double dissection = EliminationWork(wide.start, wide.neighbours, three, NestedDissectionOrder(wide.start, wide.neighbours).order);
    const double minimum_degree = EliminationWork(wide.start, wide.neighbours, three, MinimumDegreeOrder(wide.start, wide.neighbours));
    EXPECT_LT(dissection, 0.8 * minimum_degree);
}

}  // namespace
}  // namespace fem
