/*
 * Reads steady time in seconds and blocks the calling thread to wait.
 */
#include "engine/core/RealClock.h"

#include <chrono>
#include <thread>

namespace Engine {

double RealClock::Now() const {
    using namespace std::chrono;
    // The epoch is unspecified, so only differences between readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::Sleep(double seconds) {
    // Zero, negative or NaN returns at once.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace Engine
