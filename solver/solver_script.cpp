// Assembles the solver script in memory and puts it in place whole: written aside, then renamed.
#include "solver/solver_script.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "common/game_error.h"
#include "common/number_text.h"
#include "common/os_error_text.h"
#include "solver/result_files.h"
#include "solver/solver_contract.h"
#include "solver/termination_cleanup.h"

namespace zorvant {

namespace {

// Builds the whole script as one string, then writes it to a temporary file and renames that over
// the final name. The text runs in the order the solver needs: nodes, supports, material,
// elements, recorders, loads, and last the analysis settings with the single analyze command.
// WriteSolverScript takes the finished text and lets TemporaryScript own the descriptor and path,
// so each early exit by exception closes and removes the file. The temporary name is also noted in
// TerminationCleanup while that object lives, for the case where a signal ends the game. Nodes and
// elements are counted from 1, so slot 0 is not read here.
const TNodeRec& NodeAt(const GridModel& grid, std::int32_t n) { return grid.Nodes[static_cast<std::size_t>(n)]; }

}  // namespace

std::string SolverScriptText(const GridModel& grid, const LevelState& level) {
    std::string script;
    script.reserve(std::size_t{256} * 1024);
    const auto line = [&script](const std::string& text) {
        script += text;
        script += "\r\n";
    };
    const auto D = [](std::int64_t value) { return FormatInteger(value); };
    const auto E = [](double value) { return FormatScientific4(value); };

    line("wipe");
    line("model basic -ndm 3 -ndf 6");
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        const TNodeRec& node = NodeAt(grid, n);
        // The model lies in the X-Z plane: Y is written as zero for each node, though the solver
        // works in three dimensions with six degrees of freedom.
        line("node " + D(n) + " " + E(node.X) + " 0.000E+000 " + E(node.Z));
    }
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        const std::int32_t kind = NodeAt(grid, n).Kind;
        // A 1 fixes a degree of freedom, in the order three displacements, then three rotations.
        // Block and Load nodes stay free to move along X and Z and to turn about Y, which keeps
        // the structure in its plane. Other nodes are fixed completely, so a node without an
        // element adds no unknown without stiffness to the equations.
        const bool in_structure = kind == Block || kind == Load;
        line("fix " + D(n) + (in_structure ? " 0 1 0 1 0 1" : " 1 1 1 1 1 1"));
    }
    line("nDMaterial ElasticIsotropic " + D(kMaterialTag) + " " + kYoungsModulusText + " " + kPoissonsRatioText);
    line("nDMaterial PlateFiber " + D(kPlateFiberTag) + " " + D(kMaterialTag));
    line("section PlateFiber " + D(kSectionTag) + " " + D(kPlateFiberTag) + " " + kThicknessText);
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) {
        const TElementRec& element = grid.Elements[static_cast<std::size_t>(e)];
        // Skipped elements leave gaps in the numbering: the tag stays the grid's own index, so
        // with element 2 empty the script defines 1 and 3.
        if (element.Kind == Empty) continue;
        line("element ShellMITC4 " + D(e) + " " + D(element.N1) + " " + D(element.N2) + " " + D(element.N3) + " " +
             D(element.N4) + " " + D(kSectionTag));
    }
    // Recorders must stand before analyze, since they record only steps made after they are
    // defined. Each file covers its own node range, with the last one bounded by NodeCount.
    for (std::int32_t k = 1; k <= ResultFileCount(grid.NodeCount); ++k) {
        line("recorder Node -file " + ResultFileName(k) + " -time -nodeRange " + D(FirstNodeOfFile(k)) + " " +
             D(LastNodeOfFile(k, grid.NodeCount)) + " -dof 1 2 3 disp");
    }
    line("pattern Plain 1 Linear {");
    const std::string load_value = E(level.LoadFactor * kUnitLoad);
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        if (NodeAt(grid, n).Kind != Load) continue;
        line("load " + D(n) + " 0.000E+000 0.000E+000 " + load_value + " 0.000E+000 0.000E+000 0.000E+000");
    }
    line("}");
    line("constraints Plain");
    line("numberer Plain");
    line("system BandGeneral");
    // Newton iteration stops at an energy increment of 1.0e-6 or gives up after 200 iterations.
    line("test EnergyIncr 1.0e-6 200");
    line("algorithm Newton");
    line("integrator LoadControl 1");
    line("analysis Static");
    // One step is enough: LoadControl 1 raises the load factor from 0 to 1, and the Linear series
    // then applies exactly the loads written above.
    line("analyze 1");
    return script;
}

namespace {

// Removes the temporary script unless it was renamed into place.
class TemporaryScript {
public:
    TemporaryScript(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
        // Only the part after the last separator is noted, because the cleanup deletes relative to
        // the open folder: "/game//.CO.TCL.a1b2c3" is noted as ".CO.TCL.a1b2c3".
        TerminationCleanup::NoteTemporaryScript(path_.substr(path_.rfind(kPathSeparator) + 1).c_str());
    }
    TemporaryScript(const TemporaryScript&) = delete;
    TemporaryScript& operator=(const TemporaryScript&) = delete;
    // Unlinks before forgetting the note, so a signal arriving between the two still finds the
    // name.
    ~TemporaryScript() {
        Close();
        if (!path_.empty()) static_cast<void>(::unlink(path_.c_str()));
        TerminationCleanup::ForgetTemporaryScript();
    }
    int fd() const { return fd_; }
    bool Close() {
        if (fd_ < 0) return true;
        const bool closed = ::close(fd_) == 0;
        // Cleared even when close fails, so the destructor can't close a number that may already
        // belong to another file.
        fd_ = -1;
        return closed;
    }
    // The file now has its final name and must stay.
    void Keep() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may accept only part of the text, so the loop goes on from the first byte not yet
        // written.
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

void WriteSolverScript(const GridModel& grid, const LevelState& level, const WorkDirectory& work) {
    const std::string text = SolverScriptText(grid, level);
    const std::string path = work.Doubled() + kScriptFileName;

    // A new file of our own (O_EXCL: never an existing file, never through a link), renamed over
    // the script's name once it is complete: a link planted under that name is replaced, not
    // written through, and a failed write leaves no partial script behind.
    std::string temporary_path = work.Doubled() + kScriptTemporaryPrefix + "XXXXXX";
    // mkostemp fills in the six X characters in place, so temporary_path holds the real name from
    // here on.
    const int fd = ::mkostemp(temporary_path.data(), O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        throw GameError("Cannot create file \"" + path + "\". " + OsErrorText(error));
    }
    TemporaryScript temporary(fd, temporary_path);
    // mkostemp makes the file private; the script is an ordinary text file like any other.
    static_cast<void>(::fchmod(fd, 0644));
    // The file is closed before the rename, and a failed close counts as a failed write, since
    // some file systems report write errors only then.
    if (!WriteAll(fd, text) || !temporary.Close()) throw GameError("Stream write error");
    if (::rename(temporary_path.c_str(), path.c_str()) != 0) {
        const int error = errno;
        throw GameError("Cannot create file \"" + path + "\". " + OsErrorText(error));
    }
    temporary.Keep();
}

}  // namespace zorvant
