// Node graph from the elements, its minimum-degree order, the lower triangle's pattern in that order,
// and assembly column by column straight into that pattern.
#include "fem/stiffness_pattern.h"

#include <algorithm>

#include "fem/elimination_work.h"
#include "fem/nested_dissection.h"

namespace fem {

namespace {

// Graphs of fewer nodes are ordered both ways whatever their shape: minimum degree costs little there.
constexpr int kWideGraph = 1000;

}  // namespace

StiffnessPattern::StiffnessPattern(const Model& model, const DofNumbering& numbering)
    : place_of_dof_(model.Nodes().size() * kDofsPerNode, -1) {
    const auto equations = static_cast<int>(numbering.Count());
    const std::size_t node_count = model.Nodes().size();

    // Nodes that carry equations, numbered densely; DofNumbering keeps each node's equations together.
    std::vector<int> group_of_node(node_count, -1);
    std::vector<std::size_t> node_of_group;
    std::vector<int> first_equation;
    for (int e = 0; e < equations; ++e) {
        const std::size_t node = numbering.Owner(e).node;
        if (group_of_node[node] != -1) continue;
        group_of_node[node] = static_cast<int>(node_of_group.size());
        node_of_group.push_back(node);
        first_equation.push_back(e);
    }
    const auto groups = static_cast<int>(node_of_group.size());
    first_equation.push_back(equations);

    // Elements at each node, in element order (the order an entry's contributions are summed in);
    // an element that names a node twice is listed once.
    element_start_.assign(node_count + 1, 0);
    const auto& elements = model.Elements();
    const auto for_each_distinct_node = [&](const Element& element, const auto& visit) {
        const auto nodes = element.Nodes();
        for (std::size_t a = 0; a < nodes.size(); ++a) {
            if (std::find(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(a), nodes[a]) ==
                nodes.begin() + static_cast<std::ptrdiff_t>(a)) {
                visit(nodes[a]);
            }
        }
    };
    for (const auto& element : elements) for_each_distinct_node(*element, [&](std::size_t node) { ++element_start_[node + 1]; });
    for (std::size_t n = 0; n < node_count; ++n) element_start_[n + 1] += element_start_[n];
    node_elements_.resize(static_cast<std::size_t>(element_start_[node_count]));
    {
        std::vector<int> next(element_start_.begin(), element_start_.end() - 1);
        for (std::size_t e = 0; e < elements.size(); ++e) {
            for_each_distinct_node(*elements[e], [&](std::size_t node) {
                node_elements_[static_cast<std::size_t>(next[node]++)] = static_cast<int>(e);
            });
        }
    }

    // Neighbours of each group: the groups it shares an element with, itself excluded.
    std::vector<int> neighbour_start{0};
    std::vector<int> neighbours;
    {
        std::vector<int> mark(static_cast<std::size_t>(groups), -1);
        for (int g = 0; g < groups; ++g) {
            const std::size_t node = node_of_group[static_cast<std::size_t>(g)];
            mark[static_cast<std::size_t>(g)] = g;
            for (int p = element_start_[node]; p < element_start_[node + 1]; ++p) {
                for (const std::size_t other : elements[static_cast<std::size_t>(node_elements_[static_cast<std::size_t>(p)])]->Nodes()) {
                    const int h = group_of_node[other];
                    if (h == -1 || mark[static_cast<std::size_t>(h)] == g) continue;
                    mark[static_cast<std::size_t>(h)] = g;
                    neighbours.push_back(h);
                }
            }
            neighbour_start.push_back(static_cast<int>(neighbours.size()));
        }
    }

    // Minimum degree suits small and long thin models, nested dissection wide ones such as the
    // game's boards: where both could win, the order that leaves less work is kept. A large graph
    // whose widest cut is at least half the square root of its size is wide.
    std::vector<int> node_order;  // place -> group
    {
        Dissection dissection = NestedDissectionOrder(neighbour_start, neighbours);
        const std::size_t cut = dissection.widest_cut;
        const bool wide = groups >= kWideGraph && 4 * cut * cut >= static_cast<std::size_t>(groups);
        node_order = std::move(dissection.order);
        if (!wide) {
            std::vector<int> size(static_cast<std::size_t>(groups));
            for (int g = 0; g < groups; ++g) size[static_cast<std::size_t>(g)] = first_equation[static_cast<std::size_t>(g) + 1] - first_equation[static_cast<std::size_t>(g)];
            std::vector<int> minimum_degree = MinimumDegreeOrder(neighbour_start, neighbours);
            if (EliminationWork(neighbour_start, neighbours, size, minimum_degree) <= EliminationWork(neighbour_start, neighbours, size, node_order)) {
                node_order = std::move(minimum_degree);
            }
        }
    }

    // Each group's equations take consecutive places, groups in elimination order.
    place_of_equation_.assign(static_cast<std::size_t>(equations), 0);
    equation_at_place_.assign(static_cast<std::size_t>(equations), 0);
    dof_at_place_.assign(static_cast<std::size_t>(equations), 0);
    node_in_order_.resize(static_cast<std::size_t>(groups));
    first_place_in_order_.assign(1, 0);
    int place = 0;
    for (int i = 0; i < groups; ++i) {
        const int g = node_order[static_cast<std::size_t>(i)];
        node_in_order_[static_cast<std::size_t>(i)] = node_of_group[static_cast<std::size_t>(g)];
        for (int e = first_equation[static_cast<std::size_t>(g)]; e < first_equation[static_cast<std::size_t>(g) + 1]; ++e) {
            const DofRef owner = numbering.Owner(e);
            place_of_equation_[static_cast<std::size_t>(e)] = place;
            equation_at_place_[static_cast<std::size_t>(place)] = e;
            dof_at_place_[static_cast<std::size_t>(place)] = owner.dof;
            place_of_dof_[owner.node * kDofsPerNode + static_cast<std::size_t>(owner.dof)] = place;
            ++place;
        }
        first_place_in_order_.push_back(place);
    }

    // Column c of the lower triangle: the rest of its own node's places, then every later
    // neighbour's places, in ascending order. Counted first, then written straight into the matrix.
    std::vector<int> position(static_cast<std::size_t>(groups), 0);  // group -> its place in node_order
    for (int i = 0; i < groups; ++i) position[static_cast<std::size_t>(node_order[static_cast<std::size_t>(i)])] = i;
    std::vector<int> later_start{0};  // later neighbours of each node, by their positions in node_order
    std::vector<int> later;
    for (int i = 0; i < groups; ++i) {
        const int g = node_order[static_cast<std::size_t>(i)];
        const auto begin = static_cast<std::ptrdiff_t>(later.size());
        for (int p = neighbour_start[static_cast<std::size_t>(g)]; p < neighbour_start[static_cast<std::size_t>(g) + 1]; ++p) {
            const int j = position[static_cast<std::size_t>(neighbours[static_cast<std::size_t>(p)])];
            if (j > i) later.push_back(j);
        }
        std::sort(later.begin() + begin, later.end());
        later_start.push_back(static_cast<int>(later.size()));
    }
    const auto place_begin = [this](int j) { return first_place_in_order_[static_cast<std::size_t>(j)]; };
    const auto place_end = [this](int j) { return first_place_in_order_[static_cast<std::size_t>(j) + 1]; };
    const auto size = static_cast<Eigen::Index>(equations);
    empty_.resize(size, size);
    int* column_start = empty_.outerIndexPtr();
    column_start[0] = 0;
    for (int i = 0; i < groups; ++i) {
        int below = 0;
        for (int p = later_start[static_cast<std::size_t>(i)]; p < later_start[static_cast<std::size_t>(i) + 1]; ++p) {
            below += place_end(later[static_cast<std::size_t>(p)]) - place_begin(later[static_cast<std::size_t>(p)]);
        }
        const int own_end = first_place_in_order_[static_cast<std::size_t>(i) + 1];
        for (int c = first_place_in_order_[static_cast<std::size_t>(i)]; c < own_end; ++c) column_start[c + 1] = column_start[c] + own_end - c + below;
    }
    empty_.resizeNonZeros(column_start[equations]);
    int* rows = empty_.innerIndexPtr();
    for (int i = 0; i < groups; ++i) {
        const int own_end = first_place_in_order_[static_cast<std::size_t>(i) + 1];
        for (int c = first_place_in_order_[static_cast<std::size_t>(i)]; c < own_end; ++c) {
            for (int r = c; r < own_end; ++r) *rows++ = r;
            for (int p = later_start[static_cast<std::size_t>(i)]; p < later_start[static_cast<std::size_t>(i) + 1]; ++p) {
                const int j = later[static_cast<std::size_t>(p)];
                for (int r = place_begin(j); r < place_end(j); ++r) *rows++ = r;
            }
        }
    }
    std::fill(empty_.valuePtr(), empty_.valuePtr() + empty_.nonZeros(), 0.0);
}

void StiffnessPattern::TakeEmptyMatrix(SparseMatrix& lower) {
    lower.swap(empty_);  // Eigen's sparse matrix has no move constructor: a swap, not a copy
}

void StiffnessPattern::Assemble(const Model& model, SparseMatrix& lower) const {
    double* values = lower.valuePtr();
    const int* column_start = lower.outerIndexPtr();
    const int* row_places = lower.innerIndexPtr();
    std::fill(values, values + lower.nonZeros(), 0.0);
    const auto& elements = model.Elements();
    std::vector<int> position(equation_at_place_.size(), 0);  // place -> entry of the current column
    for (std::size_t i = 0; i < node_in_order_.size(); ++i) {
        const std::size_t node = node_in_order_[i];
        for (int c = first_place_in_order_[i]; c < first_place_in_order_[i + 1]; ++c) {
            for (int p = column_start[c]; p < column_start[c + 1]; ++p) position[static_cast<std::size_t>(row_places[p])] = p;
            const int dof = dof_at_place_[static_cast<std::size_t>(c)];
            for (int q = element_start_[node]; q < element_start_[node + 1]; ++q) {
                const Element& element = *elements[static_cast<std::size_t>(node_elements_[static_cast<std::size_t>(q)])];
                const auto nodes = element.Nodes();
                const Eigen::Ref<const Eigen::MatrixXd> k = element.TangentStiffness();
                for (std::size_t b = 0; b < nodes.size(); ++b) {
                    if (nodes[b] != node) continue;
                    const auto column = static_cast<Eigen::Index>(b * kDofsPerNode) + dof;
                    for (std::size_t a = 0; a < nodes.size(); ++a) {
                        const int* row_place = place_of_dof_.data() + nodes[a] * kDofsPerNode;
                        for (int d = 0; d < kDofsPerNode; ++d) {
                            if (row_place[d] < c) continue;  // the upper triangle, or a constrained DOF (-1)
                            values[position[static_cast<std::size_t>(row_place[d])]] +=
                                k(static_cast<Eigen::Index>(a * kDofsPerNode) + d, column);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace fem
