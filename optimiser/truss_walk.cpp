// Each design the walk takes is analysed once in detail, so that the next trials reuse its node
// order (as in the walk over cells).
#include "optimiser/truss_walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "optimiser/index.h"

namespace zorvant::par {

namespace {

// The longest member a move adds, in cells, and how far a new joint lies from the middle of the
// member it splits, in rows and columns.
constexpr int kLongestMember = 25;
constexpr int kSplitOffset = 3;

// The shares, in per cent, of the kinds of move; the rest join a joint's two members into one.
constexpr int kJointMovedShare = 40;
// Drawn against a number from 0 to 99, the five shares sum to 90, so the last 10 numbers, 90 to
// 99, fall to the join.
constexpr int kStepsShare = 10;
constexpr int kMemberOutShare = 10;
constexpr int kMemberInShare = 15;
constexpr int kSplitShare = 15;

}  // namespace

TrussWalk::TrussWalk(StructureModel& model, const TrussWalkSettings& settings, std::uint64_t seed)
    : model_(model), settings_(settings), random_(seed) {
    // Group numbers start at 1 and 0 marks a cell outside the level's own; node numbers start at
    // 0, hence the - 1 wherever a group becomes an index.
    const std::vector<int> group = LevelGroups([&model](int e) { return model.IsLevelCell(e); });
    for (int e = 1; e <= kCells; ++e) {
        if (group[At(e)] == 0) continue;
        if (At(group[At(e)]) > group_cells_.size()) group_cells_.resize(At(group[At(e)]));
        // Cells arrive in ascending number, an order that Place's middle cell and EndCell's ties
        // depend on.
        group_cells_[At(group[At(e)] - 1)].push_back(e);
    }
    group_is_load_.assign(group_cells_.size(), false);
    const LevelState& level = model.Level();
    // One loaded cell makes its whole group a load; Star takes each remaining group for a support.
    for (int i = 1; i <= level.NL; ++i) group_is_load_[At(group[At(level.LOAD[At(i)])] - 1)] = true;
}

// Uses group nodes only, with no free joints: one load and two supports give two members. Joints
// come later, from Move's splits.
Truss TrussWalk::Star() const {
    Truss star;
    for (int load = 0; load < Groups(); ++load) {
        for (int support = 0; support < Groups(); ++support) {
            if (group_is_load_[At(load)] && !group_is_load_[At(support)]) star.members.push_back({load, support, Steps::Even});
        }
    }
    return star;
}

int TrussWalk::Place(const Truss& truss, int node) const {
    if (node >= Groups()) return truss.joints[At(node - Groups())];
    const std::vector<int>& cells = group_cells_[At(node)];
    // With 4 or 5 cells this is index 2. It is the middle by cell number, used to measure
    // distances, not where a member is painted from.
    return cells[cells.size() / 2];
}

// A free joint is its own end. For a group, distance is taken to the other node's Place, so when
// both ends are groups each looks towards the other's middle cell and neither choice depends on
// the other. On a tie the lower cell number stays, as the comparison is strict.
int TrussWalk::EndCell(const Truss& truss, int node, int other) const {
    if (node >= Groups()) return truss.joints[At(node - Groups())];
    const int towards = Place(truss, other);
    int nearest = 0;
    for (const int cell : group_cells_[At(node)]) {
        if (nearest == 0 || ChainDistance(cell, towards) < ChainDistance(nearest, towards)) nearest = cell;
    }
    return nearest;
}

Design TrussWalk::Painted(const Truss& truss) const {
    Design design;
    const auto paint = [&](int e) {
        // Level cells are in the layout already and must not be counted as blocks, so a chain may
        // cross them without cost.
        if (!model_.IsLevelCell(e)) design.block[At(e)] = 1;
    };
    for (const Truss::Member& member : truss.members) {
        const int from = EndCell(truss, member.from, member.to);
        const int to = EndCell(truss, member.to, member.from);
        paint(from);
        paint(to);
        for (const int e : ChainBetween(from, to, member.steps)) paint(e);
    }
    return design;
}

double TrussWalk::Energy(const Evaluation& evaluation) const {
    return WalkCost(evaluation, model_.Level().DispLimit, settings_.overrun_cost);
}

// Called after each change to the member list. Move relies on the result: no member from a node to
// itself, and at most one between two nodes, so a joint of two members has two different
// neighbours.
void TrussWalk::Tidy(Truss& truss) const {
    for (Truss::Member& member : truss.members) {
        if (member.from > member.to) std::swap(member.from, member.to);
    }
    const auto ends = [](const Truss::Member& member) { return std::pair(member.from, member.to); };
    // The sort brings members with the same ends together for unique, and being stable it keeps
    // the older one: a newly added duplicate is dropped and the existing steps stay.
    std::stable_sort(truss.members.begin(), truss.members.end(),
                     [&](const Truss::Member& a, const Truss::Member& b) { return ends(a) < ends(b); });
    truss.members.erase(std::unique(truss.members.begin(), truss.members.end(),
                                    [&](const Truss::Member& a, const Truss::Member& b) { return ends(a) == ends(b); }),
                        truss.members.end());
    std::erase_if(truss.members, [](const Truss::Member& member) { return member.from == member.to; });
    // Dropping a joint takes its member away and may leave the neighbour with one, so passes
    // repeat until no joint goes. In a chain support, A, B with B a loose end, the first pass
    // drops B and the second drops A.
    while (true) {
        const int nodes = Groups() + static_cast<int>(truss.joints.size());
        std::vector<int> degree(At(nodes), 0);
        for (const Truss::Member& member : truss.members) {
            ++degree[At(member.from)];
            ++degree[At(member.to)];
        }
        // Each node's number once the joints that carry nothing have gone (-1: it goes).
        std::vector<int> renumbered(At(nodes), -1);
        std::vector<int> kept;
        for (int node = 0; node < nodes; ++node) {
            if (node < Groups()) {
                // Groups keep their number even without members, since group_cells_ is indexed by
                // it.
                renumbered[At(node)] = node;
            } else if (degree[At(node)] >= 2) {
                renumbered[At(node)] = Groups() + static_cast<int>(kept.size());
                kept.push_back(truss.joints[At(node - Groups())]);
            }
        }
        if (kept.size() == truss.joints.size()) return;
        truss.joints = std::move(kept);
        std::erase_if(truss.members, [&](const Truss::Member& member) {
            return renumbered[At(member.from)] < 0 || renumbered[At(member.to)] < 0;
        });
        for (Truss::Member& member : truss.members) {
            // Kept joints stay in their order, so from < to and the sorted, duplicate-free list
            // survive the renumbering.
            member.from = renumbered[At(member.from)];
            member.to = renumbered[At(member.to)];
        }
    }
}

// Works on the caller's trial copy, which Run throws away on false.
bool TrussWalk::Move(Truss& truss) {
    // n must be at least 1, as n - 1 would wrap round at 0; each caller rules out an empty list
    // first.
    const auto pick = [this](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); };
    const int nodes = Groups() + static_cast<int>(truss.joints.size());
    const int kind = std::uniform_int_distribution<int>(0, 99)(random_);
    // The threshold grows by each share in turn, to 40, 50, 60, 75 and 90: a kind of 47 fails the
    // first test and changes a member's steps. The tests must therefore stay in this order.
    int threshold = kJointMovedShare;
    if (kind < threshold) {  // a joint moved by a cell
        if (truss.joints.empty()) return false;
        int& joint = truss.joints[pick(truss.joints.size())];
        const std::array<int, 2>& direction = kJointDirections[pick(kJointDirections.size())];
        const int c = CellColumn(joint) + direction[0];
        const int r = CellRow(joint) + direction[1];
        // The grid limits are tested before ElementNumber is used, and a joint may not land on a
        // support or load, which has a node of its own.
        if (c < 1 || c > kGridColumns || r < 1 || r > kGridRows || model_.IsLevelCell(ElementNumber(c, r))) return false;
        joint = ElementNumber(c, r);
        return true;
    }
    if (truss.members.empty()) return false;
    if (kind < (threshold += kStepsShare)) {
        truss.members[pick(truss.members.size())].steps = RandomSteps(random_);
        return true;
    }
    if (kind < (threshold += kMemberOutShare)) {
        truss.members.erase(truss.members.begin() + static_cast<std::ptrdiff_t>(pick(truss.members.size())));
        Tidy(truss);
        return true;
    }
    if (kind < (threshold += kMemberInShare)) {
        const int from = static_cast<int>(pick(At(nodes)));
        const int to = static_cast<int>(pick(At(nodes)));
        if (from == to || ChainDistance(Place(truss, from), Place(truss, to)).first > kLongestMember) return false;
        truss.members.push_back({from, to, RandomSteps(random_)});
        Tidy(truss);
        return true;
    }
    if (kind < (threshold += kSplitShare)) {  // a new joint near the middle, half the time linked to a third node
        const std::size_t split = pick(truss.members.size());
        // A copy, because the erase and push_back below would invalidate a reference into the
        // vector.
        const Truss::Member member = truss.members[split];
        const int from = EndCell(truss, member.from, member.to);
        const int to = EndCell(truss, member.to, member.from);
        std::uniform_int_distribution<int> offset(-kSplitOffset, kSplitOffset);
        // Columns 10 and 15 give 12, moved by -3 to 3 into 9 to 15, then held inside the grid.
        const int c = std::clamp((CellColumn(from) + CellColumn(to)) / 2 + offset(random_), 1, kGridColumns);
        const int r = std::clamp((CellRow(from) + CellRow(to)) / 2 + offset(random_), 1, kGridRows);
        const int joint = ElementNumber(c, r);
        if (model_.IsLevelCell(joint)) return false;
        // The joint is appended, so its number is the old node count; it must be in the list
        // before Place is asked about it below.
        const int node = nodes;
        truss.joints.push_back(joint);
        truss.members.erase(truss.members.begin() + static_cast<std::ptrdiff_t>(split));
        truss.members.push_back({member.from, node, member.steps});
        truss.members.push_back({node, member.to, member.steps});
        if (std::bernoulli_distribution(0.5)(random_)) {
            // The draw includes the new joint and both old ends. Tidy removes a link to itself,
            // and one that doubles a half just added, keeping the half.
            const int third = static_cast<int>(pick(At(nodes + 1)));
            if (ChainDistance(Place(truss, third), joint).first <= kLongestMember) truss.members.push_back({node, third, RandomSteps(random_)});
        }
        Tidy(truss);
        return true;
    }
    // A joint of two members goes; one straight member links their other ends.
    std::vector<int> degree(At(nodes), 0);
    for (const Truss::Member& member : truss.members) {
        ++degree[At(member.from)];
        ++degree[At(member.to)];
    }
    std::vector<int> twos;
    for (int node = Groups(); node < nodes; ++node) {
        if (degree[At(node)] == 2) twos.push_back(node);
    }
    if (twos.empty()) return false;
    const int node = twos[pick(twos.size())];
    std::vector<int> ends;
    for (const Truss::Member& member : truss.members) {
        if (member.from == node) ends.push_back(member.to);
        if (member.to == node) ends.push_back(member.from);
    }
    std::erase_if(truss.members, [node](const Truss::Member& member) { return member.from == node || member.to == node; });
    // The joint now has no members, so Tidy drops it and renumbers those after it. If the two ends
    // were already linked, the older member stays.
    truss.members.push_back({ends[0], ends[1], RandomSteps(random_)});
    Tidy(truss);
    return true;
}

