// Exact discrete local search: every move is judged by a full solve against the level's limit.
#include "optimiser/local_search.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "optimiser/index.h"
#include "optimiser/joint_moves.h"
#include "optimiser/thinning.h"

namespace zorvant::par {

namespace {

constexpr double kUnsolved = std::numeric_limits<double>::infinity();
constexpr std::size_t kPruneChoices = 4;  // winning removals compared before one is taken
constexpr std::size_t kTradeBreadth = 8;  // best single additions and removals combined in pairs
constexpr std::size_t kExactTrials = 24;  // single moves judged exactly, best estimates first
constexpr std::size_t kRandomTrials = 8;  // further additions judged exactly, picked at random
constexpr double kPruneReach = 1.05;       // removals whose estimate passes this share of the limit are not tried
constexpr long kThinRepairBudget = 4000;   // exact solves that may repair a thinned threshold (about 100 blocks)
constexpr double kThinSaving = 0.9;        // a thinned threshold is kept at this share of the blocks or fewer

// Infinity makes an unsolved design lose every comparison with a solved one, with no separate test
// in the callers.
double Disp(const Evaluation& evaluation) {
    if (!evaluation.solved) return kUnsolved;
    return evaluation.max_disp;
}

// Equal scores are ordered by element number, which keeps the choice repeatable. Infinite scores
// sort last and end the list, so fewer than `count` cells may come back.
std::vector<int> SmallestFirst(const std::vector<std::pair<double, int>>& scored, std::size_t count) {
    std::vector<std::pair<double, int>> sorted = scored;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> cells;
    for (std::size_t i = 0; i < sorted.size() && i < count && sorted[i].first < kUnsolved; ++i) cells.push_back(sorted[i].second);
    return cells;
}

}  // namespace

// `keep_going` is called without a test and must hold a function, while `report` may be empty.
LocalSearch::LocalSearch(StructureModel& model, std::uint64_t seed, std::function<bool()> keep_going, Report report)
    : model_(model), random_(seed), keep_going_(std::move(keep_going)), report_(std::move(report)) {}

// Asked between solves, not inside them, so a search can overrun its budget by the solves already
// under way. Loops that stop here must not treat a half-filled list of trials as complete.
bool LocalSearch::Going() const { return evaluations_ < budget_ && keep_going_(); }

bool LocalSearch::Wins(const Evaluation& evaluation) const { return WinsWithin(evaluation, model_.Level().DispLimit); }

// The searches go through here for their solves, so that `evaluations_` counts them against the
// budget.
Evaluation LocalSearch::Eval(const Design& design, StructureModel::Detail detail) {
    ++evaluations_;
    return model_.Evaluate(design, detail);
}

// Losing candidates may be offered and are simply dropped, so callers need not test first. The
// best is stored before the report is made.
void LocalSearch::Offer(const Candidate& candidate, const std::string& activity) {
    if (!Wins(candidate.evaluation)) return;
    if (have_best_ && !Better(candidate.evaluation, best_.evaluation)) return;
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

// Collects the empty cells beside a block or a level cell, each once. Because level cells count,
// an empty design can still grow from its supports and loads.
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

// Removes the blocks whose four nodes do not move at all and solves the smaller design again, so
// that the evaluation matches the design. A design that needs this costs two more solves, and
// others return at once.
Candidate LocalSearch::DropResting(Candidate current) {
    if (!current.evaluation.solved || current.evaluation.resting_cells == 0) return current;
    const Evaluation detailed = Eval(current.design, StructureModel::Detail::Displacements);
    const GridModel grid = model_.Kinds(current.design);
    for (const int e : Blocks(current.design)) {
        const TElementRec& cell = grid.Elements[At(e)];
        bool moves = false;
        for (const std::int32_t n : {cell.N1, cell.N2, cell.N3, cell.N4}) {
            // The comparison with zero is exact, so a block with the slightest movement stays.
            for (const double u : detailed.displacement[At(n)]) moves = moves || u != 0.0;
        }
        if (!moves) current.design.block[At(e)] = 0;
    }
    current.evaluation = Eval(current.design);
    return current;
}

// Adds one block per round, the one whose exact solve gives the lowest MaxDisp, until the design
// wins. On failure `current` keeps the blocks added in earlier rounds, so a caller that needs the
// start must hold a copy.
bool LocalSearch::Repair(Candidate& current) {
    while (!Wins(current.evaluation)) {
        if (!Going()) return false;
        Candidate best;
        double best_disp = kUnsolved;
        // An unsolved design has no sensitivities to rank by, so in that case the whole list is
        // tried.
        std::vector<int> cells = Additions(current.design);
        if (current.evaluation.solved) {
            // Over the limit: the additions with the best first-order gains, and a few at random.
            const Evaluation detailed = Eval(current.design, StructureModel::Detail::Sensitivities);
            std::vector<std::pair<double, int>> gains;
            gains.reserve(cells.size());
            // The sign is turned so that the largest expected gain sorts first.
            for (const int e : cells) gains.emplace_back(-detailed.removal_growth[At(e)], e);
            std::sort(gains.begin(), gains.end());
            // The best 24 keep their places and the rest are shuffled, so the 8 that follow are a
            // random sample of the others.
            if (gains.size() > kExactTrials) std::shuffle(gains.begin() + kExactTrials, gains.end(), random_);
            cells.clear();
            for (std::size_t i = 0; i < gains.size() && i < kExactTrials + kRandomTrials; ++i) cells.push_back(gains[i].second);
        }
        for (const int e : cells) {
            if (!Going()) return false;
            Design trial = current.design;
            trial.block[At(e)] = 1;
            const Evaluation evaluation = Eval(trial);
            if (Disp(evaluation) < best_disp) {
                best_disp = Disp(evaluation);
                best = {std::move(trial), evaluation};
            }
        }
        // A solved design must improve in each round, which rules out endless additions that do
        // not help. An unsolved one may take any addition that makes it solvable.
        if (best_disp == kUnsolved || (current.evaluation.solved && best_disp >= current.evaluation.max_disp)) return false;
        current = std::move(best);
    }
    return true;
}

// Takes out one block, plus any left resting by that, and keeps `current` winning. Returns false
// with `current` untouched when no removal tried wins.
bool LocalSearch::Prune(Candidate& current) {
    const Evaluation detailed = Eval(current.design, StructureModel::Detail::Sensitivities);
    if (!detailed.solved || detailed.removal_growth.empty()) return false;
    std::vector<std::pair<double, int>> order;
    for (const int e : Blocks(current.design)) order.emplace_back(detailed.removal_growth[At(e)], e);
    // The least useful blocks come first, which is what allows the loop to stop at the first
    // estimate that is too large.
    std::sort(order.begin(), order.end());
    std::vector<Candidate> winners;
    // With a limit of 10 the loop ends once the estimate passes 10.5. From a MaxDisp of 9 that
    // means growths above 1.5 are not tried.
    for (const auto& [growth, e] : order) {
        // Running out of budget ends the trials, but a winner found before that is still used.
        if (!Going()) break;
        // Taking a block out grows MaxDisp by at least about its first-order estimate, so once that
        // estimate alone passes the limit (with a margin for what it misses) no later one wins.
        if (detailed.max_disp + growth > kPruneReach * model_.Level().DispLimit) break;
        Design trial = current.design;
        trial.block[At(e)] = 0;
        Candidate candidate{std::move(trial), {}};
        candidate.evaluation = Eval(candidate.design);
        // One removal can leave other blocks unloaded. Dropping them too may save several blocks
        // at the price of one.
        if (candidate.evaluation.solved && candidate.evaluation.resting_cells > 0) candidate = DropResting(candidate);
        if (!Wins(candidate.evaluation)) continue;
        winners.push_back(std::move(candidate));
        if (winners.size() == kPruneChoices) break;
    }
    if (winners.empty()) return false;
    // Fewer blocks come first and the lower MaxDisp decides between equals, so a removal that
    // freed resting blocks is preferred.
    const auto chosen = std::min_element(winners.begin(), winners.end(), [](const Candidate& a, const Candidate& b) {
        return std::pair(a.evaluation.blocks, a.evaluation.max_disp) < std::pair(b.evaluation.blocks, b.evaluation.max_disp);
    });
    current = std::move(*chosen);
    return true;
}

// Takes the `batch` least useful blocks out together and accepts all or nothing. The estimates are
// for single removals and miss how the blocks act on one another, so the full solve of the result
// decides.
bool LocalSearch::PruneBatch(Candidate& current, int batch) {
    const Evaluation detailed = Eval(current.design, StructureModel::Detail::Sensitivities);
    if (!detailed.solved || detailed.removal_growth.empty()) return false;
    std::vector<std::pair<double, int>> order;
    for (const int e : Blocks(current.design)) order.emplace_back(detailed.removal_growth[At(e)], e);
    std::sort(order.begin(), order.end());
    Candidate trial = current;
    for (std::size_t i = 0; i < order.size() && i < static_cast<std::size_t>(batch); ++i) {
        trial.design.block[At(order[i].second)] = 0;
    }
    trial.evaluation = Eval(trial.design);
    trial = DropResting(trial);
    if (!Wins(trial.evaluation)) return false;
    current = std::move(trial);
    return true;
}

// Solves the design with each cell set to `value`, one at a time. The list is cut short when the
// budget ends, so callers check Going() before they rely on it.
std::vector<std::pair<double, int>> LocalSearch::SingleChanges(const Design& design, const std::vector<int>& cells,
                                                               std::uint8_t value) {
    std::vector<std::pair<double, int>> changes;
    for (const int e : cells) {
        if (!Going()) break;
        Design trial = design;
        trial.block[At(e)] = value;
        const Evaluation evaluation = Eval(trial);
        // A removal that leaves resting cells is scored as unsolved, so that SmallestFirst does
        // not pass it on.
        changes.emplace_back(value == 0 && evaluation.resting_cells != 0 ? kUnsolved : Disp(evaluation), e);
    }
    return changes;
}

// `detailed` must be the sensitivity analysis of `current`. The estimates choose at most 24
// blocks, and the scores returned for them come from exact solves.
std::vector<std::pair<double, int>> LocalSearch::ExactRemovals(const Candidate& current, const Evaluation& detailed) {
    std::vector<std::pair<double, int>> order;
    for (const int e : Blocks(current.design)) order.emplace_back(detailed.removal_growth[At(e)], e);
    std::sort(order.begin(), order.end());
    std::vector<int> least_useful;
    least_useful.reserve(std::min(order.size(), kExactTrials));
    for (std::size_t i = 0; i < order.size() && i < kExactTrials; ++i) least_useful.push_back(order[i].second);
    return SingleChanges(current.design, least_useful, 0);
}

// Swaps one block for one empty cell, so the block count stays and MaxDisp goes down. The result
// need not win, which lets callers bring a losing design step by step back under the limit.
// `current` changes only on success.
bool LocalSearch::Trade(Candidate& current, bool allow_equal) {
    const Evaluation detailed = Eval(current.design, StructureModel::Detail::Sensitivities);
    if (!detailed.solved || detailed.removal_growth.empty()) return false;
    const std::vector<std::pair<double, int>> removals = ExactRemovals(current, detailed);
    // Additions by their first-order gain, and a few others at random for what the estimate misses.
    std::vector<std::pair<double, int>> gains;
    for (const int e : Additions(current.design)) gains.emplace_back(-detailed.removal_growth[At(e)], e);
    std::sort(gains.begin(), gains.end());
    if (gains.size() > kExactTrials) {
        std::shuffle(gains.begin() + kExactTrials, gains.end(), random_);
        gains.resize(kExactTrials + kRandomTrials < gains.size() ? kExactTrials + kRandomTrials : gains.size());
    }
    std::vector<int> candidates;
    candidates.reserve(gains.size());
    for (const auto& [gain, e] : gains) candidates.push_back(e);
    const std::vector<std::pair<double, int>> additions = SingleChanges(current.design, candidates, 1);
    // Incomplete lists would favour the cells that happened to be solved first, so nothing is
    // chosen from them.
    if (!Going()) return false;
    const std::vector<int> take = SmallestFirst(removals, kTradeBreadth);
    const std::vector<int> give = SmallestFirst(additions, kTradeBreadth);
    Candidate best;
    // Starting from the present MaxDisp means a swap has to beat the current design and not just
    // the other swaps.
    double best_disp = Disp(current.evaluation);
    bool found = false;
    // Pairs of the best single additions and removals, and each of those blocks moved one cell.
    std::vector<std::pair<int, int>> pairs;
    // At most 8 x 8 = 64 pairs come from here. The moves to a neighbouring cell are added below
    // because that cell may not be among the best additions.
    for (const int add : give) {
        for (const int remove : take) pairs.emplace_back(add, remove);
    }
    for (const int remove : take) {
        ForNeighbours(remove, [&](int next) {
            if (current.design.block[At(next)] == 0 && !model_.IsLevelCell(next)) pairs.emplace_back(next, remove);
        });
    }
    for (const auto& [add, remove] : pairs) {
        if (!Going()) return false;
        Design trial = current.design;
        trial.block[At(add)] = 1;
        trial.block[At(remove)] = 0;
        if (trial == current.design) continue;
        const Evaluation evaluation = Eval(trial);
        if (evaluation.resting_cells != 0) continue;
        const double disp = Disp(evaluation);
        // With `allow_equal`, a swap of equal MaxDisp is taken only while nothing else has been
        // found, and any lower one replaces it.
        if (disp < best_disp || (allow_equal && !found && disp <= best_disp && disp < kUnsolved)) {
            best_disp = disp;
            best = {std::move(trial), evaluation};
            found = true;
        }
    }
    if (!found) return false;
    current = std::move(best);
    return true;
}

// Tries four kinds of change in turn and goes on to the next kind when the one before found
// nothing. An accepted change has fewer blocks, or as many with a lower MaxDisp, so the loop
// cannot return to an earlier design.
Candidate LocalSearch::Polish(const Candidate& start) {
    constexpr std::size_t kBreadth = 16;
    constexpr std::size_t kPairBreadth = 12;
    constexpr std::size_t kFillBreadth = 6;
    Candidate current = start;
    Offer(current, "polishing");
    // Keeps the best winning trial of the round. It compares trials with one another and not with
    // `current`, so stages that may not improve on `current` test that afterwards.
    const auto judge = [&](Design trial, Candidate& best, bool& found) {
        if (trial == current.design) return;
        Evaluation evaluation = Eval(trial);
        if (!Wins(evaluation)) return;
        const auto key = std::pair(evaluation.blocks, evaluation.max_disp);
        if (!found || key < std::pair(best.evaluation.blocks, best.evaluation.max_disp)) {
            best = {std::move(trial), std::move(evaluation)};
            found = true;
        }
    };
    while (Going()) {
        // A detailed analysis renumbers the model for this design, so that the many designs one
        // cell away from it are factorised in an order that suits them.
        Eval(current.design, StructureModel::Detail::Sensitivities);
        // Every block is solved here, not just the 24 that look least useful, so a round costs at
        // least one solve for each block.
        const std::vector<std::pair<double, int>> removals = SingleChanges(current.design, Blocks(current.design), 0);
        if (!Going()) return current;
        const std::vector<std::pair<double, int>> additions = SingleChanges(current.design, Additions(current.design), 1);
        if (!Going()) return current;
        const std::vector<int> take = SmallestFirst(removals, kBreadth);
        const std::vector<int> give = SmallestFirst(additions, kBreadth);
        Candidate best;
        bool found = false;
        for (const int r : take) {  // a single removal that wins
            Design trial = current.design;
            trial.block[At(r)] = 0;
            judge(std::move(trial), best, found);
        }
        // Two blocks for one: the count drops by one.
        for (std::size_t i = 0; !found && i < take.size() && i < kPairBreadth && Going(); ++i) {
            // Twelve blocks make at most 66 pairs, and with 6 additions that is up to 396 solves.
            // The outer loop stops once a pass has found a winner, after comparing all of that
            // pass.
            for (std::size_t j = i + 1; j < take.size() && j < kPairBreadth; ++j) {
                for (std::size_t k = 0; k < give.size() && k < kFillBreadth; ++k) {
                    Design trial = current.design;
                    trial.block[At(take[i])] = 0;
                    trial.block[At(take[j])] = 0;
                    trial.block[At(give[k])] = 1;
                    judge(std::move(trial), best, found);
                }
            }
        }
        if (!found) {  // the same count with a lower MaxDisp: pairs and moves
            for (const int add : give) {
                for (const int remove : take) {
                    if (!Going()) break;
                    Design trial = current.design;
                    trial.block[At(add)] = 1;
                    trial.block[At(remove)] = 0;
                    judge(std::move(trial), best, found);
                }
            }
            for (const int remove : take) {
                ForNeighbours(remove, [&](int next) {
                    if (current.design.block[At(next)] != 0 || model_.IsLevelCell(next) || !Going()) return;
                    Design trial = current.design;
                    trial.block[At(next)] = 1;
                    trial.block[At(remove)] = 0;
                    judge(std::move(trial), best, found);
                });
            }
            // The count is unchanged in this stage, so a winner that does not lower MaxDisp is no
            // progress and would let the loop go round in circles.
            if (found && best.evaluation.max_disp >= current.evaluation.max_disp) found = false;
        }
        if (!found) {  // the geometry: each joint moved by a cell, its members following it
            const IsLevelCell is_level_cell = [this](int e) { return model_.IsLevelCell(e); };
            for (const int joint : Joints(current.design, is_level_cell)) {
                for (int dc = -1; dc <= 1 && Going(); ++dc) {
                    for (int dr = -1; dr <= 1; ++dr) {
                        if (dc == 0 && dr == 0) continue;
                        // Eight directions and three step styles give up to 24 trials for one
                        // joint.
                        for (const Steps steps : kAllSteps) {
                            std::optional<Design> trial = MovedJoint(current.design, joint, dc, dr, is_level_cell, steps);
                            if (trial) judge(std::move(*trial), best, found);
                        }
                    }
                }
            }
            // Moving a joint can lengthen or shorten its members, so the block count has to be
            // compared as well as MaxDisp.
            if (found && std::pair(best.evaluation.blocks, best.evaluation.max_disp) >=
                             std::pair(current.evaluation.blocks, current.evaluation.max_disp)) {
                found = false;
            }
        }
        if (!found) break;
        current = std::move(best);
        Offer(current, "polishing");
    }
    return current;
}

// Finds by bisection how many of the highest-ranked cells are needed to win, then tries a thinned
// form of that layout. `rank` is read by element number and needs an entry for each number up to
// kCells. Level cells are left out of the order.
Candidate LocalSearch::Threshold(const std::vector<double>& rank) {
    std::vector<std::pair<double, int>> order;
    for (int e = 1; e <= kCells; ++e) {
        if (!model_.IsLevelCell(e)) order.emplace_back(-rank[At(e)], e);
    }
    std::sort(order.begin(), order.end());
    // Resting blocks are dropped before the design is judged, so a design built from n cells can
    // end with fewer than n blocks.
    const auto top = [&](std::size_t n) {
        Candidate candidate;
        for (std::size_t i = 0; i < n; ++i) candidate.design.block[At(order[i].second)] = 1;
        candidate.evaluation = Eval(candidate.design);
        return DropResting(candidate);
    };
    std::size_t low = 0;
    std::size_t high = order.size();
    // `low` stands for a losing count and `high` for a winning one, although the full board is
    // assumed to win and not tested. With 100 cells the first test is at 50, and the next at 25 if
    // that wins or at 75 if it loses. If winning does not grow steadily with the count, the result
    // is a crossing point and perhaps not the smallest count.
    while (high - low > 1 && Going()) {
        const std::size_t mid = (low + high) / 2;
        if (Wins(top(mid).evaluation)) {
            high = mid;
        } else {
            low = mid;
        }
    }
    // Built again because the trials were not kept. It may still lose when the bisection was cut
    // short or even the full board loses, and Offer then ignores it.
    Candidate result = top(high);
    Offer(result, "threshold");
    // The members of a threshold are as thick as the filter makes them; thinned to their centre
    // lines and repaired block by block, the layout often wins with a third fewer blocks, closer
    // to the chains of single cells that the best structures are made of.
    if (Going()) {
        const long budget = budget_;
        // Going() reads this lowered budget, so Repair stops after about 4000 more solves without
        // a limit of its own. The minimum keeps a tighter budget in force, and the old value is
        // put back below.
        budget_ = std::min(budget_, evaluations_ + kThinRepairBudget);
        Candidate thin{Thinned(result.design, [this](int e) { return model_.IsLevelCell(e); }), {}};
        thin.evaluation = Eval(thin.design);
        thin = DropResting(thin);
        // A few blocks saved mean the threshold's members were cut where they needed their width.
        if ((Wins(thin.evaluation) || Repair(thin)) && thin.evaluation.blocks <= kThinSaving * result.evaluation.blocks) {
            // With a threshold of 100 blocks, the thinned layout must have come to 90 or fewer to
            // get here.
            result = std::move(thin);
            Offer(result, "threshold thinned");
        }
        budget_ = budget;
    }
    return result;
}

// Makes the start win, prunes it in batches and then singly, and turns to trades when no single
// removal wins. A round of the main loop that cannot save a block ends the search.
Candidate LocalSearch::Improve(const Design& start) {
    Candidate current{start, Eval(start)};
    current = DropResting(current);
    // When repair fails, the best design of an earlier call is returned if there is one, and
    // otherwise the losing design. A caller cannot take a win for granted.
    if (!Wins(current.evaluation) && !Repair(current)) return have_best_ ? best_ : current;
    Offer(current, "repair");
    // Large designs lose blocks in batches of the least useful ones first (hard-kill BESO steps).
    for (int batch = current.evaluation.blocks / 8; batch >= 2 && Going();) {
        // From 160 blocks the first batch is 20. If just those go, 140 are left and the next batch
        // is 17. If the batch loses, it is halved to 10, 5 and 2, and the loop ends at 1.
        if (PruneBatch(current, batch)) {
            Offer(current, "pruning in batches");
            batch = std::min(batch, current.evaluation.blocks / 8);
        } else {
            batch /= 2;
        }
    }
    while (Going()) {
        while (Going() && Prune(current)) Offer(current, "pruning");
        // A local minimum of removals: trade blocks to lower MaxDisp until one more can go.
        Candidate trial = current;
        bool pruned = false;
        // The trades work on a copy. They may lower MaxDisp enough to make room for a removal that
        // Prune could not find before, and if none appears in 40 trades `current` is still the
        // design from before them.
        for (int trades = 0; trades < 40 && Going() && Trade(trial, false); ++trades) {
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
        // The attempt starts from the traded design, whose MaxDisp is at or below that of
        // `current`, so that the lost block leaves less to win back.
        const Evaluation detailed = Eval(lower.design, StructureModel::Detail::Sensitivities);
        if (!detailed.solved) break;
        const std::vector<std::pair<double, int>> removals = ExactRemovals(lower, detailed);
        // The exact solves pick the removal with the lowest MaxDisp. The list is empty when every
        // removal tried is unsolved or leaves resting cells.
        const std::vector<int> first = SmallestFirst(removals, 1);
        if (first.empty()) break;
        lower.design.block[At(first.front())] = 0;
        lower.evaluation = Eval(lower.design);
        bool won = false;
        // Trade keeps the count, so a win here is a design with one block fewer. The loop ends
        // early when no swap lowers MaxDisp any further.
        for (int trades = 0; trades < 60 && Going() && Trade(lower, false); ++trades) {
            if (Wins(lower.evaluation)) {
                won = true;
                break;
            }
        }
        // `current` has not been touched, so a failed attempt costs solves but no quality.
        if (!won) break;
        current = lower;
        Offer(current, "one block fewer");
    }
    // The best is kept across calls on the same object, so the result can come from an earlier
    // start.
    return have_best_ ? best_ : current;
}

}  // namespace zorvant::par
