// The solver's 21 result files: reading their first lines into the nodes, and removing the work files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/grid_model.h"
#include "solver/solver_contract.h"
#include "solver/work_directory.h"

namespace zorvant {

inline constexpr std::size_t kResultWordRoom = 1000;
// 1-based; entry 0 is unused. One table lives for the whole game.
using TResultWords = std::array<std::string, kResultWordRoom + 1>;
// The most bytes read from one result file: a complete first line is about 4 KiB.
inline constexpr std::size_t kResultReadLimit = std::size_t{1} << 20;

// Splits on single blanks (code 32 only) after appending one blank; each token is trimmed of
// leading and trailing characters of code 32 or below. Sets entries 1..m (m = blanks + 1, at
// most 1000 kept); later entries keep their old values. Returns m, capped at 1000.
std::int32_t SplitResultLine(const std::string& line, TResultWords& ResultWords);

// "node<k>.out", k from 1.
std::string ResultFileName(int k);

// Reads the first line of each of node1.out, node2.out, ... (one file per hundred nodes) in the
// plain form of the work directory and stores UX := token 3i-1, UZ := token 3i+1 for the node at
// place i of file k, node by node, each value stored before the next conversion. A place past the
// end of the line reads as the empty token. Only regular files are read, never through a symbolic
// link, and of each at most its first line or its first kResultReadLimit bytes (a line cut there
// is read as it stands). Throws "Cannot open file ..." (with the system's cause, or "Is a symbolic
// link" / "Not a regular file"), "List index out of bounds (0)" for a file without any line, and
// the number conversion errors.
void ReadSolverResults(const WorkDirectory& work, GridModel& grid, TResultWords& ResultWords);

// Deletes the script and the 21 result files under the doubled form; every failure is ignored.
void DeleteSolverFiles(const WorkDirectory& work);

// Deletes only the 21 result files, so that an old result is never read as a new one's.
void DeleteResultFiles(const WorkDirectory& work);

}  // namespace zorvant
