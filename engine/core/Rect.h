/*
 * A plain value type that stores corner and size and derives the other edges on demand, so moving
 * x or y shifts the whole rectangle.
 */
#pragma once

#include <glm/vec2.hpp>

namespace Engine {

// Axis-aligned rectangle: position of the minimum corner plus size (y grows upwards on screen).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr glm::vec2 Min() const { return {x, y}; }
    constexpr glm::vec2 Max() const { return {x + width, y + height}; }
    constexpr glm::vec2 Size() const { return {width, height}; }
    constexpr glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The minimum edges are inside and the maximum edges outside: with x = 0 and width 10, 0 is in
    // and 10 is not. Touching rectangles never share a point, and a zero or negative size contains
    // nothing.
    constexpr bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine
