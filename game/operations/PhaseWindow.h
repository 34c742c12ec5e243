#pragma once

#include <string>

namespace Tarnwick::AppOperations {

// Brings up the window of a game phase from an operation without holding the operation up. The
// window is named by its full class name, so an operation can ask for a screen that a build does
// not contain: that is noted once per name in the log (information, not a warning: a build may
// leave a phase without its own screen). A registered window starts showing with animation at
// once; one not registered yet is waited for in the background (up to the UI manager's time
// limit, whose time-out the manager logs) and then shown, unless another window has become current
// meanwhile. The phase's window replaces the current one; when there is none to show (not in the
// build, or the wait timed out) the current window is hidden all the same, so the screen of the
// previous phase never stays up over the new one.
class PhaseWindow {
public:
    PhaseWindow() = delete;
    static void Show(const std::string& windowClassName);
};

}  // namespace Tarnwick::AppOperations
