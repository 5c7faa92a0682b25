// constraints, numberer, system, test, algorithm, integrator, analysis, analyze.
#include <array>
#include <string>

#include "fem/fem_error.h"
#include "fem/number_output.h"
#include "fem/static_analysis.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

template <std::size_t N>
std::string OneOf(const CommandArgs& args, std::size_t index, std::string_view what,
                  const std::array<std::string_view, N>& choices) {
    args.Require(index, what);
    const std::string_view word = args.Word(index);
    std::string list;
    for (const std::string_view choice : choices) {
        if (word == choice) return std::string(word);
        list += (list.empty() ? "" : ", ") + std::string(choice);
    }
    throw FemError("argument " + std::to_string(index) + " (" + std::string(what) + "): \"" + std::string(word) +
                   "\" is not available, expected one of " + list);
}

int ConstraintsCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(1, 1, "constraints Plain");
    // Without multi-point constraints a transformation handler does exactly what Plain does.
    session.analysis.constraints = OneOf(args, 1, "constraint handler", std::array<std::string_view, 2>{"Plain", "Transformation"});
    return TCL_OK;
}

int NumbererCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(1, 1, "numberer Plain|RCM|AMD");
    // The sparse factorisation reorders the equations itself; every numberer gives the same answer.
    session.analysis.numberer = OneOf(args, 1, "DOF numberer", std::array<std::string_view, 3>{"Plain", "RCM", "AMD"});
    return TCL_OK;
}

int SystemCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(1, 1, "system BandGeneral|BandSPD|ProfileSPD|SparseGeneral|UmfPack|FullGeneral");
    // One sparse direct solver serves every system type: all of them are exact direct solvers.
    session.analysis.system = OneOf(args, 1, "system of equations",
                                    std::array<std::string_view, 9>{"BandGeneral", "BandSPD", "ProfileSPD", "SparseGeneral",
                                                                    "SparseSPD", "UmfPack", "Umfpack", "FullGeneral", "SparseSYM"});
    return TCL_OK;
}

int TestCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(3, 5, "test EnergyIncr|NormDispIncr|NormUnbalance tol maxIter ?printFlag? ?normType?");
    const std::string name =
        OneOf(args, 1, "convergence test", std::array<std::string_view, 3>{"EnergyIncr", "NormDispIncr", "NormUnbalance"});
    ConvergenceTest test;
    test.kind = name == "EnergyIncr" ? TestKind::EnergyIncr
                : name == "NormDispIncr" ? TestKind::NormDispIncr
                                         : TestKind::NormUnbalance;
    test.tolerance = args.Number(2, "tolerance");
    if (!(test.tolerance > 0.0)) throw FemError("argument 2 (tolerance): expected a positive number but got " + FormatNumber(test.tolerance));
    test.max_iterations = args.Integer(3, "maximum number of iterations");
    if (test.max_iterations < 1) {
        throw FemError("argument 3 (maximum number of iterations): expected at least 1 but got " +
                       std::to_string(test.max_iterations));
    }
    if (args.Size() > 4) test.print_flag = args.Integer(4, "print flag");
    if (args.Size() > 5 && args.Integer(5, "norm type") != 2) throw FemError("argument 5 (norm type): only the 2-norm (2) is available");
    session.analysis.test = test;
    return TCL_OK;
}

int AlgorithmCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(1, 1, "algorithm Newton|ModifiedNewton|Linear");
    const std::string name = OneOf(args, 1, "solution algorithm", std::array<std::string_view, 3>{"Newton", "ModifiedNewton", "Linear"});
    session.analysis.algorithm = name == "Newton" ? Algorithm::Newton
                                 : name == "ModifiedNewton" ? Algorithm::ModifiedNewton
                                                            : Algorithm::Linear;
    return TCL_OK;
}

int IntegratorCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(2, 5, "integrator LoadControl dLambda ?numIter minLambda maxLambda?");
    OneOf(args, 1, "integrator", std::array<std::string_view, 1>{"LoadControl"});
    const double increment = args.Number(2, "load increment dLambda");
    // The optional step-size controls only matter for adaptive stepping, which a fixed LoadControl does not do.
    for (std::size_t i = 3; i < args.Size(); ++i) args.Number(i, "step-size control");
    session.analysis.load_increment = increment;
    return TCL_OK;
}

int AnalysisCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 1, "analysis Static");
    OneOf(args, 1, "analysis type", std::array<std::string_view, 1>{"Static"});
    AnalysisOptions& options = session.analysis;
    const auto note = [&session](const char* text) { session.messages << "analysis Static: " << text << '\n'; };
    if (!options.constraints) options.constraints = "Plain";
    if (!options.numberer) options.numberer = "RCM";
    if (!options.system) options.system = "ProfileSPD";
    if (!options.test) {
        note("no test given, using NormUnbalance 1e-6 25");
        options.test = ConvergenceTest{};
    }
    if (!options.algorithm) {
        note("no algorithm given, using Newton");
        options.algorithm = Algorithm::Newton;
    }
    if (!options.load_increment) {
        note("no integrator given, using LoadControl 1");
        options.load_increment = 1.0;
    }
    options.static_analysis = true;
    return TCL_OK;
}

int AnalyzeCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(1, 1, "analyze numSteps");
    if (!session.analysis.static_analysis) throw FemError("no analysis defined yet: give analysis Static first");
    const int steps = args.Integer(1, "number of steps");
    if (steps < 1) throw FemError("argument 1 (number of steps): expected at least 1 but got " + std::to_string(steps));
    // Until the constraint handlers impose equalDOF ties, a model with ties is refused rather than solved wrongly.
    if (!session.model.EqualDofs().empty()) throw FemError("equalDOF ties are not yet imposed by the analysis");
    const int result =
        RunStaticAnalysis(session.model, session.analysis, steps, session.messages, [&session] { session.RecordAll(); }, &session.last_test);
    // The program's exit status follows the last analysis: a script may catch a failure and try again.
    session.analysis_failed = result < 0;
    args.SetResult(result);
    return TCL_OK;
}

}  // namespace

void RegisterAnalysisCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<ConstraintsCommand>(interp, session, "constraints");
    Register<NumbererCommand>(interp, session, "numberer");
    Register<SystemCommand>(interp, session, "system");
    Register<TestCommand>(interp, session, "test");
    Register<AlgorithmCommand>(interp, session, "algorithm");
    Register<IntegratorCommand>(interp, session, "integrator");
    Register<AnalysisCommand>(interp, session, "analysis");
    Register<AnalyzeCommand>(interp, session, "analyze");
}

}  // namespace fem
