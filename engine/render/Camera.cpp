/*
 * Registers the camera's serialized fields, tracks enabled cameras and converts points between
 * world, viewport and screen space. OnEnable and OnDisable maintain a shared list from which
 * AllCameras and Main choose by draw order. PixelRect supplies both the aspect for the projection
 * and the mapping between viewport and pixels. Viewport points carry camera-space depth in z,
 * which ViewportToWorldPoint needs to find the world point again.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace Engine {

ENGINE_REGISTER(Camera, t) {
    t.Field("fieldOfView", &Camera::_fieldOfView);
    t.Field("nearClipPlane", &Camera::_near);
    t.Field("farClipPlane", &Camera::_far);
    t.Field("orthographic", &Camera::_orthographic);
    t.Field("orthographicSize", &Camera::_orthographicSize);
    t.Field("clearFlags", &Camera::_clearFlags);
    t.Field("backgroundColor", &Camera::_backgroundColor);
    t.Field("depth", &Camera::_depth);
    t.Field("viewport", &Camera::_viewport);
    t.Field("cullingMask", &Camera::_cullingMask);
    t.Field("main", &Camera::_main);
    t.Field("targetTexture", &Camera::_target);
}

namespace {
std::vector<Camera*>& Active() {
    static std::vector<Camera*> list;
    return list;
}
uint64_t g_enableCounter = 0;
}  // namespace

void Camera::OnEnable() {
    // A fresh number on each enable puts a re-enabled camera after others of equal depth.
    _enableOrder = ++g_enableCounter;
    Active().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Active(), this);
}

bool Camera::DrawsBefore(const Camera& a, const Camera& b) {
    if (a._depth != b._depth) return a._depth < b._depth;
    return a._enableOrder < b._enableOrder;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> list;
    AllCameras(list);
    return list;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    // Sorting a copy leaves the shared list alone, and assign reuses the capacity out already has.
    out.assign(Active().begin(), Active().end());
    // Insertion sort: a handful of cameras, and no buffer to allocate as a stable sort would.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && DrawsBefore(*out[j], *out[j - 1]); --j)
            std::swap(out[j], out[j - 1]);
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    Camera* bestMain = nullptr;
    for (Camera* c : Active()) {
        if (c->GetTargetTexture()) continue;
        // Flagged and unflagged cameras compete separately, each slot keeping the one that draws
        // first. A flagged camera at depth 5 thus beats an unflagged one at depth 0; with no
        // candidate the result is null.
        Camera*& slot = c->_main ? bestMain : best;
        if (!slot || DrawsBefore(*c, *slot)) slot = c;
    }
    return bestMain ? bestMain : best;
}

Rect Camera::PixelRect() const {
    const Texture* target = GetTargetTexture();
    float w = float(target ? target->Width() : Screen::Width());
    float h = float(target ? target->Height() : Screen::Height());
    // The edges are clamped, not the size: on an 800-pixel-wide target, edges 0.5 and 1.3 become
    // 400 and 800.
    float x0 = std::clamp(_viewport.x, 0.0f, 1.0f), y0 = std::clamp(_viewport.y, 0.0f, 1.0f);
    float x1 = std::clamp(_viewport.XMax(), 0.0f, 1.0f), y1 = std::clamp(_viewport.YMax(), 0.0f, 1.0f);
    return Rect::MinMax(x0 * w, y0 * h, x1 * w, y1 * h);
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation only, so the transform's own scale does not stretch the
    // view.
    Matrix4x4 world = glm::translate(Matrix4x4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return glm::inverse(world);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float aspect = Aspect();
    float nearPlane = std::max(_near, 1e-4f);
    // Keeps the planes apart, since equal ones would divide by zero in the projection: near 0 and
    // far 0 become 0.0001 and 0.0001001.
    float farPlane = std::max(_far, nearPlane * 1.001f);
    if (_orthographic) {
        // The size is half the height: 5 at aspect 2 shows an area 20 wide and 10 high.
        float h = _orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(_fieldOfView, 0.01f, 179.0f)), aspect, nearPlane,
                                 farPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 view = ViewMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix() * view;
    // Avoids dividing by zero for points in the plane of the camera itself.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Rect r = PixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Rect r = PixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // The point at camera-space depth z on the line through the viewport point.
    Ray ray = ViewportPointToRay({viewport.x, viewport.y});
    Vector3 forward = GetTransform().Forward();
    Vector3 eye = GetTransform().GetPosition();
    float along = glm::dot(ray.direction, forward);
    float startDepth = glm::dot(ray.origin - eye, forward);
    // The ray starts on the near plane, so its depth there is subtracted: depth 8.3, start 0.3 and
    // along 0.8 give a distance of 10.
    float distance = along > 1e-6f ? (viewport.z - startDepth) / along : 0.0f;
    return ray.GetPoint(distance);
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    Matrix4x4 inverse = glm::inverse(ViewProjectionMatrix());
    Vector2 ndc = viewport * 2.0f - 1.0f;
    // The projection maps depth to -1..1, so these are the near and far ends of the line; dividing
    // by w undoes the perspective.
    Vector4 nearPoint = inverse * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(ndc, 1.0f, 1.0f);
    Vector3 a = Vector3(nearPoint) / nearPoint.w;
    Vector3 b = Vector3(farPoint) / farPoint.w;
    Vector3 d = b - a;
    float len = glm::length(d);
    return {a, len > 0 ? d / len : GetTransform().Forward()};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace Engine
