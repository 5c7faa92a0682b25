// The one way a fuzz target reports a broken property: print what broke, then abort, so that
// libFuzzer saves the input and the replay test fails on it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zorvant::fuzz {

[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool holds, const std::string& what) {
    if (!holds) Broken(what);
}

}  // namespace zorvant::fuzz
