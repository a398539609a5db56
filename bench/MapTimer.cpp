// map_timer [--settle MS] [--timeout MS] [--name TITLE] PROGRAM [ARGS...]
//
// Starts PROGRAM on the X display of $DISPLAY and prints, on one line,
//   startup_ms=<from fork to the first top-level window mapped> maxrss_kb=<peak resident set>
// With --name, the window waited for is the first one mapped whose title (WM_NAME) is TITLE.
// The peak is the child's maximum resident set (as /usr/bin/time -v reports it), taken after
// the window has been up for the settle time (500 ms unless given), when the program is ended
// with SIGTERM. Meant for a display of its own, where no other client maps windows.
// Exits 1 when the window doesn't appear within the timeout (30 s unless given) or the program
// ends before.

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Whether `window` is titled `name` (any title when `name` is null).
bool Titled(Display* display, Window window, const char* name) {
    if (name == nullptr) return true;
    char* title = nullptr;
    const bool same = XFetchName(display, window, &title) != 0 && title != nullptr &&
                      std::strcmp(title, name) == 0;
    if (title != nullptr) XFree(title);
    return same;
}

// Waits for a top-level MapNotify until `deadline`; false on timeout or a dead child.
bool WaitForMap(Display* display, Window root, pid_t child, double deadline, const char* name) {
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                Titled(display, event.xmap.window, name)) {
                return true;
            }
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return false;
        const double left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, left < 10 ? static_cast<int>(left) + 1 : 10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int settleMs = 500;
    int timeoutMs = 30000;
    const char* name = nullptr;
    while (first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--settle") == 0) {
            settleMs = std::atoi(argv[first + 1]);
        } else if (std::strcmp(argv[first], "--timeout") == 0) {
            timeoutMs = std::atoi(argv[first + 1]);
        } else if (std::strcmp(argv[first], "--name") == 0) {
            name = argv[first + 1];
        } else {
            break;
        }
        first += 2;
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: map_timer [--settle MS] [--timeout MS] [--name TITLE] PROGRAM "
                     "[ARGS...]\n");
        return 2;
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_timer: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        std::perror("map_timer: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("map_timer: fork");
        return 2;
    }

    const bool mapped = WaitForMap(display, root, child, start + timeoutMs, name);
    const double mappedAt = NowMs();
    if (mapped) usleep(static_cast<useconds_t>(settleMs) * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);
    if (!mapped) {
        std::fprintf(stderr, "map_timer: %s mapped no window\n", argv[first]);
        return 1;
    }
    std::printf("startup_ms=%.2f maxrss_kb=%ld\n", mappedAt - start, usage.ru_maxrss);
    return 0;
}
