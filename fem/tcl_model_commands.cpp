// wipe, model, node, fix.
#include <array>
#include <cmath>
#include <string>

#include "fem/fem_error.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

// Has no RequireModel call, so a script may start with wipe before any model command.
int WipeCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "wipe");
    session.Wipe();
    return TCL_OK;
}

// The only handler here that sets model_defined. It does so at the very end, after the options
// have been accepted, and it clears nothing: a second model command keeps the nodes already there.
int ModelCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage = "model basic -ndm 3 ?-ndf 6?";
    args.Require(1, "builder");
    const std::string_view builder = args.Word(1);
    if (builder != "basic" && builder != "Basic" && builder != "BasicBuilder") {
        throw FemError("unknown model builder \"" + std::string(builder) + "\", expected: " + std::string(usage));
    }
    // Zero stands for "not given". A missing -ndf falls back to six, while -ndm has to be written
    // out.
    int ndm = 0;
    int ndf = 0;
    // Options come in pairs of name and value, hence the step of two.
    for (std::size_t i = 2; i < args.Size(); i += 2) {
        const std::string_view option = args.Word(i);
        if (option == "-ndm") {
            ndm = args.Integer(i + 1, "number of dimensions after -ndm");
        } else if (option == "-ndf") {
            ndf = args.Integer(i + 1, "number of DOFs per node after -ndf");
        } else {
            throw FemError("unknown option \"" + std::string(option) + "\", expected: " + std::string(usage));
        }
    }
    if (ndm == 0) throw FemError("-ndm is missing, expected: " + std::string(usage));
    if (ndf == 0) ndf = kDofsPerNode;
    if (ndm != 3 || ndf != kDofsPerNode) {
        throw FemError("only three-dimensional models with six DOFs per node are supported (-ndm 3 -ndf 6), got -ndm " +
                       std::to_string(ndm) + " -ndf " + std::to_string(ndf));
    }
    session.model_defined = true;
    return TCL_OK;
}

int NodeCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage = "node tag x y z ?-ndf 6? ?-mass m1 m2 m3 m4 m5 m6?";
    RequireModel(session);
    // The name, tag and three coordinates make five words, so options can start at word 5.
    if (args.Size() < 5) args.ExpectArguments(4, 4, usage);
    const int tag = args.Integer(1, "node tag");
    const Eigen::Vector3d coordinates(args.Number(2, "x coordinate"), args.Number(3, "y coordinate"),
                                      args.Number(4, "z coordinate"));
    // A node without -mass has zero mass in all six DOFs.
    NodeVector mass = NodeVector::Zero();
    for (std::size_t i = 5; i < args.Size();) {
        const std::string_view option = args.Word(i);
        if (option == "-ndf") {
            const int ndf = args.Integer(i + 1, "number of DOFs after -ndf");
            if (ndf != kDofsPerNode) {
                throw FemError("-ndf " + std::to_string(ndf) + ": every node has six DOFs (-ndf 6)");
            }
            i += 2;
        } else if (option == "-mass") {
            // The six masses are words i + 1 to i + 6, so the command needs at least i + 7 words.
            // With -mass at word 5 that is 12 words, or the 11 arguments named in the error.
            if (args.Size() < i + 1 + kDofsPerNode) args.ExpectArguments(11, 11, usage);
            for (int d = 0; d < kDofsPerNode; ++d) {
                mass(d) = args.Number(i + 1 + static_cast<std::size_t>(d), "mass of DOF " + std::to_string(d + 1));
                if (mass(d) < 0.0) throw FemError("mass of DOF " + std::to_string(d + 1) + " must not be negative");
            }
            i += 1 + kDofsPerNode;
        } else {
            // A single extra word, as in "node 1 0 0 0 5", is more likely a wrong number of
            // coordinates than an option, so it is reported as a wrong argument count.
            if (i == 5 && args.Size() == 6) args.ExpectArguments(4, 4, usage);
            throw FemError("unknown option \"" + std::string(option) + "\", expected: " + std::string(usage));
        }
    }
    // Called only after all options are read, so a bad mass or an unknown option adds no node. The
    // returned index is then used to set the mass.
    const std::size_t index = session.model.AddNode(tag, coordinates);
    session.model.Nodes()[index].mass = mass;
    return TCL_OK;
}

int MassCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1 + kDofsPerNode, 1 + kDofsPerNode, "mass nodeTag m1 m2 m3 m4 m5 m6");
    const std::size_t node = session.model.NodeIndex(args.Integer(1, "node tag"));
    // Needs no starting value, because the loop either sets all six entries or throws.
    NodeVector mass;
    for (int d = 0; d < kDofsPerNode; ++d) {
        mass(d) = args.Number(2 + static_cast<std::size_t>(d), "mass of DOF " + std::to_string(d + 1));
        if (mass(d) < 0.0) throw FemError("argument " + std::to_string(d + 2) + " (mass of DOF " + std::to_string(d + 1) + "): must not be negative");
    }
    // Replaces the node's mass, including one given by "node ... -mass"; the values are not added
    // up. It is written only after all six have been checked.
    session.model.Nodes()[node].mass = mass;
    return TCL_OK;
}

// Shared by fix and the fixX, fixY and fixZ commands; first is the index of the word c1.
std::array<bool, kDofsPerNode> Fixity(const CommandArgs& args, std::size_t first) {
    // Named once: a board's script has a fix line for every node.
    static constexpr std::array<std::string_view, kDofsPerNode> kWhat{"fixity of DOF 1", "fixity of DOF 2", "fixity of DOF 3",
                                                                     "fixity of DOF 4", "fixity of DOF 5", "fixity of DOF 6"};
    std::array<bool, kDofsPerNode> fixity{};
    for (std::size_t d = 0; d < fixity.size(); ++d) {
        const int code = args.Integer(first + d, kWhat[d]);
        // Only 0 and 1 are accepted, so a coordinate or tag that has slipped into these places is
        // reported and not taken as "fixed".
        if (code != 0 && code != 1) {
            throw FemError("argument " + std::to_string(first + d) + " (" + std::string(kWhat[d]) + "): expected 0 or 1 but got " +
                           std::to_string(code));
        }
        fixity[d] = code == 1;
    }
    return fixity;
}

int FixCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1 + kDofsPerNode, 1 + kDofsPerNode, "fix tag c1 c2 c3 c4 c5 c6 (1 fixed, 0 free)");
    const std::size_t node = session.model.NodeIndex(args.Integer(1, "node tag"));
    // The codes are all read before Fix is called, so a wrong one leaves the node unchanged.
    session.model.Fix(node, Fixity(args, 2));
    return TCL_OK;
}

// fixX, fixY, fixZ: fix every node whose coordinate along the axis lies within the tolerance of the value.
template <int Axis>
int FixAtCoordinateCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    // One template serves three commands, so the name for the messages comes from the word the
    // script used.
    const std::string name(args.Word(0));
    const std::string usage = name + " coordinate c1 c2 c3 c4 c5 c6 ?-tol tolerance? (1 fixed, 0 free)";
    // Eight words are the name, the coordinate and six codes; "-tol t" makes ten. Nine would be an
    // option without its value.
    if (args.Size() != 8 && args.Size() != 10) args.ExpectArguments(7, 7, usage);
    const double coordinate = args.Number(1, "coordinate");
    const std::array<bool, kDofsPerNode> fixity = Fixity(args, 2);
    // Small but not zero, so that coordinates differing only by rounding still match.
    double tolerance = 1e-10;
    if (args.Size() == 10) {
        if (args.Word(8) != "-tol") {
            throw FemError("unknown option \"" + std::string(args.Word(8)) + "\", expected: " + usage);
        }
        tolerance = args.Number(9, "tolerance after -tol");
        if (tolerance < 0.0) throw FemError("argument 9 (tolerance after -tol): must not be negative");
    }
    for (std::size_t n = 0; n < session.model.Nodes().size(); ++n) {
        // The limit itself counts as a match, so a tolerance of 0 picks exactly equal coordinates.
        // "fixX 2 1 1 1 0 0 0 -tol 0.01" fixes a node at x = 2.005 but not one at 2.02. Only nodes
        // that exist now are looked at, so the nodes must be defined first; matching none is not
        // an error.
        if (std::abs(session.model.Nodes()[n].coordinates(Axis) - coordinate) <= tolerance) session.model.Fix(n, fixity);
    }
    return TCL_OK;
}

int EqualDofCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage = "equalDOF retainedNode constrainedNode dof1 ?dof2 ...?";
    RequireModel(session);
    // At least one DOF is needed. The upper count in the message is 3 + 6 - 1 = 8: two nodes and
    // up to six DOFs.
    if (args.Size() < 4) args.ExpectArguments(3, 3 + kDofsPerNode - 1, usage);
    EqualDof tie;
    tie.retained = session.model.NodeIndex(args.Integer(1, "retained node tag"));
    tie.constrained = session.model.NodeIndex(args.Integer(2, "constrained node tag"));
    for (std::size_t i = 3; i < args.Size(); ++i) {
        const int dof = args.Integer(i, "DOF");
        if (dof < 1 || dof > kDofsPerNode) {
            throw FemError("argument " + std::to_string(i) + " (DOF): expected 1 to 6 but got " + std::to_string(dof));
        }
        // Stored from zero, while the script counts from one: "equalDOF 1 2 1 3" stores 0 and 2.
        tie.dofs.push_back(dof - 1);
    }
    session.model.AddEqualDof(tie);
    // The result is the number of ties after adding this one, so the first equalDOF of a model
    // returns 1.
    args.SetResult(static_cast<int>(session.model.EqualDofs().size()));
    return TCL_OK;
}

int SetNodeCoordCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(3, 3, "setNodeCoord nodeTag dim value (dim 1, 2 or 3)");
    const std::size_t node = session.model.NodeIndex(args.Integer(1, "node tag"));
    const int dim = args.Integer(2, "coordinate direction");
    if (dim < 1 || dim > 3) throw FemError("argument 2 (coordinate direction): expected 1, 2 or 3 but got " + std::to_string(dim));
    // Works on a copy in which one coordinate is replaced, then hands the whole position to
    // MoveNode instead of writing into the node. A bad number therefore leaves the node where it
    // was.
    Eigen::Vector3d coordinates = session.model.Nodes()[node].coordinates;
    coordinates(dim - 1) = args.Number(3, "coordinate value");
    session.model.MoveNode(node, coordinates);
    return TCL_OK;
}

// "wipeAnalysis": forget the analysis choices, keep the model, its state and the recorders.
int WipeAnalysisCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "wipeAnalysis");
    // Both are replaced by newly made objects, so no choice or remembered value from an earlier
    // analysis carries over.
    session.analysis = AnalysisOptions();
    session.analysis_memory = AnalysisMemory();
    return TCL_OK;
}

// "reset": back to the unloaded start: displacements, reactions and the pseudo-time zero.
int ResetCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "reset");
    // Clears the results of each node but not its coordinates, mass or fixity. The handler does
    // not touch the load patterns either, so they are still there for the next analysis.
    for (Node& node : session.model.Nodes()) {
        node.displacement.setZero();
        node.reaction.setZero();
    }
    session.model.SetTime(0.0);
    return TCL_OK;
}

}  // namespace

// The template argument of the fixX, fixY and fixZ handlers is the coordinate index, 0 for x, 1
// for y and 2 for z, and must agree with the name beside it.
void RegisterModelCommands(Tcl_Interp* interp, SolverSession& session) {
    RegisterDirect<WipeCommand>(interp, session, "wipe");
    RegisterDirect<ModelCommand>(interp, session, "model");
    RegisterDirect<NodeCommand>(interp, session, "node");
    RegisterDirect<FixCommand>(interp, session, "fix");
    Register<FixAtCoordinateCommand<0>>(interp, session, "fixX");
    Register<FixAtCoordinateCommand<1>>(interp, session, "fixY");
    Register<FixAtCoordinateCommand<2>>(interp, session, "fixZ");
    RegisterDirect<MassCommand>(interp, session, "mass");
    RegisterDirect<EqualDofCommand>(interp, session, "equalDOF");
    Register<SetNodeCoordCommand>(interp, session, "setNodeCoord");
    Register<WipeAnalysisCommand>(interp, session, "wipeAnalysis");
    Register<ResetCommand>(interp, session, "reset");
}

}  // namespace fem
