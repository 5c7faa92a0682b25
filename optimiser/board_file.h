// Board files: a structure as text, 40 rows of 50 cells from the top row down ('#' block, '.' empty,
// 'S' support, 'L' load), then free text lines such as "blocks N", "maxdisp D", "score S", "level L".
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "grid/levels.h"
#include "optimiser/design.h"

namespace zorvant::par {

inline constexpr char kBlockMark = '#';
inline constexpr char kEmptyMark = '.';
inline constexpr char kSupportMark = 'S';
inline constexpr char kLoadMark = 'L';

// Reads the board of `text` for the level; `source` names it in messages. Throws BoardFileError
// naming the line and column of the first fault: a short file or row, a character that is not one
// of the four, a support or load cell where the level has none or missing where it has one.
Design ParseBoard(const std::string& text, const LevelState& level, const std::string& source);

// The most a board file may hold: the rows take 2,040 bytes, the figures lines a few dozen more.
inline constexpr std::size_t kBoardFileMaxBytes = std::size_t{64} * 1024;

// Reads the file; throws BoardFileError also when it cannot be read, is not a regular file or is
// larger than kBoardFileMaxBytes.
Design ReadBoardFile(const std::string& path, const LevelState& level);

// The 40 rows, each ended by a line feed.
std::string BoardRows(const Design& design, const LevelState& level);

// The value of the first line "<key> <value>" after the rows, or empty.
std::string BoardFileValue(const std::string& text, const std::string& key);

class BoardFileError : public std::runtime_error {
public:
    explicit BoardFileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zorvant::par
