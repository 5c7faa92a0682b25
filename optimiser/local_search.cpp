// Exact discrete local search: every move is judged by a full solve against the level's limit.
#include "optimiser/local_search.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zorvant::par {

namespace {

constexpr double kUnsolved = std::numeric_limits<double>::infinity();
constexpr std::size_t kPruneChoices = 4;  // winning removals compared before one is taken
constexpr std::size_t kTradeBreadth = 8;  // best single additions and removals combined in pairs

std::size_t At(int i) { return static_cast<std::size_t>(i); }

double Disp(const Evaluation& evaluation) { return evaluation.solved ? evaluation.max_disp : kUnsolved; }

// The element numbers of the up to eight cells around a cell.
template <typename Visit>
void ForNeighbours(int e, Visit visit) {
    const int c = CellColumn(e);
    const int r = CellRow(e);
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            if ((dc == 0 && dr == 0) || c + dc < 1 || c + dc > kGridColumns || r + dr < 1 || r + dr > kGridRows) continue;
            visit(ElementNumber(c + dc, r + dr));
        }
    }
}

std::vector<int> SmallestFirst(const std::vector<std::pair<double, int>>& scored, std::size_t count) {
    std::vector<std::pair<double, int>> sorted = scored;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> cells;
    for (std::size_t i = 0; i < sorted.size() && i < count && sorted[i].first < kUnsolved; ++i) cells.push_back(sorted[i].second);
    return cells;
}

}  // namespace

LocalSearch::LocalSearch(StructureModel& model, std::uint64_t seed, std::function<bool()> keep_going, Report report)
    : model_(model), random_(seed), keep_going_(std::move(keep_going)), report_(std::move(report)) {}

bool LocalSearch::Wins(const Evaluation& evaluation) const {
    return evaluation.solved && evaluation.resting_cells == 0 && evaluation.max_disp <= model_.Level().DispLimit;
}

Evaluation LocalSearch::Eval(const Design& design, StructureModel::Detail detail) {
    ++evaluations_;
    return model_.Evaluate(design, detail);
}

void LocalSearch::Offer(const Candidate& candidate, const std::string& activity) {
    if (!Wins(candidate.evaluation)) return;
    const bool better = !have_best_ || candidate.evaluation.blocks < best_.evaluation.blocks ||
                        (candidate.evaluation.blocks == best_.evaluation.blocks &&
                         candidate.evaluation.max_disp < best_.evaluation.max_disp);
    if (!better) return;
    best_ = candidate;
    have_best_ = true;
    if (report_) report_(best_, activity);
}

std::vector<int> LocalSearch::Blocks(const Design& design) const {
    std::vector<int> blocks;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0) blocks.push_back(e);
    }
    return blocks;
}

std::vector<int> LocalSearch::Additions(const Design& design) const {
    std::vector<std::uint8_t> taken(kCells + 1, 0);
    std::vector<int> cells;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] == 0 && !model_.IsLevelCell(e)) continue;
        ForNeighbours(e, [&](int other) {
            if (taken[At(other)] || design.block[At(other)] != 0 || model_.IsLevelCell(other)) return;
            taken[At(other)] = 1;
            cells.push_back(other);
        });
    }
    return cells;
}

Candidate LocalSearch::DropResting(Candidate current) {
    if (!current.evaluation.solved || current.evaluation.resting_cells == 0) return current;
    const Evaluation detailed = Eval(current.design, StructureModel::Detail::Displacements);
    const GridModel grid = model_.Kinds(current.design);
    for (const int e : Blocks(current.design)) {
        const TElementRec& cell = grid.Elements[At(e)];
        bool moves = false;
        for (const std::int32_t n : {cell.N1, cell.N2, cell.N3, cell.N4}) {
            for (const double u : detailed.displacement[At(n)]) moves = moves || u != 0.0;
        }
        if (!moves) current.design.block[At(e)] = 0;
    }
    current.evaluation = Eval(current.design);
    return current;
}

bool LocalSearch::Repair(Candidate& current) {
    while (!Wins(current.evaluation)) {
        if (!keep_going_()) return false;
        Candidate best;
        double best_disp = kUnsolved;
        for (const int e : Additions(current.design)) {
            Design trial = current.design;
            trial.block[At(e)] = 1;
            const Evaluation evaluation = Eval(trial);
            if (Disp(evaluation) < best_disp) {
                best_disp = Disp(evaluation);
                best = {std::move(trial), evaluation};
            }
        }
        if (best_disp == kUnsolved || (current.evaluation.solved && best_disp >= current.evaluation.max_disp)) return false;
        current = std::move(best);
    }
    return true;
}

