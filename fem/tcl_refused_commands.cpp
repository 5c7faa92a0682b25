// OpenSees commands this solver does not have: each stops the script with the reason, not Tcl's
// bare "invalid command name", so an engineer's script says what is missing.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "fem/tcl_command.h"

namespace fem {

namespace {

// Registers a Tcl command for each OpenSees name in a constant table, and each such command fails
// with the table's reason as its result. The table index is a template argument, so every entry
// gets its own command procedure and finds its name and reason without client data. Registration
// expands an index sequence as long as the table, so a new row needs no further code.
struct Refused {
    const char* name;
    std::string_view reason;
};

constexpr std::string_view kDynamics = "dynamic analysis is not available, only analysis Static (and eigen)";
constexpr std::string_view kElements =
    "only ShellMITC4 elements of ElasticIsotropic/PlateFiber materials or ElasticMembranePlateSection are available";
constexpr std::string_view kDatabase = "database back-ends are not available; results go to the recorders' files";
constexpr std::string_view kParallel = "parallel processing is not available; the solver runs as one process";
constexpr std::string_view kConstraints = "only fix, fixX/fixY/fixZ, sp and equalDOF constraints are available";

// The size is written out by hand. A row beyond it does not compile, while a size larger than the
// rows leaves entries with a null name, which registration and Refuse would then use.
constexpr std::array<Refused, 27> kRefused{{
    {"rayleigh", kDynamics},         {"setNodeVel", kDynamics},     {"setNodeAccel", kDynamics},
    {"nodeVel", kDynamics},          {"nodeAccel", kDynamics},      {"modalDamping", kDynamics},
    {"modalProperties", kDynamics},  {"responseSpectrumAnalysis", kDynamics},
    {"uniaxialMaterial", kElements}, {"geomTransf", kElements},     {"beamIntegration", kElements},
    {"block3D", kElements},          {"frictionModel", kElements},
    {"database", kDatabase},         {"save", kDatabase},           {"restore", kDatabase},
    {"getNP", kParallel},            {"getPID", kParallel},         {"barrier", kParallel},
    {"partition", kParallel},        {"setNumThreads", kParallel},  {"getNumThreads", kParallel},
    {"rigidDiaphragm", kConstraints}, {"rigidLink", kConstraints},  {"equalDOF_Mixed", kConstraints},
    {"pressureConstraint", kConstraints}, {"imposedMotion", kDynamics},
}};

int Refuse(const Refused& refused, Tcl_Interp* interp) {
    std::string message = refused.name;
    message += ": not available in this solver: ";
    message += refused.reason;
    message += " (see opensees.exe --help)";
    // Tcl copies the bytes into the new object, so the local message may end with this call.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.data(), static_cast<int>(message.size())));
    return TCL_ERROR;
}

// One command procedure per table entry, so that no client data has to point into the constant table.
template <std::size_t Entry>
int RefuseCommand(ClientData, Tcl_Interp* interp, int, Tcl_Obj* const[]) {
    return Refuse(kRefused[Entry], interp);
}

template <std::size_t... Entry>
void RegisterEach(Tcl_Interp* interp, std::index_sequence<Entry...>) {
    (Tcl_CreateObjCommand(interp, kRefused[Entry].name, &RefuseCommand<Entry>, nullptr, nullptr), ...);
}

}  // namespace

// Tcl replaces a command that already has the same name, so whichever registration of a name runs
// last is the one scripts get.
void RegisterRefusedCommands(Tcl_Interp* interp) { RegisterEach(interp, std::make_index_sequence<kRefused.size()>()); }

}  // namespace fem
