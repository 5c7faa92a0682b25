// constraints, numberer, system, test, algorithm, integrator, analysis, analyze.
#include <array>
#include <limits>
#include <string>

#include "fem/fem_error.h"
#include "fem/number_output.h"
#include "fem/static_analysis.h"
#include "fem/tcl_command.h"
#include "fem/tcl_eigen_command.h"

namespace fem {

namespace {

// Checks a word against the accepted spellings and returns it as an owned string. The match is
// exact and case-sensitive, so a command that accepts several spellings has to list each one, and
// callers can then compare the result with those literals alone. Any other word throws, so code
// after a call may rely on the name being one of the choices.
template <std::size_t N>
std::string OneOf(const CommandArgs& args, std::size_t index, std::string_view what,
                  const std::array<std::string_view, N>& choices) {
    args.Require(index, what);
    const std::string_view word = args.Word(index);
    std::string list;
    for (const std::string_view choice : choices) {
        if (word == choice) return std::string(word);
        // Collects the choices passed over so far. The list is complete only when no choice
        // matched, which is the one case where the message below uses it.
        list += (list.empty() ? "" : ", ") + std::string(choice);
    }
    throw FemError("argument " + std::to_string(index) + " (" + std::string(what) + "): \"" + std::string(word) +
                   "\" is not available, expected one of " + list);
}

// Marked as never returning, so an option loop can end its chain of branches with this call and
// need not step its index there.
[[noreturn]] void UnknownOption(const CommandArgs& args, std::size_t index, std::string_view usage) {
    throw FemError("argument " + std::to_string(index) + ": unknown option \"" + std::string(args.Word(index)) +
                   "\", expected: " + std::string(usage));
}

double PositiveNumber(const CommandArgs& args, std::size_t index, std::string_view what) {
    const double value = args.Number(index, what);
    // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false, whereas a
    // test for value <= 0.0 would let it through.
    if (!(value > 0.0)) {
        throw FemError("argument " + std::to_string(index) + " (" + std::string(what) + "): expected a positive number but got " +
                       FormatNumber(value));
    }
    return value;
}

// Everything is gathered in a local settings object and stored in the session only at the end, so
// a rejected command leaves the earlier handler and its factors in force.
int ConstraintsCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage = "constraints Plain|Transformation|Penalty alphaSP alphaMP|Lagrange ?alphaSP alphaMP?";
    // Counts here leave out the command word, while Size() includes it: three arguments mean
    // Size() is 4. This first check is the widest range; each handler narrows it below.
    args.ExpectArguments(1, 3, usage);
    const std::string name = OneOf(args, 1, "constraint handler",
                                   std::array<std::string_view, 4>{"Plain", "Transformation", "Penalty", "Lagrange"});
    ConstraintSettings settings;
    if (name == "Penalty") {
        args.ExpectArguments(3, 3, "constraints Penalty alphaSP alphaMP");
        settings.handler = ConstraintHandler::Penalty;
    } else if (name == "Lagrange") {
        // The two factors come together or not at all. Size() 3 means the name and a single
        // factor, a count the first check lets through, so the call with range 1 to 1 is made to
        // refuse it.
        if (args.Size() == 3) args.ExpectArguments(1, 1, "constraints Lagrange ?alphaSP alphaMP?");
        settings.handler = ConstraintHandler::Lagrange;
    } else {
        args.ExpectArguments(1, 1, "constraints " + name);
        settings.handler = name == "Plain" ? ConstraintHandler::Plain : ConstraintHandler::Transformation;
    }
    // Only Penalty and a Lagrange with both factors can arrive here with four words; otherwise the
    // factors keep the defaults of ConstraintSettings.
    if (args.Size() == 4) {
        settings.alpha_sp = PositiveNumber(args, 2, "alphaSP");
        settings.alpha_mp = PositiveNumber(args, 3, "alphaMP");
    }
    session.analysis.constraints = name;
    session.analysis.constraint_settings = settings;
    return TCL_OK;
}

// The name is checked and remembered, which is enough for the later analysis command not to fill
// in its own default.
int NumbererCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(1, 1, "numberer Plain|RCM|AMD");
    // The sparse factorisation reorders the equations itself; every numberer gives the same answer.
    session.analysis.numberer = OneOf(args, 1, "DOF numberer", std::array<std::string_view, 3>{"Plain", "RCM", "AMD"});
    return TCL_OK;
}

