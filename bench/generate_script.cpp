// generate_script HOST_DIR SCENES SCRIPT [SEED]: writes the template settings
// below HOST_DIR and a synthetic script of SCENES scenes to SCRIPT.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "script_generator.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr,
                     "usage: %s HOST_DIR SCENES SCRIPT [SEED]\n"
                     "  HOST_DIR is the directory of the program that will convert SCRIPT.\n",
                     argv[0]);
        return 2;
    }
    const int scenes = std::atoi(argv[2]);
    if (scenes < 0) {
        std::fprintf(stderr, "SCENES must be a number of scenes, 0 or more\n");
        return 2;
    }
    const std::uint64_t seed =
        argc == 5 ? std::strtoull(argv[4], nullptr, 10) : bench::kDefaultSeed;
    try {
        bench::WriteTemplateSettings(argv[1]);
        bench::WriteScript(argv[3], scenes, seed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
