// Fuzz target for the result files: the bytes are cut into result files at "|FILE|" marks (files
// past the last piece repeat the pieces), written into a private work directory and read back.
// A small model of the reading, written from the game's rules, says what every step must give.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/game_error.h"
#include "common/result_number.h"
#include "grid/grid_model.h"
#include "solver/result_files.h"
#include "solver/work_directory.h"
#include "tests/fuzz/targets/fuzz_check.h"
#include "tests/fuzz/targets/fuzz_targets.h"
#include "tests/support/temp_dir.h"

namespace zorvant::fuzz {

namespace {

constexpr std::string_view kFileMark = "|FILE|";

// A work directory of this process, removed again when the process ends.
const test_support::TempDir& Scratch() {
    static const test_support::TempDir scratch("zorvant-fuzz");
    return scratch;
}

std::vector<std::string> CutAtMarks(std::string_view bytes) {
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t mark = bytes.find(kFileMark);
        pieces.emplace_back(bytes.substr(0, mark));
        if (mark == std::string_view::npos) return pieces;
        bytes.remove_prefix(mark + kFileMark.size());
    }
}

// Tokens of one line by the game's rule: cut at every blank of a line followed by one blank,
// each token trimmed of characters of code 32 or below.
std::vector<std::string> ModelTokens(const std::string& line) {
    std::vector<std::string> tokens;
    const std::string s = line + ' ';
    std::size_t begin = 0;
    for (std::size_t p = 0; p < s.size(); ++p) {
        if (s[p] != ' ') continue;
        std::size_t b = begin;
        std::size_t e = p;
        while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
        while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
        tokens.push_back(s.substr(b, e - b));
        begin = p + 1;
    }
    return tokens;
}

// The first line of a file's text (a NUL ends the text; CR, LF and CR LF end a line), or none.
// Only the first mebibyte of a file is ever looked at.
std::optional<std::string> ModelFirstLine(const std::string& content) {
    const std::string looked_at = content.substr(0, 1048576);
    const std::string text = looked_at.substr(0, looked_at.find('\0'));
    if (text.empty()) return std::nullopt;
    return text.substr(0, text.find_first_of("\r\n"));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The token grammar, checked independently of the converter.
bool ModelGrammar(std::string_view t) {
    std::size_t p = 0;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    const std::size_t mantissa_begin = p;
    while (p < t.size() && IsDigit(t[p])) ++p;
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && IsDigit(t[p])) ++p;
    }
    if (p == mantissa_begin) return false;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
        while (p < t.size() && IsDigit(t[p])) ++p;
    }
    return p == t.size();
}

// The value of a grammatical token in extended precision, through the C library (the process
// runs in the "C" locale); a missing digit group reads as zero.
long double ModelValue(std::string_view t) {
    std::string canonical;
    std::size_t p = 0;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) canonical += t[p++];
    std::string whole;
    std::string fraction;
    while (p < t.size() && IsDigit(t[p])) whole += t[p++];
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && IsDigit(t[p])) fraction += t[p++];
    }
    canonical += whole.empty() ? "0" : whole;
    canonical += '.';
    canonical += fraction.empty() ? "0" : fraction;
    if (p < t.size()) {
        ++p;  // the exponent letter
        canonical += 'e';
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) canonical += t[p++];
        const std::string digits(t.substr(p));
        canonical += digits.empty() ? "0" : digits;
    }
    return std::strtold(canonical.c_str(), nullptr);
}

// A token as messages quote it: a token of more than 40 characters shows its first 40 and an
// ellipsis. A character is a UTF-8 lead byte with the continuation bytes it announces (those that
// follow); any other byte, a stray continuation byte too, is a character by itself.
std::string ModelQuoted(std::string_view token) {
    std::size_t characters = 0;
    int owed = 0;  // continuation bytes the last lead byte may still take
    for (std::size_t end = 0; end < token.size(); ++end) {
        const auto byte = static_cast<unsigned char>(token[end]);
        if (byte >= 0x80U && byte <= 0xBFU && owed > 0) {
            --owed;
            continue;
        }
        if (++characters > 40) return std::string(token.substr(0, end)) + "\xE2\x80\xA6";
        owed = byte >= 0xF0U && byte <= 0xF4U ? 3 : byte >= 0xE0U && byte <= 0xEFU ? 2 : byte >= 0xC2U && byte <= 0xDFU ? 1 : 0;
    }
    return std::string(token);
}

// As what() shows it: a NUL inside the token ends the text there.
std::string InvalidMessage(std::string_view token) {
    std::string message = "'";
    message.append(ModelQuoted(token)).append("' is not a valid floating point value");
    return message.substr(0, message.find('\0'));
}

// Converts one token and checks the outcome against the grammar and the C library's value.
// Returns the value, or the message the conversion threw.
struct Conversion {
    double value = 0.0;
    std::optional<std::string> error;
};

