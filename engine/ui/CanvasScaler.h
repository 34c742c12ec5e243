#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class CanvasScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Sets the scale factor of the root canvas on its object. ScaleWithScreenSize maps the reference
// resolution to the screen, as screenMatchMode says:
// - MatchWidthOrHeight: matchWidthOrHeight 0 follows the width, 1 the height, in between a
//   logarithmic blend (so a screen twice as wide and half as tall keeps scale 1 at 0.5);
// - Expand: the smaller of the two ratios, so the whole reference rectangle stays on screen (a
//   layout made for a portrait screen keeps its full height in a landscape window);
// - Shrink: the larger of the two, so the reference rectangle covers the screen.
class CanvasScaler : public Behaviour {
    ENGINE_OBJECT(CanvasScaler, Behaviour)
public:
    CanvasScaleMode GetScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode m) { _scaleMode = m; }
    Vector2 GetReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 r) { _referenceResolution = r; }
    CanvasScreenMatchMode GetScreenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(CanvasScreenMatchMode m) { _screenMatchMode = m; }
    float GetMatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
    float GetConstantScaleFactor() const { return _scaleFactor; }
    void SetConstantScaleFactor(float f) { _scaleFactor = f; }

    // The factor for a screen of the given size (pixels per canvas unit, always > 0).
    float ComputeScaleFactor(Vector2 screenSize) const;

private:
    CanvasScaleMode _scaleMode = CanvasScaleMode::ConstantPixelSize;
    Vector2 _referenceResolution{800.0f, 600.0f};
    CanvasScreenMatchMode _screenMatchMode = CanvasScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.0f;
    float _scaleFactor = 1.0f;
};

}  // namespace Engine

#include "engine/reflect/EnumTraits.h"
ENGINE_ENUM_NAMES(Engine::CanvasScaleMode, {Engine::CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                  {Engine::CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"});
ENGINE_ENUM_NAMES(Engine::CanvasScreenMatchMode,
                  {Engine::CanvasScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                  {Engine::CanvasScreenMatchMode::Expand, "Expand"},
                  {Engine::CanvasScreenMatchMode::Shrink, "Shrink"});