Candidate TrussWalk::Run(const std::function<double()>& share, const std::function<bool()>& keep_going,
                         const LocalSearch::Report& report) {
    Truss current = Star();
    Tidy(current);
    Candidate now{Painted(current), {}};
    now.evaluation = model_.Evaluate(now.design, StructureModel::Detail::Displacements);
    ++evaluations_;
    double energy = Energy(now.evaluation);
    const double limit = model_.Level().DispLimit;
    bool won = WinsWithin(now.evaluation, limit);
    Candidate best = now;
    double lowest = energy;
    Candidate cheapest = now;
    // The logarithm of the whole fall, scaled by the time share: from 4.0 to 0.3, half-way gives
    // 4.0 * sqrt(0.075), about 1.1 blocks.
    const double fall = std::log(settings_.last_temperature / settings_.first_temperature);
    while (keep_going()) {
        Truss trial = current;
        if (!Move(trial)) continue;
        Design design = Painted(trial);
        if (design == now.design) {
            // The same cells: a move that only adds to the truss would let it grow without cost.
            if (trial.members.size() <= current.members.size() && trial.joints.size() <= current.joints.size()) current = std::move(trial);
            continue;
        }
        ++moves_;
        const double temperature = settings_.first_temperature * std::exp(fall * std::clamp(share(), 0.0, 1.0));
        // The bound is drawn before the solve, so that a design whose block count alone reaches it
        // can be refused unsolved. This rests on the cost never being below the block count. The
        // same bound then decides after the solve.
        const double bound = AcceptanceBound(energy, temperature, random_);
        if (const int blocks = design.Count(); blocks > energy && blocks >= bound) continue;
        const Evaluation evaluation = model_.Evaluate(design);
        ++evaluations_;
        const double trial_energy = Energy(evaluation);
        if (!Accepted(trial_energy, energy, bound)) continue;
        current = std::move(trial);
        now = {std::move(design), evaluation};
        energy = trial_energy;
        // Only the effect on the model is wanted, so the result is dropped; an accepted move thus
        // counts two evaluations.
        model_.Evaluate(now.design, StructureModel::Detail::Displacements);
        ++evaluations_;
        if (energy < lowest) {
            lowest = energy;
            cheapest = now;
        }
        // Until something has won, best is just the star, so the first winner replaces it without
        // a comparison. Energy plays no part here, unlike for cheapest.
        if (WinsWithin(now.evaluation, limit) && (!won || Better(now.evaluation, best.evaluation))) {
            best = now;
            won = true;
            if (report) report(best, "truss walk");
        }
    }
    return won ? best : cheapest;
}

}  // namespace zorvant::par
