// The few best distinct local optima of one worker's search. A screening of many SIMP layouts, each
// given a short local search, fills it; its members then get the long local search once and the
// kicks of the iterated local search, the better ranks more often.
#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <vector>

#include "optimiser/local_search.h"

namespace zorvant::par {

struct Elite {
    Candidate candidate;
    bool deepened = false;  // has had the long local search
    int stale = 0;          // kicks from it since it last improved
};

class ElitePool {
public:
    explicit ElitePool(std::size_t capacity) : capacity_(capacity) {}

    // Keeps a winning design when the pool does not hold it already and it ranks among the
    // capacity best; the worst member then leaves.
    void Offer(const Candidate& candidate, bool deepened);
    // The outcome of a local search from the member of this rank: it replaces the member when
    // better (and the ranks are sorted again); otherwise the member's kick counts as stale.
    void Update(std::size_t rank, const Candidate& outcome);

    bool Holds(const Design& design) const;
    bool Empty() const { return members_.empty(); }
    std::size_t Size() const { return members_.size(); }
    const Elite& Member(std::size_t rank) const { return members_[rank]; }
    void MarkDeepened(std::size_t rank) { members_[rank].deepened = true; }
    // Only the `count` best members stay.
    void KeepBest(std::size_t count);
    // Members that have not had the long local search leave.
    void KeepDeepened();
    // The best member that has not had the long local search.
    std::optional<std::size_t> FirstUndeepened() const;
    // The rank to kick next: rank r with weight 2^-r, so the best gets about half of the kicks.
    std::size_t PickForKick(std::mt19937_64& random) const;

private:
    void Sort();

    std::size_t capacity_;
    std::vector<Elite> members_;  // best first
};

}  // namespace zorvant::par
