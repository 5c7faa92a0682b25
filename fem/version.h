// The solver program's own version and the version of the OpenSees script language it follows.
#pragma once

namespace fem {

inline constexpr const char* kSolverVersion = "1.0.0";
// What the script command "version" returns: scripts that test for OpenSees features compare this.
inline constexpr const char* kLanguageVersion = "3.8.0";

}  // namespace fem
