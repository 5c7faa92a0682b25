// The five built-in levels and the current level's supports, loads, limit and load factor.
#pragma once

#include <array>
#include <cstdint>

#include "grid/grid_model.h"

namespace zorvant {

inline constexpr std::int32_t kLevelCount = 5;
inline constexpr std::size_t kLevelListRoom = 100;

// Current-level state. The lists are 1-based (entry 0 unused) and never cleared:
// entries past NS / NL keep what an earlier level wrote there.
struct LevelState {
    std::array<std::int32_t, kLevelListRoom + 1> SUP{};
    std::array<std::int32_t, kLevelListRoom + 1> LOAD{};
    std::int32_t NS = 0;
    std::int32_t NL = 0;
    double DispLimit = 0.0;
    double LoadFactor = 0.0;
};

// Copies level n (1..5) into the state; any other n changes nothing.
// The window refreshes its limit label after this returns.
void LoadLevel(LevelState& level, std::int32_t n);

// Stamps the current level's support cells, then its loaded cells, onto the element kinds.
void ApplyLevelCells(const LevelState& level, GridModel& grid);

}  // namespace zorvant
