// Separators from breadth-first level structures: the levels seen from the far side of a piece are
// cuts across it (a level touches only the levels next to it), and the one that halves the piece is
// taken, trimmed of the vertices that touch only one half. Small pieces are left to minimum degree.
#include "fem/nested_dissection.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <algorithm>
#include <bit>
#include <cstdint>

namespace fem {

namespace {

// Pieces up to this many vertices are ordered by exact minimum degree.
constexpr std::size_t kLeafSize = 4;
static_assert(kLeafSize <= 64, "a leaf's vertices are bits of one word");

class Dissector {
public:
    Dissector(const std::vector<int>& start, const std::vector<int>& neighbours)
        : start_(start), neighbours_(neighbours), region_(start.size() - 1, -1), level_(start.size() - 1, -1), local_(start.size() - 1, -1), ordered_(start.size() - 1, 0) {}

    Dissection Order() {
        std::vector<int> all(region_.size());
        for (std::size_t v = 0; v < all.size(); ++v) all[v] = static_cast<int>(v);
        OrderPiece(all);
        return {std::move(order_), widest_cut_};
    }

private:
    std::size_t Index(int v) const { return static_cast<std::size_t>(v); }

    template <typename Visit>
    void ForNeighbours(int v, const Visit& visit) const {
        for (int p = start_[Index(v)]; p < start_[Index(v) + 1]; ++p) visit(neighbours_[Index(p)]);
    }

    int MarkRegion(const std::vector<int>& vertices) {
        const int id = next_region_++;
        for (const int v : vertices) region_[Index(v)] = id;
        return id;
    }

    // Breadth-first levels inside the region from the given sources; returns the vertices by level
    // (sources first) and sets `level_starts`.
    std::vector<int> Levels(const std::vector<int>& sources, int region, std::vector<std::size_t>& level_starts) {
        const int stamp = next_region_++;  // the region's vertices reached so far carry this mark
        std::vector<int> reached = sources;
        for (const int s : sources) region_[Index(s)] = stamp;
        level_starts.assign(1, 0);
        std::size_t begin = 0;
        int depth = 0;
        while (begin < reached.size()) {
            const std::size_t end = reached.size();
            level_starts.push_back(end);
            for (std::size_t i = begin; i < end; ++i) {
                level_[Index(reached[i])] = depth;
                ForNeighbours(reached[i], [&](int w) {
                    if (region_[Index(w)] != region) return;
                    region_[Index(w)] = stamp;
                    reached.push_back(w);
                });
            }
            begin = end;
            ++depth;
        }
        for (const int v : reached) region_[Index(v)] = region;
        return reached;
    }

    // Any set of vertices, cut into its connected parts, each ordered on its own.
    void OrderPiece(const std::vector<int>& piece) {
        const int region = MarkRegion(piece);
        std::vector<std::vector<int>> parts;
        std::vector<std::vector<std::size_t>> part_levels;
        for (const int v : piece) {
            if (region_[Index(v)] != region) continue;
            part_levels.emplace_back();
            parts.push_back(Levels({v}, region, part_levels.back()));
            for (const int w : parts.back()) region_[Index(w)] = -1;  // taken
        }
        for (std::size_t p = 0; p < parts.size(); ++p) OrderConnected(parts[p], part_levels[p]);
    }

    // A connected part, given by breadth-first levels from its first vertex.
    void OrderConnected(const std::vector<int>& part, const std::vector<std::size_t>& part_levels) {
        if (part.size() <= kLeafSize) {
            OrderLeaf(part);
            return;
        }
        const int region = MarkRegion(part);
        // A vertex far from the rest (after George and Liu): the least connected one of the last level.
        int root = -1;
        int root_degree = 0;
        for (std::size_t i = part_levels[part_levels.size() - 2]; i < part.size(); ++i) {
            const int v = part[i];
            const int degree = start_[Index(v) + 1] - start_[Index(v)];
            if (root == -1 || degree < root_degree) {
                root = v;
                root_degree = degree;
            }
        }
        std::vector<std::size_t> level_starts;
        std::vector<int> by_level = Levels({root}, region, level_starts);
        // Seen from the whole far level, the levels run straight across the piece.
        const std::vector<int> far(by_level.begin() + static_cast<std::ptrdiff_t>(level_starts[level_starts.size() - 2]), by_level.end());
        by_level = Levels(far, region, level_starts);
        const std::size_t depth = level_starts.size() - 1;
        std::size_t cut = 0;
        while (cut + 1 < depth && level_starts[cut + 1] < part.size() / 2) ++cut;
        if (cut == 0 || cut + 1 >= depth) {
            OrderByMinimumDegree(part);
            return;
        }
        const int cut_level = static_cast<int>(cut);
        std::vector<int> first(by_level.begin(), by_level.begin() + static_cast<std::ptrdiff_t>(level_starts[cut]));
        std::vector<int> second(by_level.begin() + static_cast<std::ptrdiff_t>(level_starts[cut + 1]), by_level.end());
        std::vector<int> separator;
        // A separator vertex that touches only one half joins it: the cut stays a cut.
        for (std::size_t i = level_starts[cut]; i < level_starts[cut + 1]; ++i) {
            const int v = by_level[i];
            bool touches_second = false;
            ForNeighbours(v, [&](int w) { touches_second = touches_second || (region_[Index(w)] == region && level_[Index(w)] > cut_level); });
            if (touches_second) {
                separator.push_back(v);
            } else {
                level_[Index(v)] = cut_level - 1;
                first.push_back(v);
            }
        }
        OrderPiece(first);
        OrderPiece(second);
        for (const int v : separator) Append(v);
        widest_cut_ = std::max(widest_cut_, separator.size());
    }