// Checks the name and its options, then stores only the name, in the spelling the script used:
// BandGEN and BandGeneral stay different strings in the session.
int SystemCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage =
        "system BandGeneral|BandSPD|ProfileSPD|SparseGeneral ?-piv?|SparseSPD|SparseSYM|UmfPack ?-lvalueFact n?|FullGeneral";
    args.ExpectArguments(1, 3, usage);
    // One sparse direct solver serves every system type: all of them are exact direct solvers.
    const std::string name = OneOf(
        args, 1, "system of equations",
        std::array<std::string_view, 15>{"BandGeneral", "BandGEN", "BandGen", "BandSPD", "ProfileSPD", "SProfileSPD",
                                         "SparseGeneral", "SparseGEN", "SuperLU", "SparseSPD", "UmfPack", "Umfpack",
                                         "FullGeneral", "SparseSYM", "SparseSym"});
    // Solver tuning options that cannot change the answer.
    std::size_t i = 2;
    // Options depend on the family, so -piv after UmfPack or -lvalueFact after SparseGeneral ends
    // as an unknown option.
    const bool sparse_general = name == "SparseGeneral" || name == "SparseGEN" || name == "SuperLU";
    const bool umfpack = name == "UmfPack" || name == "Umfpack";
    // A while loop, since options take up different numbers of words: -piv moves on by one, the
    // fill factor option by two.
    while (i < args.Size()) {
        const std::string_view option = args.Word(i);
        if (sparse_general && option == "-piv") {
            ++i;
        } else if (umfpack && (option == "-lvalueFact" || option == "-factLVALUE")) {
            // Read only to check that an integer follows; the value is dropped.
            args.Integer(i + 1, "fill factor after " + std::string(option));
            i += 2;
        } else {
            UnknownOption(args, i, usage);
        }
    }
    session.analysis.system = name;
    return TCL_OK;
}

// Reads the arguments through a moving index, because FixedNumIter has no tolerance and its later
// arguments sit one place earlier. For "test NormUnbalance 1e-6 25 0 2" the tolerance is at 2, the
// iterations at 3, the print flag at 4 and the norm type at 5; for "test FixedNumIter 10" the
// iterations are at 2.
int TestCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage =
        "test EnergyIncr|NormDispIncr|NormUnbalance|RelativeNormDispIncr|RelativeNormUnbalance|RelativeEnergyIncr "
        "tol maxIter ?printFlag? ?normType? ?maxTol?, or test FixedNumIter numIter ?printFlag? ?normType?";
    args.Require(1, "convergence test");
    const std::string name = OneOf(args, 1, "convergence test",
                                   std::array<std::string_view, 7>{"EnergyIncr", "NormDispIncr", "NormUnbalance",
                                                                   "RelativeNormDispIncr", "RelativeNormUnbalance",
                                                                   "RelativeEnergyIncr", "FixedNumIter"});
    ConvergenceTest test;
    std::size_t next = 2;
    if (name == "FixedNumIter") {
        // At most four arguments, so Size() is at most 5. After the print flag at 3 and the norm
        // type at 4 the index is 5, and the maximum tolerance below is never read for this test.
        args.ExpectArguments(2, 4, usage);
        test.kind = TestKind::FixedNumIter;
    } else {
        args.ExpectArguments(3, 6, usage);
        // Has to list the same names as the choices above, apart from FixedNumIter. A name
        // accepted there but absent here would silently keep the default kind.
        static const std::array<std::pair<std::string_view, TestKind>, 6> kinds{{
            {"EnergyIncr", TestKind::EnergyIncr},
            {"NormDispIncr", TestKind::NormDispIncr},
            {"NormUnbalance", TestKind::NormUnbalance},
            {"RelativeNormDispIncr", TestKind::RelativeNormDispIncr},
            {"RelativeNormUnbalance", TestKind::RelativeNormUnbalance},
            {"RelativeEnergyIncr", TestKind::RelativeEnergyIncr},
        }};
        for (const auto& [word, kind] : kinds) {
            if (word == name) test.kind = kind;
        }
        // The index moves on only after a tolerance has been read, which is what shifts the
        // remaining arguments by one.
        test.tolerance = PositiveNumber(args, next++, "tolerance");
    }
    test.max_iterations = args.Integer(next, "maximum number of iterations");
    // The index has not moved yet, so the message names the argument that was actually read.
    if (test.max_iterations < 1) {
        throw FemError("argument " + std::to_string(next) + " (maximum number of iterations): expected at least 1 but got " +
                       std::to_string(test.max_iterations));
    }
    ++next;
    // The optional arguments are purely positional: to give a norm type a script must also give
    // the print flag, and for a maximum tolerance both.
    if (args.Size() > next) test.print_flag = args.Integer(next++, "print flag");
    if (args.Size() > next) {
        test.norm_type = args.Integer(next, "norm type");
        // Zero is valid and selects the largest value, so only negative numbers are refused.
        if (test.norm_type < 0) {
            throw FemError("argument " + std::to_string(next) + " (norm type): expected 0 (largest value), 1, 2 or a higher p but got " +
                           std::to_string(test.norm_type));
        }
        ++next;
    }
    // Left unset when absent, so the default of ConvergenceTest applies.
    if (args.Size() > next) test.max_tolerance = PositiveNumber(args, next, "maximum tolerance");
    session.analysis.test = test;
    return TCL_OK;
}

