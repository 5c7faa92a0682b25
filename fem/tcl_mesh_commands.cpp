// block2D: a structured mesh of four-node elements; each element is made by the element command.
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fem/block2d.h"
#include "fem/fem_error.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

constexpr std::string_view kUsage =
    "block2D numX numY startNode startEle eleType eleArgs {1 x1 y1 z1 2 x2 y2 z2 3 ... 4 ... ?5 ... 9 ...?}";

// Slot n - 1 holds block point n, and an empty slot means that the point was not given. Which
// points are needed is not decided here; the array goes to Block2D as it is.
std::array<std::optional<Eigen::Vector3d>, 9> BlockPoints(const CommandArgs& args, std::size_t index) {
    int count = 0;
    Tcl_Obj** items = nullptr;
    // The order of the tests matters, as count is meaningful only after a successful split. Zero
    // needs its own test because it is also a multiple of four.
    if (Tcl_ListObjGetElements(nullptr, args.Object(index), &count, &items) != TCL_OK || count % 4 != 0 || count == 0) {
        throw FemError("argument " + std::to_string(index) +
                       " (block points): expected a list of point number and x y z, four words a point");
    }
    std::array<std::optional<Eigen::Vector3d>, 9> points;
    for (int k = 0; k < count; k += 4) {
        int number = 0;
        if (Tcl_GetIntFromObj(nullptr, items[k], &number) != TCL_OK || number < 1 || number > 9) {
            throw FemError("block point number \"" + std::string(Tcl_GetString(items[k])) + "\": expected 1 to 9");
        }
        Eigen::Vector3d point;
        for (int d = 0; d < 3; ++d) {
            double value = 0.0;
            // Word k is the point number and the three after it are x, y and z. For the second
            // point k is 4 and the coordinates are words 5 to 7. The multiple of four checked
            // above keeps this inside the list.
            Tcl_Obj* word = items[k + 1 + d];
            if (Tcl_GetDoubleFromObj(nullptr, word, &value) != TCL_OK || !std::isfinite(value)) {
                throw FemError("block point " + std::to_string(number) + ": expected a number but got \"" +
                               std::string(Tcl_GetString(word)) + "\"");
            }
            point(d) = value;
        }
        if (points[static_cast<std::size_t>(number - 1)]) {
            throw FemError("block point " + std::to_string(number) + " is given twice");
        }
        points[static_cast<std::size_t>(number - 1)] = point;
    }
    return points;
}

// The object has no reference yet; the caller must take one and drop it again to free it.
Tcl_Obj* IntObject(long long value) { return Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(value)); }

int Block2DCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    // Ten words mean that "-numEleNodes 4" stands between the element arguments and the points.
    // The points are then word 9 instead of 7, which is why they are read below as the last word.
    if (args.Size() == 10) {
        if (args.Word(7) != "-numEleNodes") {
            throw FemError("unknown option \"" + std::string(args.Word(7)) + "\", expected: " + std::string(kUsage));
        }
        if (args.Integer(8, "nodes per element after -numEleNodes") != 4) {
            throw FemError("-numEleNodes: only four-node elements (ShellMITC4) are available");
        }
    } else {
        args.ExpectArguments(7, 7, kUsage);
    }
    const int nx = args.Integer(1, "number of elements along the first side numX");
    const int ny = args.Integer(2, "number of elements along the second side numY");
    // Tags are held in 64 bits so that the sums below cannot overflow before they are compared
    // with the limit.
    const long long start_node = args.Integer(3, "first node tag startNode");
    const long long start_element = args.Integer(4, "first element tag startEle");
    const Block2D block(nx, ny, BlockPoints(args, args.Size() - 1));
    const long long node_count = static_cast<long long>(nx + 1LL) * (ny + 1LL);
    if (node_count > 10'000'000LL) throw FemError("the block would have " + std::to_string(node_count) + " nodes, more than 10000000");
    // Tests the last tag of each kind. A 2 by 1 block from node 10 has 3 * 2 = 6 nodes, the last
    // being 15. Passing this test lets the node tag be narrowed to int below.
    if (start_node + node_count - 1 > INT32_MAX || start_element + static_cast<long long>(nx) * ny - 1 > INT32_MAX) {
        throw FemError("the block's node or element tags would pass the largest tag 2147483647");
    }

    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            // Tags run along the first side, then row by row. With numX 2 and startNode 10, the
            // node at i = 1, j = 1 gets 10 + 1 + 3 = 14. The offsets from ElementNodes are added
            // to the same start, so they depend on this numbering.
            const int tag = static_cast<int>(start_node + i + j * (nx + 1LL));
            session.model.AddNode(tag, block.Point(i, j));
        }
    }
    int extra_count = 0;
    Tcl_Obj** extra = nullptr;
    if (Tcl_ListObjGetElements(nullptr, args.Object(6), &extra_count, &extra) != TCL_OK) {
        throw FemError("argument 6 (element arguments): expected a list");
    }
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            // Builds the words of "element type tag n1 n2 n3 n4 args...", the same command a
            // script would write, so the element command does its own checks on them.
            std::vector<Tcl_Obj*> words{Tcl_NewStringObj("element", -1), args.Object(5),
                                        IntObject(start_element + i + static_cast<long long>(j) * nx)};
            for (const int offset : block.ElementNodes(i, j)) words.push_back(IntObject(start_node + offset));
            words.insert(words.end(), extra, extra + extra_count);
            // Tcl needs a reference on each word during the call. Dropping them afterwards frees
            // the new objects and leaves the borrowed ones as they were.
            for (Tcl_Obj* word : words) Tcl_IncrRefCount(word);
            const int code = Tcl_EvalObjv(args.Interp(), static_cast<int>(words.size()), words.data(), 0);
            for (Tcl_Obj* word : words) Tcl_DecrRefCount(word);
            // Stops at the first element that fails and passes on its code. Nodes and elements
            // made before it stay in the model.
            if (code != TCL_OK) return code;
        }
    }
    return TCL_OK;
}

}  // namespace

void RegisterMeshCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<Block2DCommand>(interp, session, "block2D");
}

}  // namespace fem
