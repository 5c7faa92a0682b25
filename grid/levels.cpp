// The level catalogue as constant data.
#include "grid/levels.h"

#include <algorithm>
#include <vector>

namespace zorvant {

namespace {

// Holds the built-in levels as element numbers with their limits, copies one into the
// current-level state, and stamps that state onto the grid's cells. LoadLevel has to run before
// ApplyLevelCells, which reads the state and not the catalogue. BuildElements makes every cell
// Empty, so the stamping has to follow it.
struct LevelData {
    std::vector<std::int32_t> supports;
    std::vector<std::int32_t> loads;
    double disp_limit;
    double load_factor;
};

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Numbers follow ElementNumber: 181 is column 5, row 21, since 4 * 40 + 21 = 181.
const LevelData& Catalogue(std::int32_t n) {
    static const std::array<LevelData, kLevelCount> levels{{
        {{181, 182, 183, 184, 221, 222, 223, 224}, {1822, 1823, 1824, 1862, 1863, 1864}, 500.0, 1.0},
        {{167, 168, 169, 170, 181, 182, 183, 184, 207, 208, 209, 210, 221, 222, 223, 224},
         {1808, 1809, 1810, 1822, 1823, 1824, 1848, 1849, 1850, 1862, 1863, 1864},
         600.0,
         10.0},
        {{164, 165, 204, 205, 244, 245, 284, 285, 324, 325, 1604, 1605, 1644, 1645, 1684, 1685, 1724, 1725, 1764,
          1765},
         {944, 945, 984, 985, 1024, 1025, 1064, 1065},
         700.0,
         100.0},
        {{125, 126, 165, 166, 205, 206, 245, 246, 285, 286, 325, 326, 1685, 1686, 1725, 1726, 1765, 1766, 1805,
          1806, 1845, 1846, 1885, 1886, 1925, 1926},
         {501, 502, 503, 541, 542, 543, 1021, 1022, 1023, 1024, 1025, 1061, 1062, 1063, 1064, 1065, 1501, 1502, 1503,
          1541, 1542, 1543},
         400.0,
         100.0},
        {{57,   58,   59,   60,   61,   62,   63,   64,   97,   98,   99,   100,  101,  102,  103,  104,
          1897, 1898, 1899, 1900, 1901, 1902, 1903, 1904, 1937, 1938, 1939, 1940, 1941, 1942, 1943, 1944},
         {965, 966, 967, 980, 981, 982, 983, 1005, 1006, 1007, 1020, 1021, 1022, 1023},
         600.0,
         100.0},
    }};
    // No range check here: n must be 1 to kLevelCount, which LoadLevel makes sure of.
    return levels[static_cast<std::size_t>(n - 1)];
}

}  // namespace

void LoadLevel(LevelState& level, std::int32_t n) {
    if (n < 1 || n > kLevelCount) return;
    const LevelData& data = Catalogue(n);
    level.NS = static_cast<std::int32_t>(data.supports.size());
    level.NL = static_cast<std::int32_t>(data.loads.size());
    // Starts at entry 1 because the lists are 1-based. The copy does not check for room: a list
    // may hold at most kLevelListRoom numbers, and the longest now is the 32 supports of level 5.
    std::copy(data.supports.begin(), data.supports.end(), level.SUP.begin() + 1);
    std::copy(data.loads.begin(), data.loads.end(), level.LOAD.begin() + 1);
    level.DispLimit = data.disp_limit;
    level.LoadFactor = data.load_factor;
}

void ApplyLevelCells(const LevelState& level, GridModel& grid) {
    // Bounded by the count and not by the array, since entries past it may belong to an earlier
    // level.
    for (std::int32_t i = 1; i <= level.NS; ++i) {
        grid.Elements[static_cast<std::size_t>(level.SUP[static_cast<std::size_t>(i)])].Kind = Support;
    }
    for (std::int32_t i = 1; i <= level.NL; ++i) {
        grid.Elements[static_cast<std::size_t>(level.LOAD[static_cast<std::size_t>(i)])].Kind = Load;
    }
}

}  // namespace zorvant
