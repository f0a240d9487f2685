/*
 * Collects test runners by the base name of their source file, registered from static initialisers
 * through TestMain::add, and lets main() run the one named by the first argument, run the only one
 * without a name, or else list every name on stderr and return 2.
 */
#include "testmain.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// A function-local static is built on first use, so registrations from other files' static
// initialisers never meet an unconstructed map.
std::map<std::string, TestMain::Run>& tests() {
    static std::map<std::string, TestMain::Run> registered;
    return registered;
}

// Cuts at the last slash, then at the first dot: "tests/ui/test_a.b.cpp" gives "test_a".
std::string baseName(const char* file) {
    std::string name(file);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool TestMain::add(const char* file, Run run) {
    tests()[baseName(file)] = run;
    return true;
}

// "PROGRAM NAME [QtTest options]" runs the test NAME; a program holding one test runs it
// without its name.
int main(int argc, char* argv[]) {
    const auto& all = tests();
    if (argc >= 2) {
        if (const auto found = all.find(argv[1]); found != all.end()) {
            // The name's slot takes the program name, so the runner sees argv[0] followed only by
            // the QtTest options.
            argv[1] = argv[0];
            return found->second(argc - 1, argv + 1);
        }
    }
    if (all.size() == 1)
        return all.begin()->second(argc, argv);
    std::fprintf(stderr, "Aufruf: %s TEST [QtTest-Optionen]; Tests:\n", argc ? argv[0] : "");
    for (const auto& [name, run] : all)
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}
