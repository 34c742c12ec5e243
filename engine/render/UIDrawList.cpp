/*
 * Collects 2D geometry into one shared vertex list and one index list, cut into commands by
 * texture and clip. Both Add methods first ask CommandFor for the command to extend, then append
 * their vertices and indices and raise its count.
 */
#include "engine/render/UIDrawList.h"

namespace Engine {

UIDrawList& UIDrawList::Current() {
    static UIDrawList list;
    return list;
}

UIDrawList::Command& UIDrawList::CommandFor(const Texture* texture, const Rect& clip) {
    // Compares with the last command alone: joining an earlier one would change the draw order.
    if (_commands.empty() || _commands.back().texture != texture || !(_commands.back().clip == clip)) {
        Command c;
        c.texture = texture;
        c.clip = clip;
        c.firstIndex = uint32_t(_indices.size());
        _commands.push_back(c);
    }
    return _commands.back();
}

void UIDrawList::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color,
                         const Texture* texture, const Rect& clip) {
    // Must come before the indices are appended, since a new command takes its start from the
    // current index count.
    Command& c = CommandFor(texture, clip);
    uint32_t base = uint32_t(_vertices.size());
    for (int i = 0; i < 4; ++i)
        _vertices.push_back({corners[i], uvs[i], color});
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    _indices.insert(_indices.end(), quad, quad + 6);
    c.indexCount += 6;
}

void UIDrawList::AddTriangles(const Vertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                              uint32_t indexCount, const Texture* texture, const Rect& clip) {
    Command& c = CommandFor(texture, clip);
    uint32_t base = uint32_t(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    // The caller's indices count from 0: with 8 vertices already stored, index 2 becomes 10.
    for (uint32_t i = 0; i < indexCount; ++i)
        _indices.push_back(base + indices[i]);
    c.indexCount += indexCount;
}

void UIDrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
}

}  // namespace Engine
