#pragma once

#include <functional>

#include "engine/core/Behaviour.h"

namespace Engine {

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of a piece of UI. Everything under an enabled canvas with a Graphic is drawn over the
// 3D scene, in hierarchy order (later siblings above). A disabled canvas hides its whole subtree,
// nested canvases included; it also stops receiving touches.
//
// Ordering: root canvases draw by sorting order, then hierarchy order; a nested canvas draws in
// place within its parent unless it overrides sorting, which makes it a separately sorted layer.
//
// Screen space: the root rectangle is the screen divided by the scale factor (CanvasScaler).
// World space: the RectTransform is in world units and every corner goes through the
// world-to-screen function (the camera's); with faceScreen the canvas is instead drawn flat at
// the projection of its position, pixelsPerUnit screen pixels per canvas unit (health bars).
class Canvas : public Behaviour {
    ENGINE_OBJECT(Canvas, Behaviour)
public:
    // World point -> screen pixels; false when the point is not visible (behind the camera).
    using WorldToScreenFn = std::function<bool(Vector3 world, Vector2& screen)>;

    CanvasRenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode) { _renderMode = mode; }
    int GetSortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool GetOverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool v) { _overrideSorting = v; }
    // Pixels per canvas unit: the scaler's value when the root has one, else the own setting.
    float GetScaleFactor() const;
    void SetScaleFactor(float f) { _scaleFactor = f > 0 ? f : 1.0f; }
    bool GetFaceScreen() const { return _faceScreen; }
    void SetFaceScreen(bool v) { _faceScreen = v; }
    float GetPixelsPerUnit() const { return _pixelsPerUnit; }
    void SetPixelsPerUnit(float v) { _pixelsPerUnit = v; }

    // No canvas among the ancestors.
    bool IsRootCanvas() const;
    Canvas* GetRootCanvas() const;

    // The projection for world-space canvases: a canvas's own, else the one set here, else the
    // main camera's (points behind it are not visible).
    static void SetWorldToScreen(WorldToScreenFn fn);
    static const WorldToScreenFn& GetWorldToScreen();
    void SetWorldToScreenOverride(WorldToScreenFn fn) { _worldToScreen = std::move(fn); }
    bool ProjectToScreen(Vector3 world, Vector2& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.0f;
    bool _faceScreen = false;
    float _pixelsPerUnit = 1.0f;
    WorldToScreenFn _worldToScreen;
};

}  // namespace Engine

#include "engine/reflect/EnumTraits.h"
ENGINE_ENUM_NAMES(Engine::CanvasRenderMode,
                  {Engine::CanvasRenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                  {Engine::CanvasRenderMode::WorldSpace, "WorldSpace"});
