#pragma once

namespace Engine {

// Keeps the GL driver libraries that a context brought in loaded for the rest of the process.
// Drivers are unloaded when the last context and display go (each test and each screenshot run
// makes and drops one); unloading Mesa's driver leaves its allocations unreachable, which leak
// checkers then report, and reloading it costs a second each time. Pinning once avoids both.
class GlDriverPin {
public:
    // Call with a current context. Safe to call repeatedly.
    static void PinLoadedDrivers();
};

}  // namespace Engine
