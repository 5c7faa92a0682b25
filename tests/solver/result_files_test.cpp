// Reading the solver's result files: the split, the number form, line ends, short lines and the errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/game_error.h"
#include "solver/result_files.h"
#include "solver/solver_script.h"
#include "tests/support/temp_files.h"
#include "tests/support/unprivileged.h"

namespace zorvant {
namespace {

using test_support::AsUnprivilegedOwner;
using test_support::TempDir;
using test_support::WriteFile;

// No well-formed value equals this: UX runs from 0.25 to 522.75 and UZ is negative throughout, so
// a node that was not stored can't pass for one that was.
constexpr double kOld = 777.0;  // what every node holds before a reading

// `to_chars` writes the shortest text that reads back as the same double and ignores the locale,
// which is what lets the tests compare with exact equality.
std::string NumberText(double v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, end);
}

// The displacements a well-formed result set gives each node.
double DefaultUX(int node) { return node * 0.25; }
// UZ differs from UX in sign and size, so swapped components show up: node 4 has UX 1 and UZ -2.
// Quarters and halves are exact in binary.
double DefaultUZ(int node) { return -node * 0.5; }

// Files and nodes both count from 1: file 1 starts at node 1, file 21 at node 2001.
int FirstNode(int file) { return 100 * (file - 1) + 1; }
// The last file is short: file 21 would reach node 2100 but ends at 2091.
int LastNode(int file) { return std::min(100 * file, 2091); }

// Tokens of a complete first line of result file k, written as the solver writes them.
std::vector<std::string> Tokens(int file) {
    // The time token takes index 0, so the node at place p within its file has UX at index 3p - 2
    // and UZ at 3p. LineWith relies on this layout.
    std::vector<std::string> tokens{"1"};
    for (int node = FirstNode(file); node <= LastNode(file); ++node) {
        tokens.push_back(NumberText(DefaultUX(node)));
        tokens.emplace_back("999");  // degree of freedom 2 is never converted
        tokens.push_back(NumberText(DefaultUZ(node)));
    }
    return tokens;
}

// An empty string among the tokens leaves two blanks side by side, which is how the double-blank
// cases are made.
std::string Join(const std::vector<std::string>& tokens) {
    std::string line;
    for (std::size_t i = 0; i < tokens.size(); ++i) line += (i ? " " : "") + tokens[i];
    return line;
}

// No line end is added, so each caller chooses its own, or none.
std::string Line(int file) { return Join(Tokens(file)); }

// A complete line of file k with some nodes' UX and UZ tokens replaced.
std::string LineWith(int file, const std::map<int, std::pair<std::string, std::string>>& replaced) {
    std::vector<std::string> tokens = Tokens(file);
    for (const auto& [node, texts] : replaced) {
        const int place_in_file = node - FirstNode(file) + 1;
        const auto place = static_cast<std::size_t>(place_in_file);
        // Node 102 is the second node of file 2, so its UX is at index 4 and its UZ at index 6.
        // The node must belong to `file`, or the index points at a wrong place.
        tokens[3 * place - 2] = texts.first;
        tokens[3 * place] = texts.second;
    }
    return Join(tokens);
}

// A complete line of file k with an empty token put in before token `before` (1-based): two blanks together.
std::string LineWithDoubleBlankBefore(int file, std::size_t before) {
    std::vector<std::string> tokens = Tokens(file);
    // With `before` 5, the empty token lands where node 102's UX is read, so the reading fails
    // after node 101. With `before` 3, it lands on node 101's unconverted token and pushes the
    // rest along: 101 takes 999 as UZ, and 102 takes 101's UZ as its UX.
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(before - 1), "");
    return Join(tokens);
}

struct NodeValues {
    int node;
    double UX;
    double UZ;
};

// A case describes the grid after a failure as well as the message, because values stored before
// the faulty token stay in place.
struct ReadCase {
    const char* name;
    int file;                     // the one file whose content the case sets; all others are complete
    std::string content;          // the whole text of that file
    std::string error;            // expected message, empty when the reading completes
    int stored_through;           // nodes up to this one hold new values, all later ones kOld ...
    std::vector<NodeValues> expected;  // ... except for these, given exactly
    bool others_in_file_default = true;  // false: nodes of the case's file not listed are not checked
};

