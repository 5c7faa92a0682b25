// The game's own analysis path, step for step as ANALYSIS takes it, without the window and its pauses.
#include "optimiser/game_check.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "board/board_cells.h"
#include "board/canvas.h"
#include "board/render.h"
#include "board/sampling.h"
#include "common/game_error.h"
#include "solver/analysis_values.h"
#include "solver/result_files.h"
#include "solver/solver_contract.h"
#include "solver/solver_process.h"
#include "solver/solver_script.h"
#include "solver/work_directory.h"

namespace zorvant::par {

namespace {

constexpr std::chrono::milliseconds kSolverBound{60000};

// A fresh private folder, removed again with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvant-par-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw GameError("Cannot create a work folder in " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::string SolverBesideExecutable() { return ExecutableDirectory() + kSolverProgramName; }

GameFigures JudgeLikeTheGame(const StructureModel& model, const Design& design, const std::string& solver_program) {
    // The board as the end of the last stroke leaves it, read back as ANALYSIS reads it.
    GridModel drawn = model.Kinds(design);
    TCanvas board;
    BoardCells cells;
    DrawModel(board, cells, drawn, 0.0);
    GridModel grid;
    BuildNodes(grid);
    BuildElements(grid);
    ReadBoard(board, cells, grid);
    ApplyLevelCells(model.Level(), grid);
    DrawModel(board, cells, grid, 0.0);

    GameFigures figures;
    figures.blocks = CountBlocks(grid);
    figures.score = kFullScore - figures.blocks;

    const ScratchFolder scratch;
    // The game starts the solver from its own folder: here the work folder holds a link to it.
    std::error_code link_error;
    std::filesystem::create_symlink(std::filesystem::absolute(solver_program), scratch.Path() / kSolverProgramName,
                                    link_error);
    if (link_error) throw GameError("Cannot link the solver " + solver_program + ": " + link_error.message());
    const WorkDirectory work(scratch.Path().string());
    WriteSolverScript(grid, model.Level(), work);
    DeleteResultFiles(work);
    SolverProcess solver = RunSolver(work);
    solver.FinishWithin(kSolverBound);
    TResultWords words;
    ReadSolverResults(work, grid, words);
    figures.max_disp = MaxVerticalDisplacement(grid);
    figures.display = DisplacementText(figures.max_disp);
    DeformationScale(figures.max_disp);  // the game stops here with its message when MaxDisp is 0
    figures.win = IsWin(figures.max_disp, model.Level().DispLimit);
    figures.verdict = figures.win ? WinText(figures.score) : kGameOverText;
    DeleteSolverFiles(work);
    return figures;
}

std::string MaxDispText(double max_disp) {
    // Six significant digits, as the result files hold it; then the shortest text of that value,
    // so that the game's own figure prints as the files wrote it ("272.937", "1234570").
    char text[64];
    const std::to_chars_result rounded =
        std::to_chars(text, text + sizeof text, max_disp, std::chars_format::general, kResultDigits);
    double six_digits = 0.0;
    if (rounded.ec != std::errc() || std::from_chars(text, rounded.ptr, six_digits).ec != std::errc()) return "?";
    const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, six_digits);
    return shortest.ec == std::errc() ? std::string(text, shortest.ptr) : std::string("?");
}

bool AgreesToThePrintedDigits(double in_process, double game) {
    if (!std::isfinite(in_process) || !std::isfinite(game)) return false;
    if (game == 0.0) return in_process == 0.0;
    // The game's figure is the in-process one rounded to six digits, up to the two solvers' round-off:
    // half a unit of the sixth digit, and a thousandth of that unit for the round-off.
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(game))) - (kResultDigits - 1));
    return std::fabs(in_process - game) <= 0.5 * unit * 1.001;
}

}  // namespace zorvant::par
