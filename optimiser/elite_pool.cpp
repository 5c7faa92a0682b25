/*
 * Keeps a ranked list of distinct designs, best first by Better and cut to a fixed capacity. Offer
 * and Update change evaluations or add members and then restore the order through Sort, while
 * KeepBest and KeepDeepened only remove members, which leaves the order intact. A rank is just a
 * position in the list, so one obtained from FirstUndeepened or PickForKick holds only until the
 * next call that sorts or removes.
 */
#include "optimiser/elite_pool.h"

#include <algorithm>
#include <cmath>

namespace zorvant::par {

void ElitePool::Sort() {
    std::stable_sort(members_.begin(), members_.end(),
                     [](const Elite& a, const Elite& b) { return Better(a.candidate.evaluation, b.candidate.evaluation); });
    // A member that a search has turned into another member's design is only kept once (the better rank).
    for (std::size_t i = 0; i < members_.size(); ++i) {
        // This reference survives the erase, which moves only members behind position i.
        const Design& design = members_[i].candidate.design;
        members_.erase(std::remove_if(members_.begin() + static_cast<std::ptrdiff_t>(i) + 1, members_.end(),
                                      [&design](const Elite& other) { return other.candidate.design == design; }),
                       members_.end());
    }
    // The cut comes after the duplicates are gone, so a repeated design cannot push out a distinct
    // one.
    if (members_.size() > capacity_) members_.resize(capacity_);
}

bool ElitePool::Holds(const Design& design) const {
    return std::any_of(members_.begin(), members_.end(), [&design](const Elite& member) { return member.candidate.design == design; });
}

void ElitePool::Offer(const Candidate& candidate, bool deepened) {
    if (Holds(candidate.design)) return;
    members_.push_back(Elite{candidate, deepened, 0});
    Sort();
}

void ElitePool::Update(std::size_t rank, const Candidate& outcome) {
    Elite& member = members_[rank];
    // An equal outcome is not better and counts as stale. A better one replaces the candidate but
    // leaves the deepened flag as it was.
    if (!Better(outcome.evaluation, member.candidate.evaluation)) {
        ++member.stale;
        return;
    }
    member.candidate = outcome;
    member.stale = 0;
    Sort();
}

void ElitePool::KeepBest(std::size_t count) {
    if (members_.size() > count) members_.resize(count);
}

void ElitePool::KeepDeepened() {
    members_.erase(std::remove_if(members_.begin(), members_.end(), [](const Elite& member) { return !member.deepened; }),
                   members_.end());
}

std::optional<std::size_t> ElitePool::FirstUndeepened() const {
    for (std::size_t rank = 0; rank < members_.size(); ++rank) {
        if (!members_[rank].deepened) return rank;
    }
    return std::nullopt;
}

// Three members weigh 1, 0.5 and 0.25, so they are drawn with chances 4/7, 2/7 and 1/7. The pool
// must not be empty, as the result would then be 0 without a member of that rank.
std::size_t ElitePool::PickForKick(std::mt19937_64& random) const {
    std::vector<double> weights;
    weights.reserve(members_.size());
    for (std::size_t rank = 0; rank < members_.size(); ++rank) weights.push_back(std::ldexp(1.0, -static_cast<int>(rank)));
    return std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(random);
}

}  // namespace zorvant::par
