#pragma once

namespace Engine {

// What the renderer did in one frame (the Null backend counts only what it was given).
struct FrameStats {
    int drawCalls = 0;   // glDraw* calls, the sky and the UI included
    int cameras = 0;     // cameras drawn
    int renderers = 0;   // world renderers drawn (summed over cameras)
    int instances = 0;   // mesh instances drawn (summed over cameras)
    int culled = 0;      // mesh renderers outside a camera's view, not drawn (summed over cameras)
    int quads = 0;       // particle, trail and sprite quads
    int uiCommands = 0;  // UI draw-list commands drawn
    int uiTriangles = 0;
    int shadowDrawCalls = 0;  // the share of drawCalls spent on shadow maps and blobs
    int shadowCasters = 0;    // instances drawn into shadow maps, or blobs (summed over cameras)
    int triangles = 0;        // mesh and quad triangles submitted (shadow maps included), the UI's not
};

}  // namespace Engine
