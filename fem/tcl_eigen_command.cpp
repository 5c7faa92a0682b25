// eigen ?options? numModes returns the eigenvalues omega^2 as a list; nodeEigenvector reads a mode's shape.
#include "fem/tcl_eigen_command.h"

#include <string>
#include <string_view>

#include "fem/eigen_analysis.h"
#include "fem/fem_error.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

// OpenSees's spellings of its eigen solvers, with or without the dash: all solve the same problem here.
bool IsSolverWord(std::string_view word) {
    if (word.starts_with("-")) word.remove_prefix(1);
    for (const std::string_view solver : {"genBandArpack", "genBandArpackEigen", "genBandArpackSolver", "symmBandLapack",
                                          "symmBandLapackEigen", "fullGenLapack", "fullGenLapackEigen"}) {
        if (word == solver) return true;
    }
    return false;
}

// Reads options from every word between the name and the last, takes the last as the mode count,
// and leaves the computed modes in the session, where nodeEigenvector finds them.
int EigenCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    constexpr std::string_view usage =
        "eigen ?-generalized|-standard? ?-genBandArpack|-symmBandLapack|-fullGenLapack? numModes";
    // Guarantees at least two words, so count_index below is never 0, the command's name.
    args.Require(1, "number of modes");
    EigenProblem problem = EigenProblem::Generalized;
    // Stops before the last word. For "eigen -standard 5" the size is 3, so only word 1 is read as
    // an option and word 2 is the count. When options conflict, the last one wins.
    for (std::size_t i = 1; i + 1 < args.Size(); ++i) {
        std::string_view option = args.Word(i);
        if (option.starts_with("-")) option.remove_prefix(1);
        if (option == "standard") {
            problem = EigenProblem::Standard;
        } else if (option == "generalized" || option == "frequency") {
            problem = EigenProblem::Generalized;
        } else if (option == "findLargest") {
            throw FemError("argument " + std::to_string(i) + ": -findLargest is not available; eigen finds the lowest modes");
        } else if (!IsSolverWord(option)) {
            // Quotes the word as the script wrote it, since option has already lost its dash.
            throw FemError("argument " + std::to_string(i) + ": unknown eigen solver \"" + std::string(args.Word(i)) +
                           "\", expected: " + std::string(usage));
        }
    }
    const std::size_t count_index = args.Size() - 1;
    const int count = args.Integer(count_index, "number of modes");
    if (count < 1) {
        throw FemError("argument " + std::to_string(count_index) + " (number of modes): expected at least 1 but got " +
                       std::to_string(count));
    }
    // Replaces the modes of any earlier run. If LowestModes throws, the assignment does not happen
    // and the earlier modes stay.
    session.modes = LowestModes(session.model, count, problem);
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const double value : session.modes.eigenvalues) Tcl_ListObjAppendElement(args.Interp(), list, Tcl_NewDoubleObj(value));
    Tcl_SetObjResult(args.Interp(), list);
    return TCL_OK;
}

// Computes nothing: it reads the modes the last successful eigen stored, and returns one value
// when a DOF is given or else the node's whole block as a list.
int NodeEigenvectorCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(2, 3, "nodeEigenvector nodeTag mode ?dof?");
    const std::size_t node = session.model.NodeIndex(args.Integer(1, "node tag"));
    const int mode = args.Integer(2, "mode");
    // Modes count from 1, so with 3 stored vectors 1 to 3 are accepted, and with none stored every
    // mode is refused.
    if (mode < 1 || mode > static_cast<int>(session.modes.eigenvectors.size())) {
        throw FemError("argument 2 (mode): mode " + std::to_string(mode) + " has not been computed; eigen found " +
                       std::to_string(session.modes.eigenvectors.size()));
    }
    const Eigen::VectorXd& vector = session.modes.eigenvectors[static_cast<std::size_t>(mode - 1)];
    // Each node owns kDofsPerNode consecutive entries, in node index order. With 6 per node, node
    // index 2 starts at 12 and its DOF 3 is entry 12 + 3 - 1 = 14.
    const auto first = static_cast<Eigen::Index>(node * kDofsPerNode);
    if (args.Size() == 4) {
        const int dof = args.Integer(3, "DOF");
        // Without this check DOF 7 would read the first entry of the next node, or run past the
        // end for the last one.
        if (dof < 1 || dof > kDofsPerNode) throw FemError("argument 3 (DOF): expected 1 to 6 but got " + std::to_string(dof));
        args.SetResult(vector(first + dof - 1));
        return TCL_OK;
    }
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (int d = 0; d < kDofsPerNode; ++d) Tcl_ListObjAppendElement(args.Interp(), list, Tcl_NewDoubleObj(vector(first + d)));
    Tcl_SetObjResult(args.Interp(), list);
    return TCL_OK;
}

}  // namespace

// Plain Register leaves both commands out of session.direct_commands, so they are called through
// Tcl.
void RegisterEigenCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<EigenCommand>(interp, session, "eigen");
    Register<NodeEigenvectorCommand>(interp, session, "nodeEigenvector");
}

}  // namespace fem
