// Prints the red of the background of the project named by its argument,
// read through the data manager's C++ interface; exits 1 when it cannot.
#include <ztdatamanager/project_file.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const ztdatamanager::LoadResult loaded = ztdatamanager::LoadProjectFile(argv[1]);
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        return 1;
    }
    std::printf("%d\n", loaded.project->background.red);
    return 0;
}
