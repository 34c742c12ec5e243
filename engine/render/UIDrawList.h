#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Rect.h"

namespace Engine {

class Texture;

// Screen-space 2D geometry for one frame, in draw order (later commands are drawn above earlier
// ones). The UI canvas fills it during the Render phase (before the renderer runs); the renderer
// draws it over the 3D scene and then clears it. Positions are screen pixels, origin lower left.
// A null texture means plain colour (the renderer binds a white texel).
class UIDrawList {
public:
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
    };
    struct Command {
        const Texture* texture = nullptr;
        Rect clip;  // in screen pixels; width <= 0 means no clipping
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    static UIDrawList& Current();

    // Adds a quad (corners counter-clockwise from lower left) and returns nothing; consecutive
    // quads with the same texture and clip share a command.
    void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color, const Texture* texture,
                 const Rect& clip = {});
    void AddTriangles(const Vertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                      uint32_t indexCount, const Texture* texture, const Rect& clip = {});
    void Clear();

    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<Command>& Commands() const { return _commands; }

private:
    Command& CommandFor(const Texture* texture, const Rect& clip);
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<Command> _commands;
};

}  // namespace Engine
