// A design judged exactly as the game judges it: drawn on the board and read back, the game's
// script written into a private work folder, the built opensees.exe run there, the game's result
// reader, MaxDisp, score and verdict.
#pragma once

#include <string>

#include "optimiser/design.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

struct GameFigures {
    int blocks = 0;
    double max_disp = 0.0;  // as the game holds it after reading the result files
    int score = 0;
    bool win = false;
    std::string display;    // "STRU DISP = ..."
    std::string verdict;    // the verdict label's text
};

// The solver program beside the running executable.
std::string SolverBesideExecutable();

// Runs the game's pipeline on the design. Throws GameError with the game's own message when the
// analysis fails as it would in the game (for instance no result files: the structure is not held).
GameFigures JudgeLikeTheGame(const StructureModel& model, const Design& design, const std::string& solver_program);

// MaxDisp as text, to the result files' six significant digits: the game's figure exactly as the
// files wrote it, an in-process figure as the files would write it.
std::string MaxDispText(double max_disp);

// Whether an in-process MaxDisp is the game's to the last of the six digits the game reads.
bool AgreesToThePrintedDigits(double in_process, double game);

}  // namespace zorvant::par
