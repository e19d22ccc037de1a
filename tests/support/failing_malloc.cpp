// A preloaded allocator for tests that run a whole program while one of its
// allocations fails, the initialisers before main included (glibc;
// LD_PRELOAD=libfailing_malloc.so). Every malloc, calloc, realloc and aligned
// allocation of the process, the C library's own and operator new's, is
// counted from 1, and the one numbered FAILING_MALLOC_AT fails as an
// exhausted heap does: null, with errno ENOMEM. With FAILING_MALLOC_REPORT
// set to a file name, the file gets "BEFORE TOTAL" when the process exits:
// the allocations made before main, and all of them.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* memory);

static unsigned long allocations;
static unsigned long beforeMain;
static unsigned long failAt;
static int failAtRead;

// Whether this allocation is the one to fail.
static int ChosenToFail(void) {
    if (!failAtRead) {
        const char* value = getenv("FAILING_MALLOC_AT");
        failAt = value ? strtoul(value, nullptr, 10) : 0;
        failAtRead = 1;
    }
    const unsigned long number = __atomic_add_fetch(&allocations, 1, __ATOMIC_RELAXED);
    if (number != failAt) return 0;
    errno = ENOMEM;
    return 1;
}

void* malloc(size_t size) { return ChosenToFail() ? nullptr : __libc_malloc(size); }
void* calloc(size_t count, size_t size) {
    return ChosenToFail() ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* memory, size_t size) {
    return ChosenToFail() ? nullptr : __libc_realloc(memory, size);
}
void free(void* memory) { __libc_free(memory); }
void* memalign(size_t alignment, size_t size) {
    return ChosenToFail() ? nullptr : __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** memory, size_t alignment, size_t size) {
    if (ChosenToFail()) return ENOMEM;
    *memory = __libc_memalign(alignment, size);
    return *memory ? 0 : ENOMEM;
}

static void WriteReport(void) {
    const char* path = getenv("FAILING_MALLOC_REPORT");
    if (!path) return;
    char text[64];
    const int length = snprintf(text, sizeof text, "%lu %lu\n", beforeMain,
                                __atomic_load_n(&allocations, __ATOMIC_RELAXED));
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return;
    if (length > 0) {
        const ssize_t written = write(file, text, static_cast<size_t>(length));
        (void)written;
    }
    close(file);
}

// main, as the program gave it to the C library; the count is taken when it
// starts.
typedef int (*Main)(int, char**, char**);
static Main programMain;

static int CountedMain(int argc, char** argv, char** environment) {
    beforeMain = __atomic_load_n(&allocations, __ATOMIC_RELAXED);
    atexit(WriteReport);
    return programMain(argc, argv, environment);
}

typedef int (*StartMain)(Main, int, char**, void (*)(void), void (*)(void), void (*)(void), void*);

int __libc_start_main(Main main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*loaderFini)(void), void* stackEnd) {
    const auto start = reinterpret_cast<StartMain>(dlsym(RTLD_NEXT, "__libc_start_main"));
    programMain = main;
    return start(CountedMain, argc, argv, init, fini, loaderFini, stackEnd);
}

}  // extern "C"
