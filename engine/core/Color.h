#pragma once

namespace Engine {

// RGBA colour with float channels, normally in 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }

    // Unclamped linear interpolation of all four channels; t is clamped to 0..1.
    static Color Lerp(const Color& from, const Color& to, float t);
    // Hue, saturation and value in 0..1; alpha is kept separately by the caller.
    static void RGBToHSV(const Color& color, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v);

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace Engine
