// Helper program of the named-mutex tests: creates the mutex named by its argument, says "ready"
// on standard output and holds it until its standard input closes (or it is killed).
#include "platform/NamedMutex.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2 || !CreateMutex(nullptr, FALSE, argv[1]))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}