// Krylov and BFGS keep two vectors of the system's size per remembered iteration.
constexpr int kMaxKept = 1000;

// Translates the tangent words of KrylovNewton. There are three words but two results: noTangent
// is treated like initial.
TangentChoice TangentWord(const CommandArgs& args, std::size_t index) {
    const std::string word = OneOf(args, index, "tangent", std::array<std::string_view, 3>{"current", "initial", "noTangent"});
    return word == "current" ? TangentChoice::Current : TangentChoice::Initial;
}

// Each algorithm has its own option loop, and together they fill one fresh settings object.
// Options of an earlier algorithm command therefore do not carry over, and when an option is
// repeated the last one wins. No argument count is checked up front; the loops reject words they
// do not know.
int AlgorithmCommand(SolverSession& session, const CommandArgs& args) {
    const std::string name = OneOf(args, 1, "solution algorithm",
                                   std::array<std::string_view, 6>{"Newton", "ModifiedNewton", "NewtonLineSearch",
                                                                   "KrylovNewton", "BFGS", "Linear"});
    AlgorithmSettings settings;
    Algorithm algorithm = Algorithm::Newton;
    const auto factor_once = [](std::string_view word) {
        return word == "-factorOnce" || word == "-factoronce" || word == "-FactorOnce";
    };
    // These three share one set of options and differ only in the algorithm value; -initial
    // changes the tangent setting and leaves the algorithm as named.
    if (name == "Newton" || name == "ModifiedNewton" || name == "Linear") {
        const std::string usage = "algorithm " + name + " ?-initial? ?-factorOnce? ?-secant?";
        algorithm = name == "Newton" ? Algorithm::Newton : name == "Linear" ? Algorithm::Linear : Algorithm::ModifiedNewton;
        for (std::size_t i = 2; i < args.Size(); ++i) {
            const std::string_view word = args.Word(i);
            if (word == "-initial" || word == "-Initial") {
                settings.tangent = TangentChoice::Initial;
            } else if (factor_once(word)) {
                settings.factor_once = true;
            } else if (word != "-secant" && word != "-Secant") {  // elastic elements: the secant is the tangent
                UnknownOption(args, i, usage);
            }
        }
    } else if (name == "NewtonLineSearch") {
        constexpr std::string_view usage =
            "algorithm NewtonLineSearch ?ratio? ?-type InitialInterpolated|Bisection|Secant|RegulaFalsi? ?-tol t? "
            "?-maxIter n? ?-minEta e? ?-maxEta e? ?-pFlag p? ?-factorOnce?";
        algorithm = Algorithm::NewtonLineSearch;
        LineSearchSettings& search = settings.line_search;
        for (std::size_t i = 2; i < args.Size(); ++i) {
            const std::string_view word = args.Word(i);
            // Only the first word after the name can be the bare ratio. The empty check must come
            // before word[0] is looked at. A negative ratio such as -0.5 starts with a dash, so it
            // falls through to the options and is reported as unknown.
            if (i == 2 && !word.empty() && word[0] != '-') {
                search.tolerance = PositiveNumber(args, i, "ratio");  // the older positional form
            } else if (factor_once(word)) {
                settings.factor_once = true;
            } else if (word == "-tol") {
                // The increment before the read moves to the value, and the loop's own increment
                // then moves past it: with -tol at 2 the value is read at 3 and the next option at
                // 4. Every option here that takes a value works this way.
                search.tolerance = PositiveNumber(args, ++i, "tolerance after -tol");
            } else if (word == "-maxIter") {
                search.max_iterations = args.Integer(++i, "iterations after -maxIter");
            } else if (word == "-minEta") {
                search.min_eta = args.Number(++i, "eta after -minEta");
            } else if (word == "-maxEta") {
                search.max_eta = args.Number(++i, "eta after -maxEta");
            } else if (word == "-pFlag") {
                search.print = args.Integer(++i, "print flag after -pFlag") == 0;
            } else if (word == "-type") {
                const std::string type = OneOf(args, ++i, "line search type after -type",
                                               std::array<std::string_view, 5>{"InitialInterpolated", "Bisection", "Secant",
                                                                               "RegulaFalsi", "LinearInterpolated"});
                // RegulaFalsi and LinearInterpolated both end in the last branch. A type added to
                // the list above needs its own branch, or it would silently become RegulaFalsi
                // too.
                search.kind = type == "Bisection" ? LineSearchKind::Bisection
                              : type == "Secant"  ? LineSearchKind::Secant
                              : type == "InitialInterpolated" ? LineSearchKind::InitialInterpolated
                                                              : LineSearchKind::RegulaFalsi;
            } else {
                UnknownOption(args, i, usage);
            }
        }
    } else if (name == "KrylovNewton") {
        constexpr std::string_view usage =
            "algorithm KrylovNewton ?-iterate current|initial|noTangent? ?-increment current|initial? ?-maxDim n? ?-factorOnce?";
        algorithm = Algorithm::KrylovNewton;
        for (std::size_t i = 2; i < args.Size(); ++i) {
            const std::string_view word = args.Word(i);
            if (word == "-iterate") {
                // The iterate has a tangent setting of its own, while -increment below writes the
                // same field that -initial sets for the other algorithms.
                settings.krylov_iterate = TangentWord(args, ++i);
            } else if (word == "-increment") {
                settings.tangent = TangentWord(args, ++i);
            } else if (word == "-maxDim") {
                settings.krylov_max_dimension = args.Integer(++i, "dimension after -maxDim");
                // Zero is allowed here, unlike the count of BFGS, which must be at least 1. The
                // upper limit bounds the memory for the kept vectors.
                if (settings.krylov_max_dimension < 0 || settings.krylov_max_dimension > kMaxKept) {
                    throw FemError("-maxDim: expected 0 to " + std::to_string(kMaxKept) + " but got " +
                                   std::to_string(settings.krylov_max_dimension));
                }
            } else if (factor_once(word) || word == "-factorIncrementOnce") {
                settings.factor_once = true;
            } else {
                UnknownOption(args, i, usage);
            }
        }
    } else {  // BFGS
        constexpr std::string_view usage = "algorithm BFGS ?-initial? ?-secant? ?-count n?";
        algorithm = Algorithm::BFGS;
        for (std::size_t i = 2; i < args.Size(); ++i) {
            const std::string_view word = args.Word(i);
            if (word == "-initial") {
                settings.tangent = TangentChoice::Initial;
            } else if (word == "-count") {
                settings.bfgs_count = args.Integer(++i, "updates after -count");
                if (settings.bfgs_count < 1 || settings.bfgs_count > kMaxKept) {
                    throw FemError("-count: expected 1 to " + std::to_string(kMaxKept) + " but got " +
                                   std::to_string(settings.bfgs_count));
                }
            } else if (word != "-secant") {
                UnknownOption(args, i, usage);
            }
        }
    }
    // Reached only when every option was accepted, so an error above leaves the previous algorithm
    // and its settings together and unchanged.
    session.analysis.algorithm = algorithm;
    session.analysis.algorithm_settings = settings;
    return TCL_OK;
}

