// Preloaded into a program run by a test: a thread whose start routine lives
// in a shared object named by LATE_THREAD_START_IN gets a head start of a
// second over the thread that created it, the first LATE_THREAD_START_TIMES
// times (1 if unset). That shows, on every run, what a busy machine shows
// now and then: the creator descheduled right after pthread_create returns.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<int> headStartsGiven{0};

bool StartsInTheNamedObject(void* (*start)(void*)) {
    const char* named = std::getenv("LATE_THREAD_START_IN");
    Dl_info where{};
    return named && *named && dladdr(reinterpret_cast<void*>(start), &where) != 0 &&
           where.dli_fname && std::strstr(where.dli_fname, named);
}

int HeadStarts() {
    const char* times = std::getenv("LATE_THREAD_START_TIMES");
    return times ? std::atoi(times) : 1;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    static const auto create = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    const int created = create(thread, attributes, start, argument);
    if (created == 0 && StartsInTheNamedObject(start) && headStartsGiven++ < HeadStarts()) sleep(1);
    return created;
}
