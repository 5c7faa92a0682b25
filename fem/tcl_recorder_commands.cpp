// recorder Node, recorder EnvelopeNode, recorder Element, and record.
#include <algorithm>
#include <memory>
#include <string>

#include "fem/element_recorder.h"
#include "fem/fem_error.h"
#include "fem/node_recorder.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

// Creates the recorders that write node or element results to files, and lets the script trigger
// an extra record. The recorder command picks a parser by type; the parser walks the options from
// left to right into a settings object, with the last word reserved for the response. After the
// walk it checks that nothing required is missing, that the tags exist and that no other recorder
// holds the file. Then it hands the new recorder to the session, which owns it from there on, and
// returns to the script what AddRecorder gives back.
constexpr std::string_view kUsage =
    "recorder Node|EnvelopeNode (-file name | -fileCSV name) ?-time? ?-precision n? ?-closeOnWrite? "
    "(-node n1 n2 ... | -nodeRange first last) -dof d1 d2 ... disp|reaction|incrDisp|unbalance";
// Quoted in the error messages of the element parser, so a new option has to be added both here
// and in its loop.
constexpr std::string_view kElementUsage =
    "recorder Element (-file name | -fileCSV name) ?-time? ?-precision n? ?-closeOnWrite? "
    "(-ele e1 e2 ... | -eleRange first last) forces";

// Reads integers from index on for as long as there are any; returns the index after them.
std::size_t IntegerList(const CommandArgs& args, std::size_t index, std::string_view what, std::vector<int>& values) {
    while (args.IsInteger(index)) values.push_back(args.Integer(index++, what));
    // Equal to the starting index when no integer was found, which is how callers notice an empty
    // list. Values are appended, so "-node 1 2 -node 5" collects 1, 2 and 5.
    return index;
}

// Two recorders on one file would overwrite each other's lines; wipe ends the recorders and frees their files.
void RequireFileOfItsOwn(const SolverSession& session, const std::string& file_name) {
    // Without recorders there can be no conflict, and the file's identity need not be worked out.
    if (session.recorders.empty()) return;
    // Compares files by identity and not by name, so that two spellings of one path are still
    // found to be the same file.
    const FileIdentity identity = FileIdentity::Of(file_name);
    for (const auto& [tag, recorder] : session.recorders) {
        const RecorderFile& file = recorder->File();
        if (!file.WritesTo(identity)) continue;
        std::string message = "-file \"" + file_name + "\": another recorder already writes to this file";
        // The other name is added just when it differs, to show the user why two different names
        // collide.
        if (file.FileName() != file_name) message += " (named \"" + file.FileName() + "\" there)";
        throw FemError(message + "; give each recorder a file of its own");
    }
}

