// The state of the model for the script: nodes, elements, responses, the last test; and the script's exit.
#include <algorithm>
#include <string>
#include <vector>

#include "fem/fem_error.h"
#include "fem/script_runner.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

// Answers a script's questions about the model and ends the script on request. A typical query
// checks that there is a model, checks the argument count, turns a tag into a node or element, and
// leaves a number or a list as the interpreter's result through the helpers at the top. Reactions
// are the exception to reading the present state: "reactions" takes them into the session, and
// nodeReaction and nodeResponse read that stored copy. The exit command stores a return code in
// the session and cancels the evaluation instead of ending the process itself.
void SetListResult(const CommandArgs& args, const double* values, std::size_t count) {
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (std::size_t i = 0; i < count; ++i) Tcl_ListObjAppendElement(args.Interp(), list, Tcl_NewDoubleObj(values[i]));
    Tcl_SetObjResult(args.Interp(), list);
}

// Separate from the overload for doubles so that tags reach the script as integers, 7 and not 7.0.
void SetListResult(const CommandArgs& args, const std::vector<int>& values) {
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const int value : values) Tcl_ListObjAppendElement(args.Interp(), list, Tcl_NewIntObj(value));
    Tcl_SetObjResult(args.Interp(), list);
}

// With the optional argument at `index`: the one value it numbers (1-based); without it: all as a list.
void SetValues(const CommandArgs& args, std::size_t index, const double* values, std::size_t count, std::string_view what) {
    // Size counts the command word, so "nodeDisp 4 2" has size 3, which is above index 2, and
    // returns values[1]; "nodeDisp 4" has size 2 and returns the whole list.
    if (args.Size() > index) {
        const int number = args.Integer(index, what);
        // The test for less than 1 comes first: a negative number cast to std::size_t would turn
        // into a huge one, and the message would no longer rest on a plain range check.
        if (number < 1 || static_cast<std::size_t>(number) > count) {
            throw FemError("argument " + std::to_string(index) + " (" + std::string(what) + "): expected 1 to " +
                           std::to_string(count) + " but got " + std::to_string(number));
        }
        args.SetResult(values[number - 1]);
        return;
    }
    SetListResult(args, values, count);
}

// One DOF as a number, or all six as a list.
void SetNodeValues(const CommandArgs& args, const NodeVector& values) { SetValues(args, 2, values.data(), kDofsPerNode, "DOF"); }

// Expects the argument count to be checked already, since it reads argument 1 directly. The
// reference points into the model's node list and is meant for use within the command.
const Node& NodeOf(const SolverSession& session, const CommandArgs& args) {
    return session.model.Nodes()[session.model.NodeIndex(args.Integer(1, "node tag"))];
}

// What nodeReaction reports: the reactions "reactions" last took, zero before that.
NodeVector ReportedReaction(const SolverSession& session, std::size_t node) {
    // The stored reactions go by node position and may be shorter than the node list, for example
    // when nodes were added after "reactions" ran; those nodes read as zero instead of past the
    // end.
    return node < session.reported_reactions.size() ? session.reported_reactions[node] : NodeVector::Zero();
}

int NodeDispCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 2, "nodeDisp nodeTag ?dof?");
    const Node& node = session.model.Nodes()[session.model.NodeIndex(args.Integer(1, "node tag"))];
    SetNodeValues(args, node.displacement);
    return TCL_OK;
}

// Computes nothing: the script has to call "reactions" after the state changes, or it gets the
// values taken earlier.
int NodeReactionCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 2, "nodeReaction nodeTag ?dof?");
    SetNodeValues(args, ReportedReaction(session, session.model.NodeIndex(args.Integer(1, "node tag"))));
    return TCL_OK;
}

// Takes the reactions of the present state for nodeReaction; a static state has no inertia, so
// -dynamic and -rayleigh give the same.
int ReactionsCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 1, "reactions ?-dynamic? ?-rayleigh?");
    // The option is checked for its spelling and goes no further; TakeReactions gets no argument.
    if (args.Size() == 2 && args.Word(1) != "-dynamic" && args.Word(1) != "-rayleigh") {
        throw FemError("unknown option \"" + std::string(args.Word(1)) + "\", expected: reactions ?-dynamic? ?-rayleigh?");
    }
    session.TakeReactions();
    return TCL_OK;
}

