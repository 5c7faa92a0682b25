// The polish of a winning structure: what it returns wins by the exact analysis, has fewer blocks
// where a move of its geometry allows it, and is a fixed point of the polish.
#include <gtest/gtest.h>

#include <string>

#include "optimiser/board_file.h"
#include "optimiser/local_search.h"

namespace zorvant::par {
namespace {

std::string Board(const std::string& name) { return std::string(ZORVANT_OPTIMISER_BOARDS) + "/" + name; }

// A level 4 structure that a 60 s search ended with. No single removal, addition, move of a block
// or of a joint, nor two blocks traded for one, takes a block from it; one of its joints moved a
// cell, which raises MaxDisp, lets a block elsewhere go. What the polish returns it cannot improve.
TEST(Polish, MovesAJointWhereThatLetsABlockGo) {
    StructureModel model(4);
    const Design start = ReadBoardFile(Board("level4-79-blocks.txt"), model.Level());
    LocalSearch search(model, 1, [] { return true; }, nullptr);
    const Evaluation given = model.Evaluate(start);
    ASSERT_TRUE(search.Wins(given));
    ASSERT_EQ(given.blocks, 79);

    const Candidate polished = search.Polish({start, given});
    const Evaluation check = model.Evaluate(polished.design);
    EXPECT_TRUE(search.Wins(check));
    EXPECT_EQ(check.blocks, polished.evaluation.blocks);
    EXPECT_LE(polished.evaluation.blocks, 78);

    LocalSearch again(model, 2, [] { return true; }, nullptr);
    EXPECT_EQ(again.Polish(polished).design, polished.design);
}

}  // namespace
}  // namespace zorvant::par
