// element ShellMITC4.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "fem/fem_error.h"
#include "fem/shell_mitc4.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

// Word 1 is the type, so the tag is word 2, the nodes are words 3 to 6 and the section is word 7:
// seven arguments after the name.
int ShellMITC4Element(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(7, 7, "element ShellMITC4 tag n1 n2 n3 n4 secTag");
    const int tag = args.Integer(2, "element tag");
    if (session.model.HasElement(tag)) {
        throw FemError("element tag " + std::to_string(tag) + " is already used by another element");
    }
    // Named once: a board's script has an element line for every cell.
    static constexpr std::array<std::string_view, 4> kWhat{"node 1", "node 2", "node 3", "node 4"};
    std::array<int, 4> node_tags{};
    std::array<std::size_t, 4> nodes{};
    std::array<Eigen::Vector3d, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        node_tags[i] = args.Integer(3 + i, kWhat[i]);
        // Compares each tag with those before it: for nodes 4 7 9 7, the fourth matches the second
        // and the error names 7.
        for (std::size_t j = 0; j < i; ++j) {
            if (node_tags[j] == node_tags[i]) {
                throw FemError("element " + std::to_string(tag) + ": node " + std::to_string(node_tags[i]) +
                               " is given twice; a ShellMITC4 needs four different nodes");
            }
        }
        // Turns the script's tag into the model's index, which then finds the coordinates.
        nodes[i] = session.model.NodeIndex(node_tags[i]);
        corners[i] = session.model.Nodes()[nodes[i]].coordinates;
    }
    // Looked up outside the try, so a section error is not given the element's node list.
    const ShellSection& section = session.model.Section(args.Integer(7, "section tag"));
    try {
        // The model takes ownership of the element, which is also handed the address of the
        // model's shell cache.
        session.model.AddElement(std::make_unique<ShellMITC4>(tag, nodes, corners, section, &session.model.ShellCache()));
    } catch (const FemError& error) {
        std::string nodes_text;
        // Each tag brings its own leading space, giving "element 12 (nodes 1 2 3 4): " before the
        // original message.
        for (const int n : node_tags) nodes_text += " " + std::to_string(n);
        throw FemError("element " + std::to_string(tag) + " (nodes" + nodes_text + "): " + error.what());
    }
    return TCL_OK;
}

int ElementCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.Require(1, "element type");
    const std::string_view type = args.Word(1);
    if (type == "ShellMITC4" || type == "shellMITC4") return ShellMITC4Element(session, args);
    throw FemError("unknown element type \"" + std::string(type) + "\", expected ShellMITC4");
}

}  // namespace

void RegisterElementCommands(Tcl_Interp* interp, SolverSession& session) {
    // Registered as direct too, so plain script lines can skip Tcl; the handler must therefore
    // touch no Tcl state but its result.
    RegisterDirect<ElementCommand>(interp, session, "element");
}

}  // namespace fem
