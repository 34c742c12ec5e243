#pragma once

namespace Engine {

class Clock;

// Frame timing of the running application. Scaled times follow TimeScale; inside a physics step
// DeltaTime() is the fixed step. Values are set by Application at the start of each frame and
// are constant within it, except RealtimeSinceStartup which reads the clock.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float FixedUnscaledDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Scaled seconds since start ("game time"), and unscaled seconds since start, both advanced per frame.
    static double TimeSinceStart();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static int FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values are treated as 0
    static bool InFixedStep();
    static const Clock& GetClock();

    // Application's side: the frame clock.
    struct State;
    static State& Mutable();
};

struct Time::State {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double startRealTime = 0.0;
    int frameCount = 0;
    bool inFixedStep = false;
    Clock* clock = nullptr;
};

}  // namespace Engine
