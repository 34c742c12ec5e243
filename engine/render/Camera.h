#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/EnumTraits.h"
#include "engine/render/Ray.h"
#include "engine/render/Texture.h"

namespace Engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A perspective (or orthographic) view of the world drawn into a normalised viewport rectangle
// of the screen. Every active and enabled camera draws each frame, in ascending depth (then
// enable order); a later camera draws over an earlier one within its viewport.
//
// Conventions: the camera looks along its transform's +z with +x to its right and +y up.
// Viewport coordinates are 0..1 from the lower left of the camera's rectangle; screen
// coordinates are pixels from the lower left of the screen (Screen::Width/Height). The z of a
// viewport or screen point is the distance in front of the camera along its forward axis.
//
// Skybox clears draw RenderSettings' sky material when there is one, else the background colour.
// Only objects whose layer bit is set in cullingMask are drawn.
//
// A camera with a target texture draws into that texture instead of the screen, before the
// screen's cameras, so a UI image can show it (the hero preview); its viewport and pixel
// coordinates are then those of the texture, and the texture's CPU pixels are left as they were
// (the picture lives on the GPU). Main() never picks such a camera.
class Camera : public Behaviour {
    ENGINE_OBJECT(Camera, Behaviour)
public:
    Camera() = default;

    // The active camera marked "main", else the active camera with the lowest depth; or nullptr.
    static Camera* Main();
    // Active and enabled cameras in draw order.
    static std::vector<Camera*> AllCameras();
    // The same into `out` (its storage reused: no allocation once it is large enough).
    static void AllCameras(std::vector<Camera*>& out);

    float GetFieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float GetNearClipPlane() const { return _near; }
    void SetNearClipPlane(float d) { _near = d; }
    float GetFarClipPlane() const { return _far; }
    void SetFarClipPlane(float d) { _far = d; }
    bool IsOrthographic() const { return _orthographic; }
    void SetOrthographic(bool o) { _orthographic = o; }
    float GetOrthographicSize() const { return _orthographicSize; }  // half the view height
    void SetOrthographicSize(float s) { _orthographicSize = s; }
    CameraClearFlags GetClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags f) { _clearFlags = f; }
    Color GetBackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& c) { _backgroundColor = c; }
    float GetDepth() const { return _depth; }
    void SetDepth(float d) { _depth = d; }
    Rect GetViewportRect() const { return _viewport; }
    void SetViewportRect(const Rect& r) { _viewport = r; }
    int GetCullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    bool IsMain() const { return _main; }
    void SetMain(bool main) { _main = main; }
    Texture* GetTargetTexture() const { return _target.Get(); }
    void SetTargetTexture(Texture* texture) { _target = texture; }

    // The camera's rectangle in screen pixels, and its width over height.
    Rect PixelRect() const;
    float Aspect() const;
    Matrix4x4 ViewMatrix() const;
    // Maps camera space (left-handed, +z forward) to OpenGL clip space.
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point, direction of unit length.
    Ray ViewportPointToRay(Vector2 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Draw order: lower depth first, then the one enabled first.
    static bool DrawsBefore(const Camera& a, const Camera& b);
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float _depth = 0.0f;
    Rect _viewport{0, 0, 1, 1};
    int _cullingMask = -1;
    bool _main = false;
    Ref<Texture> _target;
    uint64_t _enableOrder = 0;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::CameraClearFlags, {Engine::CameraClearFlags::Skybox, "Skybox"},
                  {Engine::CameraClearFlags::SolidColor, "SolidColor"},
                  {Engine::CameraClearFlags::Depth, "Depth"}, {Engine::CameraClearFlags::Nothing, "Nothing"});
