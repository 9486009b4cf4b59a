#pragma once
// An X server of the test's own, and X's view of a window's pixels.

#include <string>

#include "engine/image.h"

namespace qbwindow {

// Xvfb on a display number it picks itself; DISPLAY points at it while this lives.
class XServer {
  public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // Empty when the server didn't start.
    const std::string& display() const { return display_; }

  private:
    int pid_ = -1;
    std::string display_;
};

// What X shows of the top-level window titled `title` (XGetImage), straight RGBA; empty when
// there is no such window.
engine::Image grabWindow(const std::string& title);

}  // namespace qbwindow
