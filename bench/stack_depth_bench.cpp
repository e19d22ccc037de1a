// stack_depth_bench: the stack that nesting costs, per level, in each of the
// recursions a script meets: TinyXML's parse of it, the destruction of the
// parsed tree, the conversion as a whole (ConvertXmlToZtpj with the real
// data manager) and the script check (xmltoztpj --check).
//
//   stack_depth_bench [--depths 100,1000]
//
// Each step runs on a thread of its own whose 64 MiB stack is filled with a
// pattern beforehand; the deepest byte that no longer holds the pattern
// tells how much of the stack the step used. The cost of a level is the
// difference between the two depths' use, divided by the difference of the
// depths; the base is what the shallower depth used besides its levels.
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tinyxml.h>

#include "driver/module_directory.h"
#include "check/script_check.h"
#include "script_makers.h"
#include "xmltoztpj/xmltoztpj.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStackSize = 64 << 20;
constexpr unsigned char kPattern = 0xA5;

void* RunStep(void* step) {
    (*static_cast<const std::function<void()>*>(step))();
    return nullptr;
}

// Sanitizers keep no shadow of a stack the program maps itself, and the
// scan reads memory that no frame owns.
__attribute__((no_sanitize_address)) std::size_t UsedBytes(const unsigned char* stack) {
    std::size_t untouched = 0;
    while (untouched < kStackSize && stack[untouched] == kPattern) ++untouched;
    return kStackSize - untouched;
}

// The bytes of stack run uses, with the thread's own start-up included.
std::size_t StackUse(const std::function<void()>& run) {
    void* memory =
        mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::exit(1);
    auto* stack = static_cast<unsigned char*>(memory);
    std::memset(stack, kPattern, kStackSize);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, kStackSize);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, RunStep, const_cast<std::function<void()>*>(&run)) !=
        0)
        std::exit(1);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    const std::size_t used = UsedBytes(stack);
    munmap(memory, kStackSize);
    return used;
}

// A step that runs on the measured stack. A tree, where there is one, was
// parsed beforehand on the main thread's stack; whatever tree is left in it
// afterwards is destroyed there too.
struct Measurement {
    const char* name;
    bool parsedBefore;
    std::function<void(const std::string& path, const std::string& text,
                       std::unique_ptr<TiXmlDocument>& tree)>
        run;
};

void Report(std::FILE* out, const Measurement& measurement, const std::string& dir, int shallow,
            int deep) {
    std::size_t used[2];
    const int depths[2] = {shallow, deep};
    for (int i = 0; i < 2; ++i) {
        const std::string text = NestedScript(depths[i]);
        const std::string path = dir + "/nested" + std::to_string(depths[i]) + ".xml";
        std::ofstream(path, std::ios::binary) << text;
        std::unique_ptr<TiXmlDocument> tree;
        if (measurement.parsedBefore) {
            tree = std::make_unique<TiXmlDocument>();
            tree->Parse(text.c_str());
        }
        used[i] = StackUse([&] { measurement.run(path, text, tree); });
    }
    const double perLevel = (static_cast<double>(used[1]) - static_cast<double>(used[0])) /
                            static_cast<double>(deep - shallow);
    std::fprintf(out, "%-30s %6.1f B per level; %7zu B at %4d levels, %7zu B at %4d levels\n",
                 measurement.name, perLevel, used[0], shallow, used[1], deep);
}

}  // namespace

int main(int argc, char** argv) {
    int shallow = 100;
    int deep = 1000;
    if (argc == 3 && std::strcmp(argv[1], "--depths") == 0 &&
        std::sscanf(argv[2], "%d,%d", &shallow, &deep) != 2) {
        std::fprintf(stderr, "usage: stack_depth_bench [--depths SHALLOW,DEEP]\n");
        return 2;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("stack_depth_bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    if (!xmltoztpj::GetModuleDirectory(xmltoztpj::ModuleDirectory)) return 1;
    const std::string project = (dir / "project.ztpj").string();
    const Measurement measurements[] = {
        {"TinyXML parse", false,
         [](const std::string&, const std::string& text, std::unique_ptr<TiXmlDocument>& tree) {
             tree = std::make_unique<TiXmlDocument>();
             tree->Parse(text.c_str());
         }},
        {"TinyXML tree destruction", true,
         [](const std::string&, const std::string&, std::unique_ptr<TiXmlDocument>& tree) {
             tree.reset();
         }},
        {"conversion (ConvertXmlToZtpj)", false,
         [&](const std::string& path, const std::string&, std::unique_ptr<TiXmlDocument>&) {
             std::string script = path;
             std::string target = project;
             ConvertXmlToZtpj(script.data(), target.data());
         }},
        {"script check (--check)", false,
         [](const std::string& path, const std::string&, std::unique_ptr<TiXmlDocument>&) {
             script_check::CheckScript(path, xmltoztpj::ModuleDirectory);
         }},
    };
    // The converter writes its trace on standard output.
    std::FILE* out = fdopen(dup(fileno(stdout)), "w");
    if (!out || !std::freopen("/dev/null", "w", stdout)) return 1;
    for (const Measurement& measurement : measurements)
        Report(out, measurement, dir.string(), shallow, deep);
    fs::remove_all(dir);
    return 0;
}