bool LocalSearch::Prune(Candidate& current) {
    const Evaluation detailed = Eval(current.design, StructureModel::Detail::Sensitivities);
    if (!detailed.solved || detailed.removal_growth.empty()) return false;
    std::vector<std::pair<double, int>> order;
    for (const int e : Blocks(current.design)) order.emplace_back(detailed.removal_growth[At(e)], e);
    std::sort(order.begin(), order.end());
    std::vector<Candidate> winners;
    for (const auto& [growth, e] : order) {
        if (!keep_going_()) break;
        Design trial = current.design;
        trial.block[At(e)] = 0;
        Candidate candidate{std::move(trial), {}};
        candidate.evaluation = Eval(candidate.design);
        if (candidate.evaluation.solved && candidate.evaluation.resting_cells > 0) candidate = DropResting(candidate);
        if (!Wins(candidate.evaluation)) continue;
        winners.push_back(std::move(candidate));
        if (winners.size() == kPruneChoices) break;
    }
    if (winners.empty()) return false;
    const auto chosen = std::min_element(winners.begin(), winners.end(), [](const Candidate& a, const Candidate& b) {
        return std::pair(a.evaluation.blocks, a.evaluation.max_disp) < std::pair(b.evaluation.blocks, b.evaluation.max_disp);
    });
    current = std::move(*chosen);
    return true;
}

bool LocalSearch::Trade(Candidate& current, bool allow_equal) {
    std::vector<std::pair<double, int>> removals;
    for (const int e : Blocks(current.design)) {
        if (!keep_going_()) return false;
        Design trial = current.design;
        trial.block[At(e)] = 0;
        const Evaluation evaluation = Eval(trial);
        removals.emplace_back(evaluation.resting_cells == 0 ? Disp(evaluation) : kUnsolved, e);
    }
    std::vector<std::pair<double, int>> additions;
    for (const int e : Additions(current.design)) {
        if (!keep_going_()) return false;
        Design trial = current.design;
        trial.block[At(e)] = 1;
        additions.emplace_back(Disp(Eval(trial)), e);
    }
    const std::vector<int> take = SmallestFirst(removals, kTradeBreadth);
    const std::vector<int> give = SmallestFirst(additions, kTradeBreadth);
    Candidate best;
    double best_disp = Disp(current.evaluation);
    bool found = false;
    for (const int add : give) {
        for (const int remove : take) {
            if (!keep_going_()) return false;
            Design trial = current.design;
            trial.block[At(add)] = 1;
            trial.block[At(remove)] = 0;
            const Evaluation evaluation = Eval(trial);
            if (evaluation.resting_cells != 0) continue;
            const double disp = Disp(evaluation);
            if (disp < best_disp || (allow_equal && !found && disp <= best_disp && disp < kUnsolved)) {
                best_disp = disp;
                best = {std::move(trial), evaluation};
                found = true;
            }
        }
    }
    if (!found) return false;
    current = std::move(best);
    return true;
}

Candidate LocalSearch::Threshold(const std::vector<double>& rank) {
    std::vector<std::pair<double, int>> order;
    for (int e = 1; e <= kCells; ++e) {
        if (!model_.IsLevelCell(e)) order.emplace_back(-rank[At(e)], e);
    }
    std::sort(order.begin(), order.end());
    const auto top = [&](std::size_t n) {
        Candidate candidate;
        for (std::size_t i = 0; i < n; ++i) candidate.design.block[At(order[i].second)] = 1;
        candidate.evaluation = Eval(candidate.design);
        return DropResting(candidate);
    };
    std::size_t low = 0;
    std::size_t high = order.size();
    while (high - low > 1 && keep_going_()) {
        const std::size_t mid = (low + high) / 2;
        if (Wins(top(mid).evaluation)) {
            high = mid;
        } else {
            low = mid;
        }
    }
    Candidate result = top(high);
    Offer(result, "threshold");
    return result;
}

Candidate LocalSearch::Improve(const Design& start) {
    Candidate current{start, Eval(start)};
    current = DropResting(current);
    if (!Wins(current.evaluation) && !Repair(current)) return have_best_ ? best_ : current;
    Offer(current, "repair");
    while (keep_going_()) {
        while (keep_going_() && Prune(current)) Offer(current, "pruning");
        // A local minimum of removals: trade blocks to lower MaxDisp until one more can go.
        Candidate trial = current;
        bool pruned = false;
        for (int trades = 0; trades < 40 && keep_going_() && Trade(trial, false); ++trades) {
            if (Prune(trial)) {
                pruned = true;
                break;
            }
        }
        if (pruned) {
            current = trial;
            Offer(current, "trading");
            continue;
        }
        // One block fewer, losing, then trades to win again.
        Candidate lower = trial;
        const Evaluation detailed = Eval(lower.design, StructureModel::Detail::Sensitivities);
        if (!detailed.solved) break;
        std::vector<std::pair<double, int>> removals;
        for (const int e : Blocks(lower.design)) {
            Design without = lower.design;
            without.block[At(e)] = 0;
            const Evaluation evaluation = Eval(without);
            removals.emplace_back(evaluation.resting_cells == 0 ? Disp(evaluation) : kUnsolved, e);
        }
        const std::vector<int> first = SmallestFirst(removals, 1);
        if (first.empty()) break;
        lower.design.block[At(first.front())] = 0;
        lower.evaluation = Eval(lower.design);
        bool won = false;
        for (int trades = 0; trades < 60 && keep_going_() && Trade(lower, false); ++trades) {
            if (Wins(lower.evaluation)) {
                won = true;
                break;
            }
        }
        if (!won) break;
        current = lower;
        Offer(current, "one block fewer");
    }
    return have_best_ ? best_ : current;
}

}  // namespace zorvant::par