int NodeRecorderCommand(SolverSession& session, const CommandArgs& args) {
    NodeRecorderSettings settings;
    bool has_file = false;
    bool has_nodes = false;
    std::vector<int> node_tags;
    std::vector<int> dofs;
    std::size_t i = 2;
    // Size includes the command word, and RecorderCommand has asked for word 1 by now, so the
    // unsigned subtraction does not wrap. The check for three words must still come before the
    // loop and before the last word is read as a response.
    const std::size_t last = args.Size() - 1;
    if (args.Size() < 3) throw FemError(std::string("wrong number of arguments, expected: ") + std::string(kUsage));
    // In "recorder Node -file a.out -node 1 2 -dof 1 disp" last is 9 and i goes 2, 4, 7, 9. Each
    // branch has to move i past all the words it used, or the loop would read a value as an option
    // or not end.
    while (i < last) {
        const std::string_view option = args.Word(i);
        if (option == "-file" || option == "-fileCSV" || option == "-csv") {
            args.Require(i + 1, "file name after " + std::string(option));
            settings.file = std::string(args.Word(i + 1));
            // Name and format are set together, so if several file options are given the last one
            // decides both. The spelling -csv acts like -fileCSV.
            settings.csv = option != "-file";
            has_file = true;
            i += 2;
        } else if (option == "-closeOnWrite") {
            settings.close_on_write = true;
            ++i;
        } else if (option == "-time") {
            settings.with_time = true;
            ++i;
        } else if (option == "-precision") {
            settings.precision = args.Integer(i + 1, "significant digits after -precision");
            // Checked inside the loop, where the argument's position is still at hand for the
            // message.
            if (settings.precision < 1 || settings.precision > 30) {
                throw FemError("argument " + std::to_string(i + 1) + " (significant digits after -precision): expected 1 to 30 but got " +
                               std::to_string(settings.precision));
            }
            i += 2;
        } else if (option == "-node") {
            // The list ends at the first word that is not an integer, normally the next option.
            // The tags are looked up in the model after the loop.
            const std::size_t end = IntegerList(args, i + 1, "node tag after -node", node_tags);
            if (end == i + 1) throw FemError("argument " + std::to_string(i + 1) + " (node tag after -node): expected at least one node tag");
            has_nodes = true;
            i = end;
        } else if (option == "-nodeRange") {
            const int first = args.Integer(i + 1, "first node tag after -nodeRange");
            const int final_tag = args.Integer(i + 2, "last node tag after -nodeRange");
            if (final_tag < first) {
                throw FemError("-nodeRange " + std::to_string(first) + " " + std::to_string(final_tag) +
                               ": the last node tag is smaller than the first");
            }
            // The model's nodes in the range, not every tag of it: a range may span all 2^32 tags.
            const std::size_t before = node_tags.size();
            for (const Node& node : session.model.Nodes()) {
                // The range is resolved now: nodes created after this command do not join the
                // recorder, even if their tags fall inside it.
                if (node.tag >= first && node.tag <= final_tag) node_tags.push_back(node.tag);
            }
            // Sorts just the tags this range added, so those listed earlier keep their place. With
            // nodes created as 3, 1, 2, "-node 9 -nodeRange 1 3" gives 9, 1, 2, 3. A tag that was
            // already listed is not removed and appears twice.
            std::sort(node_tags.begin() + static_cast<std::ptrdiff_t>(before), node_tags.end());
            if (node_tags.size() == before) {
                throw FemError("-nodeRange " + std::to_string(first) + " " + std::to_string(final_tag) +
                               ": there is no node with a tag in this range");
            }
            has_nodes = true;
            i += 3;
        } else if (option == "-dof") {
            const std::size_t end = IntegerList(args, i + 1, "DOF after -dof", dofs);
            if (end == i + 1) throw FemError("argument " + std::to_string(i + 1) + " (DOF after -dof): expected at least one DOF");
            i = end;
        } else {
            throw FemError("unknown option \"" + std::string(option) + "\", expected: " + std::string(kUsage));
        }
    }
    // An option that takes in the last word pushes i past it: if the command ends in "-dof 1 2",
    // the 2 is read as a DOF and i becomes last + 1. Comparing for equality catches that, while
    // the loop condition alone would not.
    if (i != last) {
        throw FemError("the response type (disp, reaction, incrDisp or unbalance) is missing at the end, expected: " +
                       std::string(kUsage));
    }
    const std::string_view response = args.Word(last);
    if (response == "disp") {
        settings.response = NodeResponse::Displacement;
    } else if (response == "reaction") {
        settings.response = NodeResponse::Reaction;
    } else if (response == "incrDisp") {
        settings.response = NodeResponse::IncrementalDisplacement;
    } else if (response == "unbalance") {
        settings.response = NodeResponse::Unbalance;
    } else {
        throw FemError("unknown response \"" + std::string(response) + "\", expected disp, reaction, incrDisp or unbalance");
    }
    // Required options can come in any order, so their absence can be judged only once the loop is
    // done.
    if (!has_file) throw FemError("-file is missing, expected: " + std::string(kUsage));
    if (!has_nodes) throw FemError("no nodes given: use -node or -nodeRange");
    if (dofs.empty()) throw FemError("-dof is missing, expected: " + std::string(kUsage));
    // From here on nodes are positions in the model's list and no longer tags; the order given by
    // the script is kept.
    for (const int tag : node_tags) settings.nodes.push_back(session.model.NodeIndex(tag));
    for (const int dof : dofs) {
        if (dof < 1 || dof > kDofsPerNode) throw FemError("-dof " + std::to_string(dof) + ": a DOF is 1 to 6");
        // The script counts DOFs from 1 and the settings from 0, so DOFs 1 and 3 are stored as 0
        // and 2.
        settings.dofs.push_back(dof - 1);
    }
    // Comes before the recorder is made, so that a refused command does not disturb the file of
    // the recorder already using it.
    RequireFileOfItsOwn(session, settings.file);
    // Both node types share all the parsing above and differ only in the class built here. The
    // settings are moved into the recorder and must not be read afterwards.
    if (args.Word(1) == "EnvelopeNode") {
        args.SetResult(session.AddRecorder(std::make_unique<EnvelopeNodeRecorder>(std::move(settings))));
    } else {
        args.SetResult(session.AddRecorder(std::make_unique<NodeRecorder>(std::move(settings))));
    }
    return TCL_OK;
}

