/*
 * Answers time queries from one shared State, which is filled through Mutable. During a fixed
 * step, the delta times and the game time switch to their fixed-step values, so callers use the
 * same functions in both cases.
 */
#include "engine/core/Time.h"

#include "engine/core/RealClock.h"

namespace Engine {

namespace {
Time::State& S() {
    static Time::State state;
    return state;
}
const Clock& FallbackClock() {
    static RealClock clock;
    return clock;
}
}  // namespace

Time::State& Time::Mutable() {
    return S();
}
float Time::DeltaTime() {
    return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return S().inFixedStep ? FixedUnscaledDeltaTime() : S().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return S().fixedDeltaTime;
}
float Time::FixedUnscaledDeltaTime() {
    // A step of 0.02 at scale 0.5 spans 0.04 unscaled seconds. Scale 0 returns the plain step,
    // which avoids a division by zero.
    return S().timeScale > 0.0f ? S().fixedDeltaTime / S().timeScale : S().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0.0f) S().fixedDeltaTime = seconds;
}
double Time::TimeSinceStart() {
    return S().inFixedStep ? S().fixedTime : S().time;
}
double Time::UnscaledTime() {
    return S().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return GetClock().Now() - S().startRealTime;
}
int Time::FrameCount() {
    return S().frameCount;
}
float Time::TimeScale() {
    return S().timeScale;
}
void Time::SetTimeScale(float scale) {
    // NaN fails the comparison too and becomes 0.
    S().timeScale = scale > 0.0f ? scale : 0.0f;
}
bool Time::InFixedStep() {
    return S().inFixedStep;
}
const Clock& Time::GetClock() {
    return S().clock ? *S().clock : FallbackClock();
}

}  // namespace Engine
