// Loaded into the game with LD_PRELOAD by the window benchmarks: every
// SDL_GL_SwapWindow is passed on to SDL, and the moments it was called and
// returned (CLOCK_MONOTONIC, ns) are appended as one line, "called returned", to the
// file named by WRECKLINE_PRESENT_LOG. The game's own binary is measured as it is,
// whichever build it comes from.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Window;

namespace {

long long Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int LogFile()
{
    static const int fd = [] {
        const char* path = std::getenv("WRECKLINE_PRESENT_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    const long long called = Now();
    if (real) real(window);
    const long long returned = Now();
    if (const int fd = LogFile(); fd >= 0) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%lld %lld\n", called, returned);
        if (n > 0 && write(fd, line, static_cast<size_t>(n)) < 0) {
            // Nothing to report to: the benchmark sees the missing lines.
        }
    }
}