// Unlike nodeReaction, this works out its value at the time of the call, from the model's present
// time, and needs no command before it.
int NodeUnbalanceCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 2, "nodeUnbalance nodeTag ?dof?");
    SetNodeValues(args, session.model.AppliedLoad(session.model.NodeIndex(args.Integer(1, "node tag")), session.model.Time()));
    return TCL_OK;
}

// OpenSees's response numbers: 1 displacement, 6 reaction, 7 unbalance.
int NodeResponseCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(3, 3, "nodeResponse nodeTag dof responseID (1 disp, 6 reaction, 7 unbalance)");
    const std::size_t node = session.model.NodeIndex(args.Integer(1, "node tag"));
    const int dof = args.Integer(2, "DOF");
    // Has to precede the access values(dof - 1) at the end: DOF 3 reads index 2, and 0 or 7 would
    // fall outside the vector.
    if (dof < 1 || dof > kDofsPerNode) throw FemError("argument 2 (DOF): expected 1 to 6 but got " + std::to_string(dof));
    const int id = args.Integer(3, "response ID");
    NodeVector values;
    // NodeVector values starts without defined contents. Each case fills it and the default
    // throws, so a new case must assign it too before the result is read.
    switch (id) {
        case 1: values = session.model.Nodes()[node].displacement; break;
        case 6: values = ReportedReaction(session, node); break;
        case 7: values = session.model.AppliedLoad(node, session.model.Time()); break;
        default:
            throw FemError("argument 3 (response ID): " + std::to_string(id) +
                           " is not available, expected 1 (disp), 6 (reaction) or 7 (unbalance)");
    }
    args.SetResult(values(dof - 1));
    return TCL_OK;
}

int NodeCoordCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 2, "nodeCoord nodeTag ?dim?");
    const Eigen::Vector3d& coordinates = NodeOf(session, args).coordinates;
    // "nodeCoord 7 3" returns the third coordinate; without the direction all three come as a
    // list.
    SetValues(args, 2, coordinates.data(), 3, "coordinate direction");
    return TCL_OK;
}

int GetNodeTagsCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(0, 0, "getNodeTags");
    std::vector<int> tags;
    for (const Node& node : session.model.Nodes()) tags.push_back(node.tag);
    // Sorts the copied tags, so nodes created as 3, 1, 2 are listed as 1 2 3 while the model's own
    // order, on which node positions depend, stays untouched.
    std::sort(tags.begin(), tags.end());
    SetListResult(args, tags);
    return TCL_OK;
}

int GetEleTagsCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(0, 0, "getEleTags");
    std::vector<int> tags;
    for (const auto& element : session.model.Elements()) tags.push_back(element->Tag());
    // Ascending tags whatever the order of creation, as in getNodeTags; the model's element list
    // is not reordered.
    std::sort(tags.begin(), tags.end());
    SetListResult(args, tags);
    return TCL_OK;
}

int EleNodesCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 1, "eleNodes eleTag");
    std::vector<int> tags;
    // Kept in the element's own node order and not sorted, unlike the tag lists above, so the
    // script can tell the first node from the second.
    for (const std::size_t node : session.model.ElementByTag(args.Integer(1, "element tag")).Nodes()) {
        tags.push_back(session.model.Nodes()[node].tag);
    }
    SetListResult(args, tags);
    return TCL_OK;
}

int EleForceCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 2, "eleForce eleTag ?dof?");
    const Eigen::VectorXd forces = session.model.ElementForces(session.model.ElementByTag(args.Integer(1, "element tag")));
    // The optional number counts along the element's whole force vector, not the DOFs of one node:
    // in a vector of 12 entries, 8 reads forces[7]. The upper limit in the error message therefore
    // depends on the element.
    SetValues(args, 2, forces.data(), static_cast<std::size_t>(forces.size()), "force component");
    return TCL_OK;
}

int EleResponseCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(2, 2, "eleResponse eleTag forces");
    const Element& element = session.model.ElementByTag(args.Integer(1, "element tag"));
    const std::string_view response = args.Word(2);
    // All four spellings mean the same forces, the ones eleForce returns, but here they come just
    // as a full list. The word is checked before the forces are computed.
    if (response != "forces" && response != "force" && response != "globalForce" && response != "globalForces") {
        throw FemError("unknown element response \"" + std::string(response) + "\", expected forces");
    }
    const Eigen::VectorXd forces = session.model.ElementForces(element);
    SetListResult(args, forces.data(), static_cast<std::size_t>(forces.size()));
    return TCL_OK;
}