// Follows the same scheme as NodeRecorderCommand, with three differences: the file options sit in
// a nested settings.file, elements are kept as tags and not as positions, and there is no DOF
// selection.
int ElementRecorderCommand(SolverSession& session, const CommandArgs& args) {
    ElementRecorderSettings settings;
    bool has_file = false;
    const std::size_t last = args.Size() - 1;
    if (args.Size() < 3) throw FemError(std::string("wrong number of arguments, expected: ") + std::string(kElementUsage));
    std::size_t i = 2;
    while (i < last) {
        const std::string_view option = args.Word(i);
        if (option == "-file" || option == "-fileCSV" || option == "-csv") {
            args.Require(i + 1, "file name after " + std::string(option));
            settings.file.file = std::string(args.Word(i + 1));
            settings.file.csv = option != "-file";
            has_file = true;
            i += 2;
        } else if (option == "-closeOnWrite") {
            settings.file.close_on_write = true;
            ++i;
        } else if (option == "-time") {
            settings.with_time = true;
            ++i;
        } else if (option == "-precision") {
            settings.file.precision = args.Integer(i + 1, "significant digits after -precision");
            if (settings.file.precision < 1 || settings.file.precision > 30) {
                throw FemError("argument " + std::to_string(i + 1) +
                               " (significant digits after -precision): expected 1 to 30 but got " +
                               std::to_string(settings.file.precision));
            }
            i += 2;
        } else if (option == "-ele") {
            // Tags go straight into the settings, so no flag is needed to remember that elements
            // were given; the empty check after the loop does that.
            const std::size_t end = IntegerList(args, i + 1, "element tag after -ele", settings.elements);
            if (end == i + 1) throw FemError("argument " + std::to_string(i + 1) + " (element tag after -ele): expected at least one element tag");
            i = end;
        } else if (option == "-eleRange") {
            const int first = args.Integer(i + 1, "first element tag after -eleRange");
            const int final_tag = args.Integer(i + 2, "last element tag after -eleRange");
            if (final_tag < first) {
                throw FemError("-eleRange " + std::to_string(first) + " " + std::to_string(final_tag) +
                               ": the last element tag is smaller than the first");
            }
            const std::size_t before = settings.elements.size();
            for (const auto& element : session.model.Elements()) {
                if (element->Tag() >= first && element->Tag() <= final_tag) settings.elements.push_back(element->Tag());
            }
            // As for -nodeRange, only the part this range added is sorted, and a count equal to
            // before means that no element matched.
            std::sort(settings.elements.begin() + static_cast<std::ptrdiff_t>(before), settings.elements.end());
            if (settings.elements.size() == before) {
                throw FemError("-eleRange " + std::to_string(first) + " " + std::to_string(final_tag) +
                               ": there is no element with a tag in this range");
            }
            i += 3;
        } else {
            throw FemError("unknown option \"" + std::string(option) + "\", expected: " + std::string(kElementUsage));
        }
    }
    // Also catches an option that used up the last word, as when the command ends in "-ele 1 2"
    // without a response.
    if (i != last) throw FemError("the response type (forces) is missing at the end, expected: " + std::string(kElementUsage));
    const std::string_view response = args.Word(last);
    if (response != "forces" && response != "force" && response != "globalForce" && response != "globalForces") {
        throw FemError("unknown element response \"" + std::string(response) + "\", expected forces");
    }
    if (!has_file) throw FemError("-file is missing, expected: " + std::string(kElementUsage));
    if (settings.elements.empty()) throw FemError("no elements given: use -ele or -eleRange");
    // The elements are looked up for the check alone and the results dropped; the recorder
    // receives the tags.
    for (const int tag : settings.elements) session.model.ElementByTag(tag);
    RequireFileOfItsOwn(session, settings.file.file);
    args.SetResult(session.AddRecorder(std::make_unique<ElementRecorder>(std::move(settings))));
    return TCL_OK;
}

// The model check here covers both parsers, which do not repeat it. Type names are matched
// exactly, including case.
int RecorderCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.Require(1, "recorder type");
    const std::string_view type = args.Word(1);
    if (type == "Node" || type == "EnvelopeNode") return NodeRecorderCommand(session, args);
    if (type == "Element") return ElementRecorderCommand(session, args);
    throw FemError("unknown recorder type \"" + std::string(type) + "\", expected Node, EnvelopeNode or Element");
}

// Every recorder writes the present state once more, as after a converged step.
int RecordCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "record");
    session.RecordAll();
    return TCL_OK;
}

}  // namespace

// A further recorder type needs a branch in RecorderCommand, not a line here, because all types
// share the one recorder command.
void RegisterRecorderCommands(Tcl_Interp* interp, SolverSession& session) {
    RegisterDirect<RecorderCommand>(interp, session, "recorder");
    Register<RecordCommand>(interp, session, "record");
}

}  // namespace fem
