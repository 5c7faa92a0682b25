// Board rows to cells and back; the level decides where 'S' and 'L' must stand.
#include "optimiser/board_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zorvant::par {

namespace {

// What the level puts in each cell: 'S', 'L' or 0.
std::vector<char> LevelMarks(const LevelState& level) {
    // One slot more than there are cells, because element numbers start at 1. Loads are written
    // after supports, the same order as in ApplyLevelCells.
    std::vector<char> marks(kCells + 1, 0);
    for (int i = 1; i <= level.NS; ++i) marks[static_cast<std::size_t>(level.SUP[static_cast<std::size_t>(i)])] = kSupportMark;
    for (int i = 1; i <= level.NL; ++i) marks[static_cast<std::size_t>(level.LOAD[static_cast<std::size_t>(i)])] = kLoadMark;
    return marks;
}

// Blank lines are kept, so an index here plus one is the line number in the file. A newline at the
// very end adds no extra line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Files with CRLF line ends would otherwise have 51 characters in a row and be refused.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Shown(char c) {
    // Where char is signed, bytes above 127 are negative and fail the first test. The cast through
    // unsigned char below then shows such a byte as 200 and not as -56.
    if (c >= 32 && c < 127) return std::string("'") + c + "'";
    std::ostringstream code;
    code << "the byte " << static_cast<int>(static_cast<unsigned char>(c));
    return code.str();
}

}  // namespace

// Reads the first 40 lines and throws at the first fault in reading order; later lines are
// ignored, which leaves room for the figures that BoardFileValue looks up.
Design ParseBoard(const std::string& text, const LevelState& level, const std::string& source) {
    const std::vector<char> marks = LevelMarks(level);
    const std::vector<std::string> lines = Lines(text);
    Design design;
    for (int line = 1; line <= kGridRows; ++line) {
        const std::string where = source + ": line " + std::to_string(line);
        if (static_cast<std::size_t>(line) > lines.size()) {
            throw BoardFileError(where + ": the file ends; a board has " + std::to_string(kGridRows) + " rows of " +
                                 std::to_string(kGridColumns) + " cells");
        }
        const std::string& row_text = lines[static_cast<std::size_t>(line) - 1];
        for (int column = 1; column <= kGridColumns; ++column) {
            const std::string at = where + ", column " + std::to_string(column);
            if (static_cast<std::size_t>(column) > row_text.size()) {
                throw BoardFileError(at + ": the row ends after " + std::to_string(row_text.size()) +
                                     " cells; a row has " + std::to_string(kGridColumns));
            }
            const char c = row_text[static_cast<std::size_t>(column) - 1];
            const int row = kGridRows + 1 - line;
            const auto e = static_cast<std::size_t>(ElementNumber(column, row));
            const char expected = marks[e];
            if (c == kSupportMark || c == kLoadMark) {
                // A fixed cell is only checked against the level and never stored in the design,
                // which holds blocks alone.
                if (expected != c) {
                    throw BoardFileError(at + ": " + Shown(c) + " where the level has " +
                                         (expected == 0 ? std::string("no fixed cell") : Shown(expected)));
                }
            } else if (c == kBlockMark || c == kEmptyMark) {
                if (expected != 0) throw BoardFileError(at + ": " + Shown(c) + " where the level has " + Shown(expected));
                design.block[e] = c == kBlockMark ? 1 : 0;
            } else {
                throw BoardFileError(at + ": " + Shown(c) + " is not a cell; use '#' block, '.' empty, 'S' support, 'L' load");
            }
        }
        // Checked after the cells, so a wrong cell within the row is reported first. Trailing
        // spaces count as extra cells.
        if (row_text.size() > static_cast<std::size_t>(kGridColumns)) {
            throw BoardFileError(where + ", column " + std::to_string(kGridColumns + 1) + ": the row goes on after " +
                                 std::to_string(kGridColumns) + " cells");
        }
    }
    return design;
}

Design ReadBoardFile(const std::string& path, const LevelState& level) {
    // Only a regular file is read, and only as much as a board file can sensibly hold: a folder, a
    // device or a pipe would otherwise block or never end.
    std::error_code status_error;
    // With the error code this call does not throw; a path that cannot be examined gives a status
    // for which exists is false, so it ends in the first message below.
    const std::filesystem::file_status status = std::filesystem::status(path, status_error);
    if (!std::filesystem::exists(status)) throw BoardFileError(path + ": cannot open the board file");
    if (std::filesystem::is_directory(status)) throw BoardFileError(path + ": a folder, not a board file");
    if (!std::filesystem::is_regular_file(status)) throw BoardFileError(path + ": not a regular file, not a board file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BoardFileError(path + ": cannot open the board file");
    // One byte more than allowed: if the read fills it, the file is too big, and the rest need not
    // be read.
    std::string text(kBoardFileMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with the eof and fail bits set, which is the
    // normal case, so only the bad bit counts as an error.
    if (in.bad()) throw BoardFileError(path + ": cannot read the board file");
    // Drops the zero bytes left after the data, which would otherwise be parsed as text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kBoardFileMaxBytes) {
        throw BoardFileError(path + ": more than " + std::to_string(kBoardFileMaxBytes / 1024) +
                             " KiB; a board file is " + std::to_string(kGridRows) + " rows of " +
                             std::to_string(kGridColumns) + " cells and a few lines of figures");
    }
    return ParseBoard(text, level, path);
}

// Writes the rows in the order ParseBoard reads them, top row first, so the result parses again
// with the same level.
std::string BoardRows(const Design& design, const LevelState& level) {
    const std::vector<char> marks = LevelMarks(level);
    std::string rows;
    for (int row = kGridRows; row >= 1; --row) {
        for (int column = 1; column <= kGridColumns; ++column) {
            const auto e = static_cast<std::size_t>(ElementNumber(column, row));
            // The level's mark wins over a block in the same cell, because ParseBoard refuses a
            // block mark there.
            rows += marks[e] != 0 ? marks[e] : (design.block[e] != 0 ? kBlockMark : kEmptyMark);
        }
        rows += '\n';
    }
    return rows;
}

// Finds the second word of the first line after the board whose first word is the key. A line
// "limit 500 mm" gives 500 for the key "limit"; a line with the key alone is passed over, and a
// key containing a space never matches.
std::string BoardFileValue(const std::string& text, const std::string& key) {
    const std::vector<std::string> lines = Lines(text);
    // Starts at index 40, the 41st line, so that a board row is never taken for a figure.
    for (std::size_t i = kGridRows; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string first;
        std::string value;
        if (words >> first >> value && first == key) return value;
    }
    return {};
}

}  // namespace zorvant::par
