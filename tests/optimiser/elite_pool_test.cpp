// The pool of a worker's best local optima: ranks, distinct designs, updates and the kicks' shares.
#include "optimiser/elite_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace zorvant::par {
namespace {

// A design told apart by the cell `mark`, with the given figures.
Candidate Made(int mark, int blocks, double max_disp) {
    Candidate candidate;
    candidate.design.block[static_cast<std::size_t>(mark)] = 1;
    candidate.evaluation.solved = true;
    candidate.evaluation.blocks = blocks;
    candidate.evaluation.max_disp = max_disp;
    return candidate;
}

std::vector<int> Marks(const ElitePool& pool) {
    std::vector<int> marks;
    for (std::size_t rank = 0; rank < pool.Size(); ++rank) {
        const Design& design = pool.Member(rank).candidate.design;
        for (int e = 1; e <= kCells; ++e) {
            if (design.block[static_cast<std::size_t>(e)] != 0) marks.push_back(e);
        }
    }
    return marks;
}

TEST(ElitePool, KeepsTheBestDistinctDesignsBestFirst) {
    struct Case {
        const char* what;
        std::vector<Candidate> offers;
        std::vector<int> marks;  // the pool's designs, best first
    };
    const std::vector<Case> cases = {
        {"fewest blocks first, the worst leaves", {Made(1, 10, 5), Made(2, 8, 5), Made(3, 12, 5), Made(4, 9, 5)}, {2, 4, 1}},
        {"as many blocks: the lower MaxDisp first", {Made(1, 9, 500), Made(2, 9, 400), Made(3, 9, 450)}, {2, 3, 1}},
        {"a design held already is not taken twice", {Made(1, 9, 5), Made(1, 9, 5), Made(2, 10, 5)}, {1, 2}},
        {"a worse design than all of a full pool is refused", {Made(1, 5, 5), Made(2, 6, 5), Made(3, 7, 5), Made(4, 8, 5)}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        ElitePool pool(3);
        for (const Candidate& offer : c.offers) pool.Offer(offer, false);
        EXPECT_EQ(Marks(pool), c.marks) << c.what;
    }
}

TEST(ElitePool, AnUpdateReplacesAMemberOnlyWhenBetter) {
    ElitePool pool(3);
    pool.Offer(Made(1, 10, 5), true);
    pool.Offer(Made(2, 12, 5), true);
    pool.Offer(Made(3, 14, 5), true);

    pool.Update(2, Made(4, 14, 6));  // not better: the member stays, its kick counts as stale
    EXPECT_EQ(Marks(pool), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pool.Member(2).stale, 1);

    pool.Update(2, Made(5, 9, 5));  // better than every member: it moves to the front, fresh
    EXPECT_EQ(Marks(pool), (std::vector<int>{5, 1, 2}));
    EXPECT_EQ(pool.Member(0).stale, 0);

    // A search from the 12-block member that ends on another member's design leaves one copy of it.
    pool.Update(2, Made(1, 10, 5));
    EXPECT_EQ(Marks(pool), (std::vector<int>{5, 1}));
}

TEST(ElitePool, TheLongSearchGoesToTheBestMemberWithoutIt) {
    ElitePool pool(4);
    EXPECT_FALSE(pool.FirstUndeepened().has_value());
    pool.Offer(Made(1, 10, 5), true);
    pool.Offer(Made(2, 12, 5), false);
    pool.Offer(Made(3, 11, 5), false);
    ASSERT_TRUE(pool.FirstUndeepened().has_value());
    EXPECT_EQ(*pool.FirstUndeepened(), 1U);  // the 11-block design
    pool.MarkDeepened(1);
    EXPECT_EQ(*pool.FirstUndeepened(), 2U);
    pool.KeepDeepened();  // the 12-block design leaves
    EXPECT_EQ(Marks(pool), (std::vector<int>{1, 3}));
    EXPECT_FALSE(pool.FirstUndeepened().has_value());
}

TEST(ElitePool, KicksFavourTheBetterRanks) {
    ElitePool pool(3);
    pool.Offer(Made(1, 10, 5), true);
    pool.Offer(Made(2, 11, 5), true);
    pool.Offer(Made(3, 12, 5), true);
    std::mt19937_64 random(7);
    std::array<int, 3> picks{};
    constexpr int kDraws = 7000;
    for (int i = 0; i < kDraws; ++i) {
        const std::size_t rank = pool.PickForKick(random);
        ASSERT_LT(rank, pool.Size());
        ++picks[rank];
    }
    // Weights 1, 1/2, 1/4: shares 4/7, 2/7, 1/7.
    EXPECT_NEAR(picks[0], 4000, 200);
    EXPECT_NEAR(picks[1], 2000, 200);
    EXPECT_NEAR(picks[2], 1000, 150);

    ElitePool single(3);
    single.Offer(Made(1, 10, 5), true);
    EXPECT_EQ(single.PickForKick(random), 0U);
}

}  // namespace
}  // namespace zorvant::par
