#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as seen in the current frame. Positions are screen pixels, origin at
// the lower left; deltaPosition is the movement since the previous frame (zero when it began).
// The mouse's left button is finger 0; screen fingers get ids from 1.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace Engine