// The constructor writes no result files, so a test that needs them calls WriteCompleteFiles
// first; the missing-file test depends on the folder being empty.
class ResultReading : public ::testing::Test {
protected:
    ResultReading() : work(dir.path()) {
        BuildNodes(grid);
        // Nodes default to kOld rather than zero, since zero is itself a value that a reading can
        // store.
        for (auto& node : grid.Nodes) node.UX = node.UZ = kOld;
    }

    void WriteCompleteFiles() {
        for (int k = 1; k <= kResultFileCount; ++k) WriteFile(work.Plain() + ResultFileName(k), Line(k) + "\n");
    }

    // Empty when the reading completes.
    std::string ReadMessage() {
        try {
            ReadSolverResults(work, grid, words);
        } catch (const GameError& e) {
            return e.what();
        }
        return "";
    }

    // The folder must be declared before `work`, which is constructed from its path.
    TempDir dir{"zorvant-results"};
    WorkDirectory work;
    GridModel grid;
    TResultWords words{};
};

const std::string kEmptyToken = "'' is not a valid floating point value";

// In the nan case, file 6 starts at node 501 and node 502 gets "1" and "nan". Node 501 keeps its
// new values, 502 has UX 1 but still the old UZ, and later nodes hold kOld. The two overflow cases
// differ by range: 1e400 is too large for a double but fits an 80-bit extended number, while
// 1e5000 fits neither and is reported as no number at all.
std::vector<ReadCase> Cases() {
    return {
        {"complete files read every node", 1, Line(1) + "\n", "", 2091, {}},
        {"a blank after the last number changes nothing", 3, Line(3) + " \r\n", "", 2091, {}},
        {"two blanks before a converted token give the empty token", 2, LineWithDoubleBlankBefore(2, 5) + "\n",
         kEmptyToken, 101, {}},
        {"two blanks before an unconverted token shift the degrees of freedom", 2,
         LineWithDoubleBlankBefore(2, 3) + "\n", "", 2091,
         {{101, DefaultUX(101), 999.0}, {102, DefaultUZ(101), 999.0}, {200, DefaultUZ(199), 999.0}},
         false},
        {"exponent letters, signs, points at either end", 4,
         LineWith(4, {{301, {"1.5E+003", "-2.5e-003"}},
                      {302, {"+1", "1."}},
                      {303, {".5", "5e"}},
                      {304, {".", "-6.4E+002"}},
                      {305, {"+2.5e+1", "-.25"}}}) + "\n",
         "", 2091,
         {{301, 1500.0, -0.0025}, {302, 1.0, 1.0}, {303, 0.5, 5.0}, {304, 0.0, -640.0}, {305, 25.0, -0.25}}},
        {"the time token may hold anything, even letters", 5,
         [] {
             auto t = Tokens(5);
             // The text contains "nan", which is refused as a displacement, so this passes only if
             // the time token is never converted.
             t[0] = "time,x:nan";
             return Join(t) + "\n";
         }(),
         "", 2091, {}},
        {"a comma as decimal separator is refused", 6, LineWith(6, {{501, {"0,25", "1"}}}) + "\n",
         "'0,25' is not a valid floating point value", 500, {}},
        {"nan is refused, after the UX before it was stored", 6, LineWith(6, {{502, {"1", "nan"}}}) + "\n",
         "'nan' is not a valid floating point value", 501, {{502, 1.0, kOld}}},
        {"inf is refused", 6, LineWith(6, {{503, {"inf", "1"}}}) + "\n", "'inf' is not a valid floating point value",
         502, {}},
        {"hexadecimal is refused", 6, LineWith(6, {{503, {"0x1A", "1"}}}) + "\n",
         "'0x1A' is not a valid floating point value", 502, {}},
        {"file 21's 274 tokens are complete", 21, Line(21) + "\n", "", 2091, {{2091, DefaultUX(2091), DefaultUZ(2091)}}},
        {"file 21 without token 274 lacks the UZ of node 2091", 21,
         [] {
             auto t = Tokens(21);
             // Token 274 is the UZ of node 2091. Its UX comes earlier in the line and is stored
             // before the empty UZ stops the reading, hence the new UX beside the old UZ.
             t.pop_back();
             return Join(t) + "\n";
         }(),
         kEmptyToken, 2090, {{2091, DefaultUX(2091), kOld}}},
        {"lines after the first change nothing", 7,
         Line(7) + "\n" + LineWith(7, {{601, {"1e400", "x"}}}) + "\n\n" + "garbage", "", 2091, {}},
        {"an empty first line is a single empty token", 8, "\n" + Line(8) + "\n", kEmptyToken, 700, {}},
        {"a CR alone ends the line", 9, Line(9) + "\r" + "x y z", "", 2091, {}},
        {"a LF alone ends the line", 10, Line(10) + "\n" + "x y z", "", 2091, {}},
        {"CR LF ends the line", 11, Line(11) + "\r\n" + "x y z\r\n", "", 2091, {}},
        {"a line without an end", 11, Line(11), "", 2091, {}},
        {"a NUL ends the text", 12, Line(12) + std::string(1, '\0') + "x y z\n", "", 2091, {}},
        {"a NUL first leaves no line", 12, std::string(1, '\0') + Line(12) + "\n", "List index out of bounds (0)",
         1100, {}},
        {"too large for a double is an overflow", 13, LineWith(13, {{1201, {"1", "1e400"}}}) + "\n",
         "Floating point overflow", 1200, {{1201, 1.0, kOld}}},
        {"too large even for extended precision is not a number", 13, LineWith(13, {{1201, {"1e5000", "1"}}}) + "\n",
         "'1e5000' is not a valid floating point value", 1200, {}},
        {"tiny numbers read as zero", 13, LineWith(13, {{1201, {"1e-400", "-1e-5000"}}}) + "\n", "", 2091,
         {{1201, 0.0, 0.0}}},
        {"an empty file holds no line", 14, "", "List index out of bounds (0)", 1300, {}},
        {"a short line never borrows tokens of the file before", 2, "1 0.5 999\n", kEmptyToken, 100,
         {{101, 0.5, kOld}}},
        {"a line of more than 1000 tokens keeps its first 1000", 15,
         [] {
             std::string line = Line(15);
             // The line grows to 301 + 900 = 1201 tokens, past the limit of 1000. Converting any
             // of the added ones would raise the overflow error, so a clean reading shows that
             // they are ignored.
             for (int i = 0; i < 900; ++i) line += " 1e400";
             return line + "\n";
         }(),
         "", 2091, {}},
        {"a tab is no separator", 16, LineWith(16, {{1501, {"1\t2", "1"}}}) + "\n",
         "'1\t2' is not a valid floating point value", 1500, {}},
        {"control characters around a token are trimmed", 17, LineWith(17, {{1601, {"\t\x01-3\x1f", "4\x7f"}}}) + "\n",
         "'4\x7f' is not a valid floating point value", 1600, {{1601, -3.0, kOld}}},
    };
}

