/*
 * Keeps the screen's size, safe area and dpi in one static state that the accessors share. Sizes
 * and dpi that are not positive are ignored and the former value stays. Without a custom safe
 * area, the area is computed from the current size and so follows a resize.
 */
#include "engine/core/Screen.h"

namespace Engine {

namespace {
struct ScreenState {
    int width = 1920;
    int height = 1080;
    bool customSafeArea = false;
    Rect safeArea;
    float dpi = 96.0f;
};
ScreenState& S() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::Width() {
    return S().width;
}
int Screen::Height() {
    return S().height;
}
Rect Screen::SafeArea() {
    return S().customSafeArea ? S().safeArea : Rect{0, 0, float(S().width), float(S().height)};
}
float Screen::Dpi() {
    return S().dpi;
}
void Screen::SetSize(int width, int height) {
    if (width > 0) S().width = width;
    if (height > 0) S().height = height;
}
void Screen::SetSafeArea(const Rect& area) {
    S().customSafeArea = true;
    S().safeArea = area;
}
void Screen::ResetSafeArea() {
    S().customSafeArea = false;
}
void Screen::SetDpi(float dpi) {
    if (dpi > 0) S().dpi = dpi;
}

}  // namespace Engine