Conversion ConvertChecked(std::string_view token) {
    Conversion result;
    try {
        result.value = ParseResultNumber(token);
    } catch (const GameError& e) {
        result.error = e.what();
    }
    const std::string shown(token);
    if (!ModelGrammar(token)) {
        Check(result.error == InvalidMessage(token), "token '" + shown + "' outside the grammar must be refused");
        return result;
    }
    const long double expected = ModelValue(token);
    if (std::isinf(expected)) {
        Check(result.error == InvalidMessage(token), "token '" + shown + "' beyond the extended range");
    } else if (std::isinf(static_cast<double>(expected))) {
        Check(result.error == std::string(kOverflow), "token '" + shown + "' beyond the double range");
    } else {
        Check(!result.error, "grammatical token '" + shown + "' refused: " + result.error.value_or(""));
        Check(std::isfinite(result.value), "token '" + shown + "' read as a non-finite value");
        Check(result.value == static_cast<double>(expected), "token '" + shown + "' read with a wrong value");
    }
    return result;
}

void CheckSplit(const std::string& line) {
    TResultWords words;
    words.fill("old");
    const std::int32_t count = SplitResultLine(line, words);
    const std::vector<std::string> tokens = ModelTokens(line);
    const std::size_t kept = std::min(tokens.size(), kResultWordRoom);
    Check(count == static_cast<std::int32_t>(kept), "SplitResultLine returned a wrong token count");
    for (std::size_t j = 1; j <= kResultWordRoom; ++j) {
        const std::string expected = j <= kept ? tokens[j - 1] : "old";
        Check(words[j] == expected, "ResultWords entry " + std::to_string(j) + " is wrong");
    }
    Check(words[0] == "old", "SplitResultLine wrote entry 0");
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) Broken("cannot write " + path);
}

// What ReadSolverResults must leave: the displacements it stored and the error that ended it.
struct ModelOutcome {
    std::vector<std::optional<double>> ux, uz;  // by node number; empty optional = untouched
    std::optional<std::string> error;
};

ModelOutcome ModelRead(const std::vector<std::string>& files, std::int32_t node_count) {
    ModelOutcome outcome;
    outcome.ux.resize(static_cast<std::size_t>(node_count) + 1);
    outcome.uz.resize(static_cast<std::size_t>(node_count) + 1);
    const std::int32_t file_count = node_count / kNodesPerResultFile + 1;
    for (std::int32_t k = 1; k <= file_count; ++k) {
        const std::optional<std::string> line = ModelFirstLine(files[static_cast<std::size_t>(k - 1)]);
        if (!line) {
            outcome.error = "List index out of bounds (0)";
            return outcome;
        }
        const std::vector<std::string> tokens = ModelTokens(*line);
        const auto token_at = [&](std::int32_t position) -> std::string_view {
            const auto index = static_cast<std::size_t>(position);
            return index <= tokens.size() && index <= kResultWordRoom ? std::string_view(tokens[index - 1])
                                                                     : std::string_view();
        };
        for (std::int32_t i = 1; i <= kNodesPerResultFile; ++i) {
            const std::int32_t node = kNodesPerResultFile * (k - 1) + i;
            if (node > node_count) break;
            for (const std::int32_t position : {3 * i - 1, 3 * i + 1}) {
                const Conversion c = ConvertChecked(token_at(position));
                if (c.error) {
                    outcome.error = c.error;
                    return outcome;
                }
                auto& slot = position == 3 * i - 1 ? outcome.ux : outcome.uz;
                slot[static_cast<std::size_t>(node)] = c.value;
            }
        }
    }
    return outcome;
}

void CheckWholeReading(std::string_view bytes) {
    const std::vector<std::string> pieces = CutAtMarks(bytes);
    GridModel grid;
    BuildNodes(grid);
    std::vector<std::string> files;
    for (int k = 1; k <= kResultFileCount; ++k) {
        files.push_back(pieces[static_cast<std::size_t>(k - 1) % pieces.size()]);
        WriteFile(Scratch().path() + "/" + ResultFileName(k), files.back());
    }
    constexpr double kUntouched = 12345.5;
    for (TNodeRec& node : grid.Nodes) node.UX = node.UZ = kUntouched;

    TResultWords words;
    std::optional<std::string> error;
    try {
        ReadSolverResults(WorkDirectory(Scratch().path()), grid, words);
    } catch (const GameError& e) {
        error = e.what();
    }
    const ModelOutcome expected = ModelRead(files, grid.NodeCount);
    Check(error == expected.error, "ReadSolverResults ended with \"" + error.value_or("no error") + "\", expected \"" +
                                       expected.error.value_or("no error") + "\"");
    for (std::int32_t node = 1; node <= grid.NodeCount; ++node) {
        const auto n = static_cast<std::size_t>(node);
        const double ux = expected.ux[n].value_or(kUntouched);
        const double uz = expected.uz[n].value_or(kUntouched);
        Check(grid.Nodes[n].UX == ux && grid.Nodes[n].UZ == uz,
              "node " + std::to_string(node) + " holds wrong displacements after the reading");
        Check(std::isfinite(grid.Nodes[n].UX) && std::isfinite(grid.Nodes[n].UZ),
              "node " + std::to_string(node) + " holds a non-finite displacement");
    }
}

}  // namespace

void FuzzResultFiles(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The pieces on their own: the bytes as one line, and each of their tokens as a number.
    const std::string line(bytes);
    CheckSplit(line);
    const std::vector<std::string> tokens = ModelTokens(line);
    for (std::size_t j = 0; j < tokens.size() && j < 64; ++j) ConvertChecked(tokens[j]);
    ConvertChecked(bytes);

    CheckWholeReading(bytes);
}

}  // namespace zorvant::fuzz
