// The fuzz targets: each takes arbitrary bytes, drives one input path of the game or the solver,
// and aborts when a property breaks. libFuzzer entries and the corpus replay test both call them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorvant::fuzz {

// Bytes as result files: line cutting, SplitResultLine, the number grammar, ReadSolverResults.
void FuzzResultFiles(const std::uint8_t* data, std::size_t size);

// Bytes as a raster (and the element kinds before it): ReadBoard and CountBlocks.
void FuzzBoardSampling(const std::uint8_t* data, std::size_t size);

// Bytes as command lines for the solver program's Tcl commands, run in-process.
void FuzzSolverIntake(const std::uint8_t* data, std::size_t size);

// Bytes as a board file of zorvant-par, read for every level: ParseBoard, ReadBoardFile, BoardRows.
void FuzzParBoardFile(const std::uint8_t* data, std::size_t size);

}  // namespace zorvant::fuzz
