// Fuzz target for zorvant-par's board files: the bytes are a board file, read for every level, as
// text and from a file. A small model of the format says where the first fault is: a board that
// reads must give back its 40 rows, and any other must fail with a message naming that place.
#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_model.h"
#include "grid/levels.h"
#include "optimiser/board_file.h"
#include "tests/fuzz/targets/fuzz_check.h"
#include "tests/fuzz/targets/fuzz_targets.h"
#include "tests/support/temp_dir.h"

namespace zorvant::fuzz {

namespace {

const test_support::TempDir& Scratch() {
    static const test_support::TempDir scratch("zorvant-fuzz-board");
    return scratch;
}

// The file's lines as a reader of text files sees them: cut at line feeds, one carriage return
// before each taken off, and no line after a final line feed.
std::vector<std::string> ModelLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// What the level has in the cell at a line (1 is the top row) and column: 'S', 'L' or '\0'.
char LevelCell(const LevelState& level, int line, int column) {
    const int element = ElementNumber(column, kGridRows + 1 - line);
    for (int i = 1; i <= level.NS; ++i)
        if (level.SUP[static_cast<std::size_t>(i)] == element) return 'S';
    for (int i = 1; i <= level.NL; ++i)
        if (level.LOAD[static_cast<std::size_t>(i)] == element) return 'L';
    return '\0';
}

// The place of the first fault, "line N" or "line N, column M", or nothing for a board that reads.
std::optional<std::string> FirstFault(const std::vector<std::string>& lines, const LevelState& level) {
    for (int line = 1; line <= kGridRows; ++line) {
        const std::string at = "line " + std::to_string(line);
        if (static_cast<std::size_t>(line) > lines.size()) return at;
        const std::string& row = lines[static_cast<std::size_t>(line) - 1];
        for (int column = 1; column <= kGridColumns; ++column) {
            const std::string cell_at = at + ", column " + std::to_string(column);
            if (static_cast<std::size_t>(column) > row.size()) return cell_at;
            const char c = row[static_cast<std::size_t>(column) - 1];
            const char fixed = LevelCell(level, line, column);
            const bool fits = fixed != '\0' ? c == fixed : c == '#' || c == '.';
            if (!fits) return cell_at;
        }
        if (row.size() > static_cast<std::size_t>(kGridColumns)) return at + ", column " + std::to_string(kGridColumns + 1);
    }
    return std::nullopt;
}

// Reads the board with `read`, which throws or gives the design, and holds it to the model's `fault`.
template <typename Read>
void CheckReading(Read read, const std::string& source, const std::vector<std::string>& lines,
                  const std::optional<std::string>& fault, const LevelState& level, const std::string& what) {
    std::optional<par::Design> design;
    std::string message;
    try {
        design = read();
    } catch (const par::BoardFileError& error) {
        message = error.what();
    } catch (...) {
        Broken(what + " threw something other than a board file error");
    }
    if (!fault) {
        Check(design.has_value(), what + " turned down a good board: " + message);
        std::string rows;
        for (int line = 1; line <= kGridRows; ++line) rows += lines[static_cast<std::size_t>(line) - 1] + '\n';
        Check(par::BoardRows(*design, level) == rows, what + " read a board that does not give its rows back");
        Check(design->Count() == static_cast<int>(std::count(rows.begin(), rows.end(), '#')),
              what + " read a board with other blocks than its '#' cells");
        return;
    }
    Check(!design.has_value(), what + " read a board whose " + *fault + " is wrong");
    const std::string place = source + ": " + *fault + ":";
    Check(message.compare(0, place.size(), place) == 0,
          what + " named the wrong place: \"" + message + "\", not " + place);
}

}  // namespace

void FuzzParBoardFile(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = ModelLines(text);

    const std::string path = Scratch().File("board.txt");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        Check(static_cast<bool>(out), "could not write the scratch board file");
    }

    for (int n = 1; n <= kLevelCount; ++n) {
        LevelState level;
        LoadLevel(level, n);
        const std::optional<std::string> fault = FirstFault(lines, level);
        const std::string of_level = " of level " + std::to_string(n);
        CheckReading([&] { return par::ParseBoard(text, level, "fuzz"); }, "fuzz", lines, fault, level,
                     "ParseBoard" + of_level);
        CheckReading([&] { return par::ReadBoardFile(path, level); }, path, lines, fault, level,
                     "ReadBoardFile" + of_level);
    }

    // The figures lines after the rows are free text: looking one up never fails.
    for (const char* key : {"blocks", "maxdisp", "score", "level"}) (void)par::BoardFileValue(text, key);
}

}  // namespace zorvant::fuzz