TEST_F(ResultReading, TableOfCases) {
    for (const ReadCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The cases share one grid, so values left by the case before must be wiped, or a node
        // that this case failed to store could look right.
        for (auto& node : grid.Nodes) node.UX = node.UZ = kOld;
        // The full set is written first and the case's file after it; this also repairs the file
        // that the previous case spoiled.
        WriteCompleteFiles();
        WriteFile(work.Plain() + ResultFileName(c.file), c.content);

        EXPECT_EQ(ReadMessage(), c.error);

        std::map<int, NodeValues> listed;
        for (const auto& v : c.expected) listed[v.node] = v;
        int wrong = 0;
        for (int n = 1; n <= grid.NodeCount; ++n) {
            const TNodeRec& node = grid.Nodes[static_cast<std::size_t>(n)];
            // Up to `stored_through` the well-formed values are expected, beyond it the old ones.
            // Nodes listed in the case override both.
            double ux = n <= c.stored_through ? DefaultUX(n) : kOld;
            double uz = n <= c.stored_through ? DefaultUZ(n) : kOld;
            if (auto it = listed.find(n); it != listed.end()) {
                ux = it->second.UX;
                uz = it->second.UZ;
            } else if (!c.others_in_file_default && n >= FirstNode(c.file) && n <= LastNode(c.file)) {
                // When tokens have shifted, most nodes of that file hold displaced values, so only
                // the listed ones are compared there; nodes of the other files are still checked.
                continue;
            }
            if (node.UX != ux || node.UZ != uz) {
                // Only the first three mismatches are printed, since one shifted token can spoil a
                // hundred nodes; `wrong` still counts the rest.
                if (++wrong <= 3) ADD_FAILURE() << "node " << n << ": " << node.UX << ", " << node.UZ << " instead of " << ux << ", " << uz;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// One time token and three per node: 1 + 3 × 100 = 301, and 1 + 3 × 91 = 274 for nodes 2001 to
// 2091. This checks the test's own line builder, on which the table rests.
TEST_F(ResultReading, CompleteLinesHave301TokensAnd274InTheLastFile) {
    EXPECT_EQ(Tokens(1).size(), 301u);
    EXPECT_EQ(Tokens(20).size(), 301u);
    EXPECT_EQ(Tokens(21).size(), 274u);
}

// The expected path is put together from the folder and a slash, not from `Plain()`, so this also
// pins the separator that `Plain()` supplies in the other tests.
TEST_F(ResultReading, MissingFileNamesThePlainPathAndTheCause) {
    EXPECT_EQ(ReadMessage(), "Cannot open file \"" + dir.path() + "/node1.out\". No such file or directory");
    EXPECT_EQ(grid.Nodes[1].UX, kOld);
}

// File 12 begins at node 1101, so node 1100 is the last one stored, and the good files after the
// gap must not be read.
TEST_F(ResultReading, MissingLaterFileStopsThereKeepingWhatWasRead) {
    WriteCompleteFiles();
    std::filesystem::remove(work.Plain() + "node12.out");
    EXPECT_EQ(ReadMessage(), "Cannot open file \"" + work.Plain() + "node12.out\". No such file or directory");
    EXPECT_EQ(grid.Nodes[1100].UZ, DefaultUZ(1100));
    EXPECT_EQ(grid.Nodes[1101].UX, kOld);
    EXPECT_EQ(grid.Nodes[2091].UZ, kOld);
}

TEST_F(ResultReading, DirectoryInPlaceOfAFileCannotBeOpened) {
    WriteCompleteFiles();
    std::filesystem::remove(work.Plain() + "node3.out");
    std::filesystem::create_directory(work.Plain() + "node3.out");
    EXPECT_EQ(ReadMessage(), "Cannot open file \"" + work.Plain() + "node3.out\". Is a directory");
}

TEST_F(ResultReading, UnreadableFileGivesTheOperatingSystemsText) {
    WriteCompleteFiles();
    std::filesystem::permissions(work.Plain() + "node2.out", std::filesystem::perms::none);
    // Root may read a file whatever its mode bits say, so the reading goes through
    // AsUnprivilegedOwner to meet the permission error even when the suite runs as root.
    EXPECT_EQ(AsUnprivilegedOwner(dir.path(), [this] { return ReadMessage(); }),
              "Cannot open file \"" + work.Plain() + "node2.out\". Permission denied");
}

TEST_F(ResultReading, CommaDecimalLocaleStillReadsPoints) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later `setlocale` call may overwrite the storage that the
    // returned pointer refers to.
    const std::string saved = old ? old : "C";
    // A failed `setlocale` leaves the locale as it was, so nothing needs restoring before the
    // skip.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no comma-decimal locale installed";
    WriteCompleteFiles();
    WriteFile(work.Plain() + "node1.out", LineWith(1, {{1, {"1.5E+003", "-0.25"}}}) + "\n");
    const std::string message = ReadMessage();
    // The locale belongs to the whole process, so it is put back before the checks; ReadMessage
    // turns a GameError into text, so a failed reading gets here too.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(message, "");
    EXPECT_EQ(grid.Nodes[1].UX, 1500.0);
    EXPECT_EQ(grid.Nodes[1].UZ, -0.25);
    EXPECT_EQ(grid.Nodes[2091].UZ, DefaultUZ(2091));
}

TEST(SplitResultLine, BlanksSeparateAndLaterEntriesKeepTheirValues) {
    TResultWords words{};
    EXPECT_EQ(SplitResultLine("a b c d e", words), 5);
    // Each blank ends a token, so "x  y " splits into x, an empty token, y and a final empty
    // token. Tokens are stored from index 1, and slot 0 stays empty.
    EXPECT_EQ(SplitResultLine("x  y ", words), 4);
    EXPECT_EQ(words[1], "x");
    EXPECT_EQ(words[2], "");
    EXPECT_EQ(words[3], "y");
    EXPECT_EQ(words[4], "");
    EXPECT_EQ(words[5], "e");  // untouched by the shorter line
    EXPECT_EQ(words[0], "");
}

// A line without blanks still counts as one token, so slot 1 is overwritten with an empty text
// while slot 2 keeps its old value.
TEST(SplitResultLine, EmptyLineIsOneEmptyToken) {
    TResultWords words{};
    words[1] = "old";
    words[2] = "kept";
    EXPECT_EQ(SplitResultLine("", words), 1);
    EXPECT_EQ(words[1], "");
    EXPECT_EQ(words[2], "kept");
}

TEST(SplitResultLine, OnlyCode32SeparatesAndTokensAreTrimmedOfControlCharacters) {
    TResultWords words{};
    // The literal is split after \x1f because a hexadecimal escape takes in every hex digit that
    // follows, and the 3 would become part of it. The tab between 1 and 2 is inside the token, so
    // it neither separates nor gets trimmed.
    EXPECT_EQ(SplitResultLine("\t1\t2\x01 \x1f" "3\x7f \xe9", words), 3);
    EXPECT_EQ(words[1], "1\t2");
    EXPECT_EQ(words[2], "3\x7f");   // 127 is above the trimmed range
    EXPECT_EQ(words[3], "\xe9");    // bytes above 127 are not control characters
}

TEST(SplitResultLine, KeepsTheFirst1000Tokens) {
    TResultWords words{};
    // Slot 1000 gets a marker so that the last permitted token can be seen to replace it; a limit
    // one too low would leave "old" there.
    words[1000] = "old";
    std::string line;
    for (int i = 1; i <= 1200; ++i) line.append(i > 1 ? " " : "").append(std::to_string(i));
    EXPECT_EQ(SplitResultLine(line, words), 1000);
    EXPECT_EQ(words[1], "1");
    EXPECT_EQ(words[999], "999");
    EXPECT_EQ(words[1000], "1000");
}

class SolverFileDeletion : public ::testing::Test {
protected:
    SolverFileDeletion() : work(dir.path()) {}
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared. The iterator does not descend, so the contents of a subfolder don't appear.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir{"zorvant-delete"};
    WorkDirectory work;
};

// Both deletions must accept a folder where there is nothing to remove, without throwing or
// creating anything.
TEST_F(SolverFileDeletion, NothingToDeleteIsNoError) {
    EXPECT_NO_THROW(DeleteSolverFiles(work));
    EXPECT_NO_THROW(DeleteResultFiles(work));
    EXPECT_TRUE(Names().empty());
}

TEST_F(SolverFileDeletion, RemovesExactlyTheScriptAndTheResultFiles) {
    WriteFile(work.Plain() + kScriptFileName, "wipe\r\n");
    for (int k = 1; k <= kResultFileCount; ++k) WriteFile(work.Plain() + ResultFileName(k), "1 2 3\n");
    // The names sit just outside what may be deleted: numbers 0 and 22 border the range 1 to 21,
    // and one name only adds a suffix to a result file's name. A deletion by pattern such as
    // node*.out would take too much.
    const std::vector<std::string> bystanders{"co.tcl", "node0.out", "node22.out", "node1.out.bak", "opensees.exe", "other.txt"};
    for (const auto& name : bystanders) WriteFile(work.Plain() + name, "x");
    std::filesystem::create_directory(work.Plain() + "sub");
    WriteFile(work.Plain() + "sub/node1.out", "x");

    DeleteSolverFiles(work);

    std::vector<std::string> expected = bystanders;
    expected.emplace_back("sub");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_TRUE(std::filesystem::exists(work.Plain() + "sub/node1.out"));
}

// Unlike DeleteSolverFiles, this deletion must leave the script, so the two calls can't replace
// each other.
TEST_F(SolverFileDeletion, ResultDeletionKeepsTheScript) {
    WriteFile(work.Plain() + kScriptFileName, "wipe\r\n");
    for (int k = 1; k <= kResultFileCount; ++k) WriteFile(work.Plain() + ResultFileName(k), "1 2 3\n");
    DeleteResultFiles(work);
    EXPECT_EQ(Names(), std::vector<std::string>{kScriptFileName});
}

TEST_F(SolverFileDeletion, SomeFilesMissingOrUndeletableDoNotStopTheOthers) {
    // Only odd-numbered files are written, so missing names alternate with present ones, and the
    // directory in place of file 2 adds a refusal early on. Files 3 to 21 are gone afterwards only
    // if the deletion carries on past both.
    for (int k = 1; k <= kResultFileCount; k += 2) WriteFile(work.Plain() + ResultFileName(k), "1\n");
    std::filesystem::create_directory(work.Plain() + "node2.out");  // unlink refuses a directory
    DeleteSolverFiles(work);
    EXPECT_EQ(Names(), std::vector<std::string>{"node2.out"});
}

}  // namespace
}  // namespace zorvant