// The optional numIter minIncrement maxIncrement of either integrator, from index `first`.
std::optional<StepAdaptation> Adaptation(const CommandArgs& args, std::size_t first, std::string_view usage) {
    // Nothing after the required arguments means a fixed step. The caller stores this empty
    // result, which also switches off an adaptation set by an earlier integrator command.
    if (args.Size() <= first) return std::nullopt;
    // All three values are needed. For LoadControl, with first at 3, Size() 3 has returned
    // already, 4 and 5 throw here, and 6 goes on.
    if (args.Size() < first + 3) {
        throw FemError("wrong number of arguments (" + std::to_string(args.Size() - 1) + "), expected: " + std::string(usage));
    }
    StepAdaptation adaptation;
    adaptation.desired_iterations = args.Integer(first, "desired iterations numIter");
    // Too small a number is raised to 1 instead of being refused, unlike the iteration limit of
    // the test command.
    if (adaptation.desired_iterations < 1) adaptation.desired_iterations = 1;
    adaptation.min_increment = args.Number(first + 1, "smallest increment");
    adaptation.max_increment = args.Number(first + 2, "largest increment");
    return adaptation;
}

// Sets how the load advances. LoadControl clears any displacement control, whereas
// DisplacementControl keeps an existing load increment, so both can be set at once, and the
// presence of displacement_control tells the two cases apart.
int IntegratorCommand(SolverSession& session, const CommandArgs& args) {
    const std::string name =
        OneOf(args, 1, "integrator", std::array<std::string_view, 2>{"LoadControl", "DisplacementControl"});
    AnalysisOptions& options = session.analysis;
    if (name == "LoadControl") {
        constexpr std::string_view usage = "integrator LoadControl dLambda ?numIter minLambda maxLambda?";
        args.ExpectArguments(2, 5, usage);
        // Any sign is accepted, so a script can step the load downwards. The value is held in a
        // local until the adaptation has been parsed, so that an error there changes nothing in
        // the session.
        const double increment = args.Number(2, "load increment dLambda");
        options.adaptation = Adaptation(args, 3, usage);
        options.load_increment = increment;
        options.displacement_control.reset();
    } else {
        constexpr std::string_view usage = "integrator DisplacementControl node dof incr ?numIter dUmin dUmax? ?-initial?";
        RequireModel(session);
        std::size_t count = args.Size();
        DisplacementControl control;
        // The flag is recognised only as the last word. It is taken off a local count, so the
        // check below sees the same lengths with or without it: 5 words for the plain form, 8 with
        // the adaptation.
        if (count > 4 && (args.Word(count - 1) == "-initial" || args.Word(count - 1) == "-Initial")) {
            control.tangent = TangentChoice::Initial;
            --count;
        }
        if (count != 5 && count != 8) {
            throw FemError("wrong number of arguments (" + std::to_string(args.Size() - 1) + "), expected: " + std::string(usage));
        }
        control.node_tag = args.Integer(2, "node tag");
        // The returned index is not kept, since the control stores the tag; the call is made only
        // for the lookup itself.
        session.model.NodeIndex(control.node_tag);
        const int dof = args.Integer(3, "DOF");
        if (dof < 1 || dof > kDofsPerNode) throw FemError("argument 3 (DOF): expected 1 to 6 but got " + std::to_string(dof));
        // Scripts count DOFs from 1, the control from 0: DOF 3 is stored as 2.
        control.dof = dof - 1;
        control.increment = args.Number(4, "displacement increment");
        // The reduced count decides, not Size(), which still includes a trailing -initial. With 5
        // words plus the flag Size() is 6, and Adaptation would take the flag for the start of an
        // incomplete triple and throw.
        options.adaptation = count == 8 ? Adaptation(args, 5, usage) : std::nullopt;
        options.displacement_control = control;
        if (!options.load_increment) options.load_increment = 1.0;
    }
    // Starts the new integrator without state carried over from earlier analyze calls, even when
    // the same integrator is given again.
    session.analysis_memory.integrator = IntegratorMemory{};
    return TCL_OK;
}