    // Minimum degree by explicit elimination on the small piece, each vertex's degree counting its
    // neighbours outside it that are not ordered yet (they come later, in separators).
    void OrderLeaf(const std::vector<int>& part) {
        const int region = MarkRegion(part);
        for (std::size_t i = 0; i < part.size(); ++i) local_[Index(part[i])] = static_cast<int>(i);
        std::vector<std::uint64_t> adjacent(part.size(), 0);
        std::vector<int> outside(part.size(), 0);
        for (std::size_t i = 0; i < part.size(); ++i) {
            ForNeighbours(part[i], [&](int w) {
                if (region_[Index(w)] == region) {
                    adjacent[i] |= std::uint64_t{1} << local_[Index(w)];
                } else if (!ordered_[Index(w)]) {
                    ++outside[i];
                }
            });
        }
        std::uint64_t left = part.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << part.size()) - 1;
        while (left != 0) {
            int best = -1;
            int best_degree = 0;
            for (std::size_t i = 0; i < part.size(); ++i) {
                if (!(left >> i & 1)) continue;
                const int degree = std::popcount(adjacent[i] & left) + outside[i];
                if (best == -1 || degree < best_degree) {
                    best = static_cast<int>(i);
                    best_degree = degree;
                }
            }
            const auto b = static_cast<std::size_t>(best);
            left &= ~(std::uint64_t{1} << b);
            const std::uint64_t clique = adjacent[b] & left;
            for (std::size_t i = 0; i < part.size(); ++i) {
                if (clique >> i & 1) adjacent[i] |= clique & ~(std::uint64_t{1} << i);
            }
            Append(part[b]);
        }
    }

    void Append(int v) {
        ordered_[Index(v)] = 1;
        order_.push_back(v);
    }

    void OrderByMinimumDegree(const std::vector<int>& part) {
        const int region = MarkRegion(part);
        for (std::size_t i = 0; i < part.size(); ++i) local_[Index(part[i])] = static_cast<int>(i);
        std::vector<int> start{0};
        std::vector<int> neighbours;
        for (const int v : part) {
            ForNeighbours(v, [&](int w) {
                if (region_[Index(w)] == region) neighbours.push_back(local_[Index(w)]);
            });
            start.push_back(static_cast<int>(neighbours.size()));
        }
        for (const int i : MinimumDegreeOrder(start, neighbours)) Append(part[Index(i)]);
    }

    const std::vector<int>& start_;
    const std::vector<int>& neighbours_;
    std::vector<int> region_;  // which piece a vertex is in now (a fresh number for each piece)
    std::vector<int> level_;
    std::vector<int> local_;  // a vertex's number in the piece being ordered by minimum degree
    std::vector<char> ordered_;  // already in order_
    int next_region_ = 0;
    std::vector<int> order_;
    std::size_t widest_cut_ = 0;
};

}  // namespace

std::vector<int> MinimumDegreeOrder(const std::vector<int>& start, const std::vector<int>& neighbours) {
    const auto size = static_cast<int>(start.size()) - 1;
    std::vector<Eigen::Triplet<double, int>> links;
    links.reserve(start.size() + neighbours.size() / 2);
    for (int v = 0; v < size; ++v) {
        links.emplace_back(v, v, 1.0);
        for (int p = start[static_cast<std::size_t>(v)]; p < start[static_cast<std::size_t>(v) + 1]; ++p) {
            if (neighbours[static_cast<std::size_t>(p)] > v) links.emplace_back(neighbours[static_cast<std::size_t>(p)], v, 1.0);
        }
    }
    Eigen::SparseMatrix<double, Eigen::ColMajor, int> lower(size, size);
    lower.setFromTriplets(links.begin(), links.end());
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order;  // place -> vertex
    Eigen::AMDOrdering<int>()(lower, order);
    return {order.indices().data(), order.indices().data() + size};
}

Dissection NestedDissectionOrder(const std::vector<int>& start, const std::vector<int>& neighbours) {
    return Dissector(start, neighbours).Order();
}

}  // namespace fem
