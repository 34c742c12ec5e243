/*
 * Resolves a canvas's scale and root from its ancestors and projects world points to the screen.
 * Enabling and disabling enter it into and remove it from CanvasSystem's list, from which drawing
 * starts.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"

namespace Engine {

ENGINE_REGISTER(Canvas, t) {
    t.Field("renderMode", &Canvas::_renderMode);
    t.Field("sortingOrder", &Canvas::_sortingOrder);
    t.Field("overrideSorting", &Canvas::_overrideSorting);
    t.Field("scaleFactor", &Canvas::_scaleFactor);
    t.Field("faceScreen", &Canvas::_faceScreen);
    t.Field("pixelsPerUnit", &Canvas::_pixelsPerUnit);
}

namespace {
// Shared by all canvases without an override; being a local static, it is built on first use.
Canvas::WorldToScreenFn& DefaultProjection() {
    static Canvas::WorldToScreenFn fn;
    return fn;
}
}  // namespace

float Canvas::GetScaleFactor() const {
    // A nested canvas takes the root's scale and ignores its own setting.
    if (!IsRootCanvas()) {
        if (Canvas* root = GetRootCanvas()) return root->GetScaleFactor();
    }
    if (_renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
        // The scaler counts only in overlay mode and while enabled; otherwise the canvas's own
        // factor applies.
        if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsEnabled())
            return scaler->ComputeScaleFactor({float(Screen::Width()), float(Screen::Height())});
    }
    return _scaleFactor > 0 ? _scaleFactor : 1.0f;
}

bool Canvas::IsRootCanvas() const {
    for (GameObject* p = GetGameObject().GetParent(); p; p = p->GetParent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::GetRootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The loop does not stop at the first canvas found, so the topmost one wins.
    for (GameObject* p = GetGameObject().GetParent(); p; p = p->GetParent())
        if (Canvas* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::SetWorldToScreen(WorldToScreenFn fn) {
    DefaultProjection() = std::move(fn);
}
const Canvas::WorldToScreenFn& Canvas::GetWorldToScreen() {
    return DefaultProjection();
}

// `screen` is left unwritten when the camera path returns false, so callers must check the result.
bool Canvas::ProjectToScreen(Vector3 world, Vector2& screen) const {
    const WorldToScreenFn& fn = _worldToScreen ? _worldToScreen : DefaultProjection();
    if (fn) return fn(world, screen);
    // Without a projection of its own: the main camera's, nothing behind it.
    Camera* camera = Camera::Main();
    if (!camera) return false;
    Vector3 s = camera->WorldToScreenPoint(world);
    // Zero or negative depth means the point is not in front of the camera.
    if (s.z <= 0) return false;
    screen = Vector2(s);
    return true;
}

void Canvas::OnEnable() {
    CanvasSystem::Register(*this);
}
void Canvas::OnDisable() {
    CanvasSystem::Unregister(*this);
}

}  // namespace Engine
