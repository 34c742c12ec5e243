#pragma once

#include "engine/core/Rect.h"

namespace Engine {

// The screen (window or offscreen target) in pixels, origin at the lower left. The safe area is
// the part not covered by notches or rounded corners: the whole screen on desktop; tests and the
// phone simulation set it.
class Screen {
public:
    static int Width();
    static int Height();
    static Rect SafeArea();
    static float Dpi();

    // The platform's side (window resize, tests).
    static void SetSize(int width, int height);
    static void SetSafeArea(const Rect& area);  // cleared by ResetSafeArea
    static void ResetSafeArea();
    static void SetDpi(float dpi);
};

}  // namespace Engine
