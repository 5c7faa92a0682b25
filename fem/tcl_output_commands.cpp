// print, logFile and version.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fem/fem_error.h"
#include "fem/number_output.h"
#include "fem/tcl_command.h"
#include "fem/version.h"

namespace fem {

namespace {

// Gives the script three commands for output: a printout of the model, a log file for the
// session's messages, and the version string. For a printout the selected nodes and elements are
// written by nested helpers into a string in memory, which then goes in one piece to the session's
// messages or to the end of a file. Errors in the arguments are thrown as FemError before that
// last step, so a printout that fails halfway leaves no partial text behind.
constexpr std::string_view kPrintUsage = "print ?-file? ?fileName? ?-node ?-flag f? tag...? | ?-ele ?-flag f? tag...?";

// Writes one tab-indented line; values must point to at least count numbers, and a count of 0
// leaves just the label.
void PrintVector(std::ostream& out, const char* label, const double* values, int count) {
    out << '\t' << label << ':';
    for (int i = 0; i < count; ++i) out << ' ' << FormatNumber(values[i]);
    out << '\n';
}

// Takes the node's position in Nodes(), not its tag; callers that start from a tag convert it with
// NodeIndex first.
void PrintNode(std::ostream& out, const Model& model, std::size_t index) {
    const Node& node = model.Nodes()[index];
    out << "Node: " << node.tag << '\n';
    PrintVector(out, "Coordinates", node.coordinates.data(), 3);
    PrintVector(out, "Disps", node.displacement.data(), kDofsPerNode);
    // The same quantity that nodeUnbalance returns: the applied load at the model's present time.
    const NodeVector load = model.AppliedLoad(index, model.Time());
    PrintVector(out, "Unbalanced load", load.data(), kDofsPerNode);
    out << "\tFixed:";
    for (const bool fixed : node.fixed) out << ' ' << (fixed ? 1 : 0);
    out << '\n';
    // The mass line appears just for nodes that have mass, so a node's block has five or six lines
    // before the blank one.
    if (!node.mass.isZero()) PrintVector(out, "Mass", node.mass.data(), kDofsPerNode);
    out << '\n';
}

void PrintElement(std::ostream& out, const Model& model, const Element& element) {
    out << "Element: " << element.Tag() << " type: " << element.TypeName() << '\n';
    out << "\tNodes:";
    // An element refers to its nodes by position in the model's list, so each is turned back into
    // the tag the script knows.
    for (const std::size_t node : element.Nodes()) out << ' ' << model.Nodes()[node].tag;
    out << '\n';
    const Eigen::VectorXd forces = model.ElementForces(element);
    PrintVector(out, "Resisting forces (global)", forces.data(), static_cast<int>(forces.size()));
    out << '\n';
}

// Nodes, elements and patterns come in the model's own order, unsorted; pattern factors are
// evaluated at the present time.
void PrintModel(std::ostream& out, const Model& model) {
    out << "Current time: " << FormatNumber(model.Time()) << '\n';
    out << "Nodes: " << model.Nodes().size() << ", elements: " << model.Elements().size()
        << ", load patterns: " << model.Patterns().size() << ", equalDOF ties: " << model.EqualDofs().size() << "\n\n";
    for (std::size_t n = 0; n < model.Nodes().size(); ++n) PrintNode(out, model, n);
    for (const auto& element : model.Elements()) PrintElement(out, model, *element);
    for (const LoadPattern& pattern : model.Patterns()) {
        out << "Load pattern: " << pattern.tag << " factor: " << FormatNumber(pattern.Factor(model.Time()))
            << " nodal loads: " << pattern.loads.size() << " imposed displacements: " << pattern.imposed.size() << "\n";
    }
}

// Tags after index, skipping "-flag f" (the detail flag of OpenSees's printout, the same here).
std::vector<int> PrintTags(const CommandArgs& args, std::size_t index) {
    // For "print -node -flag 1 3 4" the index comes in as 2 and moves to 4, which leaves the tags
    // 3 and 4.
    if (index < args.Size() && args.Word(index) == "-flag") {
        // The number is read and dropped: it passes through Integer's checks but changes nothing
        // in the printout.
        args.Integer(index + 1, "print flag after -flag");
        index += 2;
    }
    std::vector<int> tags;
    for (; index < args.Size(); ++index) tags.push_back(args.Integer(index, "tag"));
    return tags;
}

int PrintCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    std::size_t i = 1;
    std::string file;
    // A first word that is not a node or element selector is the file name, with or without -file
    // before it: "print out.txt -ele 5" sets the file and leaves i at 2, on -ele.
    if (i < args.Size() && args.Word(i) != "-node" && args.Word(i) != "node" && args.Word(i) != "-ele" &&
        args.Word(i) != "ele") {
        if (args.Word(i) == "-file" || args.Word(i) == "file") ++i;
        args.Require(i, "file name");
        file = std::string(args.Word(i++));
    }
    std::ostringstream out;
    const Model& model = session.model;
    if (i == args.Size()) {
        PrintModel(out, model);
    } else if (args.Word(i) == "-node" || args.Word(i) == "node") {
        const std::vector<int> tags = PrintTags(args, i + 1);
        // No tags means all nodes; the loop below then has nothing to do. Given tags are printed
        // in the order given, repeats included.
        if (tags.empty()) {
            for (std::size_t n = 0; n < model.Nodes().size(); ++n) PrintNode(out, model, n);
        }
        for (const int tag : tags) PrintNode(out, model, model.NodeIndex(tag));
    } else if (args.Word(i) == "-ele" || args.Word(i) == "ele") {
        const std::vector<int> tags = PrintTags(args, i + 1);
        if (tags.empty()) {
            for (const auto& element : model.Elements()) PrintElement(out, model, *element);
        }
        for (const int tag : tags) PrintElement(out, model, model.ElementByTag(tag));
    } else {
        throw FemError("unknown option \"" + std::string(args.Word(i)) + "\", expected: " + std::string(kPrintUsage));
    }
    if (file.empty()) {
        session.messages << out.str() << std::flush;
        return TCL_OK;
    }
    // Append mode lets successive printouts collect in one file. The explicit flush brings out
    // write errors here; left to the destructor, they would go unnoticed.
    std::ofstream stream(file, std::ios::app);
    if (!stream || !(stream << out.str()) || !stream.flush()) throw FemError("cannot write to file \"" + file + "\"");
    return TCL_OK;
}

int LogFileCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage = "logFile fileName ?-append? ?-noEcho?";
    args.ExpectArguments(1, 3, usage);
    bool append = false;
    bool echo = true;
    // Word 1 is the file name whatever it looks like, so options start at 2. They are all read
    // before the log is touched, and an unknown one leaves the present log as it was.
    for (std::size_t i = 2; i < args.Size(); ++i) {
        if (args.Word(i) == "-append") {
            append = true;
        } else if (args.Word(i) == "-noEcho") {
            echo = false;
        } else {
            throw FemError("unknown option \"" + std::string(args.Word(i)) + "\", expected: " + std::string(usage));
        }
    }
    // Text still held in the stream is pushed out before the log settings change.
    session.messages.flush();
    session.log_buffer.OpenLog(std::string(args.Word(1)), append, echo);
    return TCL_OK;
}

int VersionCommand(SolverSession&, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "version");
    Tcl_SetObjResult(args.Interp(), Tcl_NewStringObj(kLanguageVersion, -1));
    return TCL_OK;
}

}  // namespace

void RegisterOutputCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<PrintCommand>(interp, session, "print");
    Register<LogFileCommand>(interp, session, "logFile");
    Register<VersionCommand>(interp, session, "version");
}

}  // namespace fem