// Fills in whatever the script has not chosen and marks the analysis as defined. Settings are not
// frozen here: analyze reads the session's options when it runs, so a test or algorithm given
// after this command still takes effect.
int AnalysisCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 1, "analysis Static");
    OneOf(args, 1, "analysis type", std::array<std::string_view, 1>{"Static"});
    AnalysisOptions& options = session.analysis;
    const auto note = [&session](const char* text) { session.messages << "analysis Static: " << text << '\n'; };
    // These three defaults are filled in without a note; the choices below, which affect how the
    // solution proceeds, are reported in the messages.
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
    // Either kind of integrator is enough. After DisplacementControl the load increment is already
    // set, so this default is only for scripts that gave neither.
    if (!options.load_increment && !options.displacement_control) {
        note("no integrator given, using LoadControl 1");
        options.load_increment = 1.0;
    }
    // The flag that analyze requires; it is set last, once every option has a value.
    options.static_analysis = true;
    return TCL_OK;
}

// Runs the steps with the session's current options. Bad arguments and a missing analysis throw,
// while a failed solution is an ordinary result: the script gets the negative number and TCL_OK
// and can change the settings and call analyze again.
int AnalyzeCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(1, 2, "analyze numSteps ?dt?");
    if (!session.analysis.static_analysis) throw FemError("no analysis defined yet: give analysis Static first");
    const int steps = args.Integer(1, "number of steps");
    if (steps < 1) throw FemError("argument 1 (number of steps): expected at least 1 but got " + std::to_string(steps));
    // A static analysis has no time step: dt is checked and, as in the solver language, not used.
    if (args.Size() > 2 && args.Word(2) != "-noFlush") args.Number(2, "time step dt");
    // The analysis memory belongs to the session and is passed by pointer, so state can carry over
    // from one analyze call to the next until integrator resets its part. The callback lets the
    // run trigger the session's recorders without knowing about the session.
    const int result = RunStaticAnalysis(session.model, session.analysis, steps, session.messages,
                                         [&session] { session.RecordAll(); }, &session.last_test, &session.analysis_memory);
    // The program's exit status follows the last analysis: a script may catch a failure and try again.
    session.analysis_failed = result < 0;
    args.SetResult(result);
    return TCL_OK;
}

}  // namespace

// Makes the commands available to scripts. Each handler is a template argument and the session is
// passed along with it, so all of them work on the same options: the earlier commands write what
// analysis completes and analyze reads.
void RegisterAnalysisCommands(Tcl_Interp* interp, SolverSession& session) {
    RegisterDirect<ConstraintsCommand>(interp, session, "constraints");
    RegisterDirect<NumbererCommand>(interp, session, "numberer");
    RegisterDirect<SystemCommand>(interp, session, "system");
    RegisterDirect<TestCommand>(interp, session, "test");
    RegisterDirect<AlgorithmCommand>(interp, session, "algorithm");
    RegisterDirect<IntegratorCommand>(interp, session, "integrator");
    RegisterDirect<AnalysisCommand>(interp, session, "analysis");
    RegisterDirect<AnalyzeCommand>(interp, session, "analyze");
    RegisterEigenCommands(interp, session);
}

}  // namespace fem
