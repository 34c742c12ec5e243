#pragma once

namespace Engine {

// Drains SDL's event queue into Input when SDL's video subsystem is running (windowed and
// offscreen runs): quit requests end the application, window size changes resize the Screen,
// the mouse's left button is finger 0 and screen fingers become fingers 1, 2, ...
class SdlEventPump {
public:
    static void Poll();
    // Drops the finger id mapping (new application, focus loss).
    static void Forget();
};

}  // namespace Engine
