#pragma once

#include "engine/render/RenderBackend.h"

namespace Engine {

// No screen: frames are counted and the UI draw list is cleared, nothing is drawn.
class NullRenderBackend final : public RenderBackend {
public:
    bool IsNull() const override { return true; }
    void DrawableSize(int& width, int& height) const override { width = height = 0; }
    void RenderFrame(FrameStats& stats) override;
    void Present() override {}
    bool ReadPixels(std::vector<uint8_t>&, int& width, int& height) override {
        width = height = 0;
        return false;
    }
};

}  // namespace Engine
