#pragma once

namespace Engine {

// Recognises a three-finger tap: exactly three fingers down together, all lifted again within
// MAX_SECONDS of the first of them touching. A fourth finger spoils the gesture until every finger
// is up. Times are real seconds from any steady clock.
class DebugPanelGesture {
public:
    static constexpr double MAX_SECONDS = 0.5;

    void FingerDown(double time);
    // True when this lift completes a tap.
    bool FingerUp(double time);
    void Reset();
    int FingersDown() const { return _down; }

private:
    int _down = 0;
    int _most = 0;
    double _start = 0.0;
};

}  // namespace Engine
