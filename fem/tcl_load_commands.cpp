// pattern, and inside its body load and sp.
#include <string>

#include "fem/fem_error.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

LoadPattern& CurrentPattern(SolverSession& session, std::string_view command) {
    if (!session.current_pattern) {
        throw FemError("must be used inside the body of a pattern, as in: pattern Plain 1 Linear { " +
                       std::string(command) + " ... }");
    }
    return session.model.Patterns()[*session.current_pattern];
}

int PatternCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    constexpr std::string_view usage = "pattern Plain tag Linear|Constant { load ... }";
    args.ExpectArguments(4, 4, usage);
    if (args.Word(1) != "Plain") {
        throw FemError("unknown pattern type \"" + std::string(args.Word(1)) + "\", expected: " + std::string(usage));
    }
    const int tag = args.Integer(2, "pattern tag");
    const std::string_view series_name = args.Word(3);
    TimeSeries series = TimeSeries::Linear;
    if (series_name == "Constant") {
        series = TimeSeries::Constant;
    } else if (series_name != "Linear") {
        throw FemError("argument 3 (time series): expected Linear or Constant but got \"" + std::string(series_name) +
                       "\"");
    }
    if (session.current_pattern) throw FemError("a pattern cannot be defined inside another pattern's body");
    session.current_pattern = session.model.AddPattern(tag, series);
    const int code = Tcl_EvalObjEx(args.Interp(), args.Object(4), 0);
    session.current_pattern.reset();
    return code;
}

int LoadCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(1 + kDofsPerNode, 1 + kDofsPerNode, "load nodeTag f1 f2 f3 f4 f5 f6");
    LoadPattern& pattern = CurrentPattern(session, "load");
    NodalLoad load;
    load.node = session.model.NodeIndex(args.Integer(1, "node tag"));
    for (std::size_t d = 0; d < kDofsPerNode; ++d) {
        load.forces(static_cast<Eigen::Index>(d)) = args.Number(d + 2, "load on DOF " + std::to_string(d + 1));
    }
    pattern.loads.push_back(load);
    return TCL_OK;
}

int SpCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(3, 3, "sp nodeTag dof value");
    LoadPattern& pattern = CurrentPattern(session, "sp");
    ImposedDisplacement imposed;
    const int tag = args.Integer(1, "node tag");
    imposed.node = session.model.NodeIndex(tag);
    const int dof = args.Integer(2, "DOF");
    if (dof < 1 || dof > kDofsPerNode) throw FemError("argument 2 (DOF): expected 1 to 6 but got " + std::to_string(dof));
    if (session.model.Nodes()[imposed.node].fixed[static_cast<std::size_t>(dof - 1)]) {
        throw FemError("DOF " + std::to_string(dof) + " of node " + std::to_string(tag) +
                       " is fixed by fix; it cannot also be given a displacement");
    }
    imposed.dof = dof - 1;
    imposed.value = args.Number(3, "displacement value");
    pattern.imposed.push_back(imposed);
    return TCL_OK;
}

}  // namespace

void RegisterLoadCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<PatternCommand>(interp, session, "pattern");
    Register<LoadCommand>(interp, session, "load");
    Register<SpCommand>(interp, session, "sp");
}

}  // namespace fem