// Reads the session's last test and not the model, so RequireModel is not called; testNorm does
// the same.
int TestIterCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "testIter");
    args.SetResult(session.last_test.Iterations());
    return TCL_OK;
}

int TestNormCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "testNorm");
    // The length follows the number of stored norms; with none stored the script gets an empty
    // list.
    SetListResult(args, session.last_test.norms.data(), session.last_test.norms.size());
    return TCL_OK;
}

int GetNdmCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(0, 1, "getNDM ?nodeTag?");
    // The lookup is made for its check of the tag alone; its result is dropped, since the answer
    // is 3 for any node.
    if (args.Size() == 2) session.model.NodeIndex(args.Integer(1, "node tag"));
    args.SetResult(3);
    return TCL_OK;
}

int GetNdfCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(0, 1, "getNDF ?nodeTag?");
    // As in getNDM, the tag is looked up but does not affect the answer, which is the same DOF
    // count for each node.
    if (args.Size() == 2) session.model.NodeIndex(args.Integer(1, "node tag"));
    args.SetResult(kDofsPerNode);
    return TCL_OK;
}

int GetTimeCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "getTime");
    args.SetResult(session.model.Time());
    return TCL_OK;
}

// Ends the script at once: the evaluation is cancelled with unwinding, which no catch can stop, and
// the program then closes the recorders and exits with the code (failed analyses still count).
int ExitCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 1, "exit ?returnCode?");
    int code = args.Size() > 1 ? args.Integer(1, "return code") : 0;
    if (code < 0 || code > 255) {
        // The system would keep only the low byte, and 256 would read as success.
        session.messages << "exit: return code " << code << " is outside 0 to 255, the statuses a program can have; exiting with 1\n";
        // The message above spells out the status as 1, so it has to change together with
        // kExitScriptError. With "exit 256" the script gets this code, and with "exit 255" its
        // own.
        code = kExitScriptError;
    }
    // Kept in the session because the code has to outlast the evaluation that is cancelled next.
    session.exit_code = code;
    // Tcl_CancelEval takes the message object over and releases it.
    Tcl_CancelEval(args.Interp(), Tcl_NewStringObj("exit", -1), nullptr, TCL_CANCEL_UNWIND);
    // A second message object is needed here, as the first now belongs to Tcl_CancelEval. The
    // cancel call just marks the interpreter; returning TCL_ERROR is what stops the script at this
    // command.
    Tcl_SetObjResult(args.Interp(), Tcl_NewStringObj("exit", -1));
    return TCL_ERROR;
}

}  // namespace

// testNorm and testNorms share one handler. The name exit is also that of Tcl's own command, which
// would end the process directly; taking the name over routes a script's exit through ExitCommand.
void RegisterQueryCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<NodeDispCommand>(interp, session, "nodeDisp");
    Register<NodeReactionCommand>(interp, session, "nodeReaction");
    Register<ReactionsCommand>(interp, session, "reactions");
    Register<NodeUnbalanceCommand>(interp, session, "nodeUnbalance");
    Register<NodeResponseCommand>(interp, session, "nodeResponse");
    Register<NodeCoordCommand>(interp, session, "nodeCoord");
    Register<GetNodeTagsCommand>(interp, session, "getNodeTags");
    Register<GetEleTagsCommand>(interp, session, "getEleTags");
    Register<EleNodesCommand>(interp, session, "eleNodes");
    Register<EleForceCommand>(interp, session, "eleForce");
    Register<EleResponseCommand>(interp, session, "eleResponse");
    Register<TestIterCommand>(interp, session, "testIter");
    Register<TestNormCommand>(interp, session, "testNorm");
    Register<TestNormCommand>(interp, session, "testNorms");
    Register<GetNdmCommand>(interp, session, "getNDM");
    Register<GetNdfCommand>(interp, session, "getNDF");
    Register<GetTimeCommand>(interp, session, "getTime");
    Register<ExitCommand>(interp, session, "exit");
}

}  // namespace fem
