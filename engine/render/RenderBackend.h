#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/FrameStats.h"

namespace Engine {

// A way of putting frames on a screen (OpenGL) or nowhere (Null). Graphics owns the one in use.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool IsNull() const = 0;
    // The drawable size in pixels (0 x 0 for Null).
    virtual void DrawableSize(int& width, int& height) const = 0;
    // Draws every active camera and then the UI draw list, which it clears; counts into `stats`.
    virtual void RenderFrame(FrameStats& stats) = 0;
    // Shows the frame drawn last.
    virtual void Present() = 0;
    // The frame drawn last, RGBA8, rows from the bottom up; false when there is none.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Waits until the frames drawn so far are finished (timing measurements).
    virtual void Finish() {}
};

}  // namespace Engine
