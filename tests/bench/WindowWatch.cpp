// The start of a window program as a person in front of the screen sees it: the program is started
// here, and its window's pixels are read from the X server every few milliseconds until what is
// watched for shows. Times are milliseconds from the moment just before the program was started.
//   bench_window_watch bare PROGRAM [ARG ...]   the bare window: first_frame_ms, when it shows its colour
//   bench_window_watch game PROGRAM [ARG ...]   the game: first_frame_ms (anything drawn), loading_ms (the
//       loading screen with its text), handover_ms (the text gone: the title has taken over) and
//       moving_ms (the title's picture moving in)
// Prints those as name=value, with peak_kb, the program's peak memory, and exits 0; 1 when the
// program ended, or nothing showed within a minute. The program is killed once the last one is seen.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MonotonicClock.h"

namespace {

// The colour the bare window clears to (BareWindow.cpp).
constexpr unsigned kBareRed = 0x20, kBareGreen = 0xC0, kBareBlue = 0x60;
// Under the title's dimmer (black at 0.6) no channel passes 0.4 x 255; the loading text and the title's
// pictures lie above it and are far brighter.
constexpr unsigned kBright = 170;
// Where the loading text stands on a stage of 480 x 800: x 149, y 760, 273 x 54 at two thirds.
constexpr int kTextX = 149, kTextY = 760, kTextW = 182, kTextH = 36;
// How many bright pixels make a picture rather than a stray edge.
constexpr long kSeen = 40;

// A window that goes between two requests is looked for again, not a reason to stop.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

Window windowOf(Display* d, Window root, pid_t pid) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &rootOut, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &value) == Success &&
            value && items == 1 && format == 32 &&
            static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) found = children[i];
        }
        if (value) XFree(value);
    }
    if (children) XFree(children);
    return found;
}

struct Look {
    bool anything = false;  // any pixel not black
    bool bare = false;      // the bare window's colour at its centre
    long brightText = 0;    // bright pixels where the loading text stands
    long brightElsewhere = 0;
};

Look look(XImage* img) {
    Look l;
    // A 24-bit screen gives 32-bit pixels, read in place; anything else through Xlib, pixel by pixel.
    const bool direct = img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
    for (int y = 0; y < img->height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(img->data + static_cast<long>(y) * img->bytes_per_line);
        for (int x = 0; x < img->width; ++x) {
            const unsigned long p = direct ? row[x] : XGetPixel(img, x, y);
            const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (p & 0xffffff) l.anything = true;
            if (r < kBright && g < kBright && b < kBright) continue;
            const bool inText = x >= kTextX && x < kTextX + kTextW && y >= kTextY && y < kTextY + kTextH;
            ++(inText ? l.brightText : l.brightElsewhere);
        }
    }
    const unsigned long c = XGetPixel(img, img->width / 2, img->height / 2);
    l.bare = ((c >> 16) & 0xff) == kBareRed && ((c >> 8) & 0xff) == kBareGreen && (c & 0xff) == kBareBlue;
    return l;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::string(argv[1]) != "bare" && std::string(argv[1]) != "game")) {
        std::fprintf(stderr, "usage: bench_window_watch bare|game PROGRAM [ARG ...]\n");
        return 2;
    }
    const bool game = std::string(argv[1]) == "game";
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    XSetErrorHandler(ignoreErrors);

    const double t0 = bench::monotonicMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    double firstFrame = -1, loading = -1, handover = -1, moving = -1;
    Window w = 0;
    int status = 0;
    bool ended = false;
    while (bench::monotonicMs() - t0 < 60000) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (!w) w = windowOf(d, root, pid);
        if (w) {
            XWindowAttributes a{};
            XImage* img = XGetWindowAttributes(d, w, &a)
                              ? XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap)
                              : nullptr;
            const double now = bench::monotonicMs() - t0;
            if (!img) w = 0;
            if (img) {
                const Look l = look(img);
                XDestroyImage(img);

                if (!game) {
                    if (l.bare) {
                        firstFrame = now;
                        break;
                    }
                } else {
                    if (firstFrame < 0 && l.anything) firstFrame = now;
                    const bool dim = l.brightElsewhere < kSeen;
                    if (loading < 0 && dim && l.brightText >= kSeen) loading = now;
                    if (loading >= 0 && handover < 0 && dim && l.brightText < kSeen) handover = now;
                    if (handover >= 0 && !dim) {
                        moving = now;
                        break;
                    }
                }
            }
        }
        usleep(2000);
    }
    rusage usage{};
    if (!ended) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    } else {
        getrusage(RUSAGE_CHILDREN, &usage);
    }
    XCloseDisplay(d);
    const bool seen = game ? moving >= 0 : firstFrame >= 0;
    if (!seen) {
        std::fprintf(stderr, "%s: not seen (first frame %.1f, loading %.1f, hand-over %.1f)%s\n", argv[2],
                     firstFrame, loading, handover, ended ? ", the program ended" : "");
        return 1;
    }
    std::printf("first_frame_ms=%.2f", firstFrame);
    if (game) std::printf(" loading_ms=%.2f handover_ms=%.2f moving_ms=%.2f", loading, handover, moving);
    std::printf(" peak_kb=%ld\n", usage.ru_maxrss);
    return 0;
}
