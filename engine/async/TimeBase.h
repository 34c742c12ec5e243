#pragma once

namespace Engine {

// Which time a delay or timer counts: scaled frame time (stops at time scale 0), unscaled frame
// time, or real time read from the application's clock (a virtual clock in tests).
enum class TimeBase { Scaled, Unscaled, Realtime };

}  // namespace Engine
