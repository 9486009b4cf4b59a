/*
 * Runs a private Xvfb as a child process and reads window pixels back through Xlib. The
 * constructor blocks until the server reports its display number over a pipe, then publishes it in
 * DISPLAY. Grabbing opens its own connection from that variable, so the server object has to be
 * built first and still be alive. A grab searches the window tree by title and converts each pixel
 * to RGBA through the image's colour masks.
 */
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace qbwindow {

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl(QB_XVFB, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    // With the parent's write end left open, the read below would never see end of file if the
    // server died without reporting.
    close(fds[1]);
    // The server writes its display number once it takes clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

XServer::~XServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Reaps the child, so no zombie stays behind and the server is gone on return.
        waitpid(pid_, nullptr, 0);
    }
}

namespace {

// Depth first, since a window manager may nest the titled window inside a frame of its own; 0 when
// nothing matches exactly.
Window findTitled(Display* x, Window under, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, under, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) != 0 && name != nullptr) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
        if (found == 0)
            found = findTitled(x, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    // Scales a mask of any width to 0..255: for mask 0xf800 the shift is 11 and top is 31, so a
    // field of 16 becomes 16 * 255 / 31 = 131. A zero mask has returned already, as __builtin_ctzl
    // is undefined for it.
    const int shift = __builtin_ctzl(mask);
    const unsigned long top = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

engine::Image grabWindow(const std::string& title) {
    Display* const x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return {};
    engine::Image image;
    const Window w = findTitled(x, DefaultRootWindow(x), title);
    XWindowAttributes attributes{};
    if (w != 0 && XGetWindowAttributes(x, w, &attributes) != 0) {
        XImage* const grabbed =
            XGetImage(x, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (grabbed != nullptr) {
            image.width = attributes.width;
            image.height = attributes.height;
            image.rgba.resize(size_t(image.width) * image.height * 4);
            for (int y = 0; y < image.height; ++y) {
                for (int px = 0; px < image.width; ++px) {
                    const unsigned long p = XGetPixel(grabbed, px, y);
                    uint8_t* const out = image.rgba.data() + (size_t(y) * image.width + px) * 4;
                    out[0] = channel(p, grabbed->red_mask);
                    out[1] = channel(p, grabbed->green_mask);
                    out[2] = channel(p, grabbed->blue_mask);
                    out[3] = 255;
                }
            }
            XDestroyImage(grabbed);
        }
    }
    XCloseDisplay(x);
    return image;
}

}  // namespace qbwindow
