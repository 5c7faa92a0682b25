// Placeholder solver program until the finite-element engine lands.
#include <cstdio>

int main() {
    std::fputs("opensees.exe: not built yet\n", stderr);
    return 1;
}
