// wipe, model, node, fix.
#include <string>

#include "fem/fem_error.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

int WipeCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "wipe");
    session.Wipe();
    return TCL_OK;
}

int ModelCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage = "model basic -ndm 3 ?-ndf 6?";
    args.Require(1, "builder");
    const std::string_view builder = args.Word(1);
    if (builder != "basic" && builder != "Basic" && builder != "BasicBuilder") {
        throw FemError("unknown model builder \"" + std::string(builder) + "\", expected: " + std::string(usage));
    }
    int ndm = 0;
    int ndf = 0;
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
    constexpr std::string_view usage = "node tag x y z ?-mass m1 m2 m3 m4 m5 m6?";
    RequireModel(session);
    if (args.Size() != 5 && args.Size() != 12) args.ExpectArguments(4, 4, usage);
    const int tag = args.Integer(1, "node tag");
    const Eigen::Vector3d coordinates(args.Number(2, "x coordinate"), args.Number(3, "y coordinate"),
                                      args.Number(4, "z coordinate"));
    if (args.Size() == 12) {
        if (args.Word(5) != "-mass") {
            throw FemError("unknown option \"" + std::string(args.Word(5)) + "\", expected: " + std::string(usage));
        }
    }
    const std::size_t node = session.model.AddNode(tag, coordinates);
    if (args.Size() == 12) {
        for (std::size_t i = 6; i < 12; ++i) session.model.Nodes()[node].mass(static_cast<Eigen::Index>(i - 6)) = args.Number(i, "nodal mass");
    }
    return TCL_OK;
}

int FixCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1 + kDofsPerNode, 1 + kDofsPerNode, "fix tag c1 c2 c3 c4 c5 c6 (1 fixed, 0 free)");
    const std::size_t node = session.model.NodeIndex(args.Integer(1, "node tag"));
    std::array<bool, kDofsPerNode> fixity{};
    for (std::size_t d = 0; d < fixity.size(); ++d) {
        const std::string what = "fixity of DOF " + std::to_string(d + 1);
        const int code = args.Integer(d + 2, what);
        if (code != 0 && code != 1) {
            throw FemError("argument " + std::to_string(d + 2) + " (" + what + "): expected 0 or 1 but got " +
                           std::to_string(code));
        }
        fixity[d] = code == 1;
    }
    session.model.Fix(node, fixity);
    return TCL_OK;
}

}  // namespace

void RegisterModelCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<WipeCommand>(interp, session, "wipe");
    Register<ModelCommand>(interp, session, "model");
    Register<NodeCommand>(interp, session, "node");
    Register<FixCommand>(interp, session, "fix");
}

}  // namespace fem
