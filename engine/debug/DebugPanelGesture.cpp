/*
 * Tracks the fingers now down, their peak count and the first touch's time, and judges the tap
 * only when the last finger lifts.
 */
#include "engine/debug/DebugPanelGesture.h"

namespace Engine {

void DebugPanelGesture::FingerDown(double time) {
    if (_down == 0) {
        _start = time;
        _most = 0;
    }
    ++_down;
    if (_down > _most) _most = _down;
}

bool DebugPanelGesture::FingerUp(double time) {
    if (_down == 0) return false;  // a lift we never saw go down
    --_down;
    return _down == 0 && _most == 3 && time - _start <= MAX_SECONDS;
}

void DebugPanelGesture::Reset() {
    _down = 0;
    _most = 0;
}

}  // namespace Engine
