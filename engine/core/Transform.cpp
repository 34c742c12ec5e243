/*
 * Stores a pose relative to the parent and derives world values from it on demand. The pose
 * setters end in MarkDirty, which flags the whole subtree, and LocalToWorldMatrix rebuilds a
 * flagged matrix when it is next asked for. Points go through that matrix, while rotation and
 * scale are combined by walking up the parents. World setters convert to the parent's space and
 * store local values.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

ENGINE_REGISTER(Transform, t) {
    t.Field("localPosition", &Transform::_localPosition);
    t.Field("localRotation", &Transform::_localRotation);
    t.Field("localScale", &Transform::_localScale);
}

void Transform::MarkDirty() {
    // Shared by all transforms and raised once per visited transform, so compare it for a
    // difference; the size of the step has no meaning.
    ++_changeStamp;
    _worldDirty = true;
    _hasChanged = true;
    if (!_gameObject) return;
    // The walk doesn't stop at a child that is already dirty: its _hasChanged may have been
    // cleared while its matrix was never read, so it must be set again.
    for (auto& child : _gameObject->Children())
        child->GetTransform().MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Normalised because the matrix and the inverse rotations expect a unit quaternion.
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkDirty();
}
Vector3 Transform::GetLocalEulerAngles() const {
    return Math::ToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(Vector3 degrees) {
    SetLocalRotation(Math::Euler(degrees));
}

Transform* Transform::GetParent() const {
    GameObject* p = _gameObject ? _gameObject->GetParent() : nullptr;
    return p ? &p->GetTransform() : nullptr;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (_worldDirty) {
        // Scale applies first, then rotation, then translation. With scale 2, a turn of 90 degrees
        // about z and position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0),
        // then (5, 2, 0).
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(Matrix4x4(1.0f), _localScale);
        Transform* parent = GetParent();
        // The parent refreshes its own matrix first if it is dirty, so a chain of dirty ancestors
        // is rebuilt from the top down.
        _world = parent ? parent->LocalToWorldMatrix() * local : local;
        _worldDirty = false;
    }
    return _world;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    // Inverted anew on each call, as only the forward matrix is cached; keep the result when
    // converting many points.
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::GetPosition() const {
    // Column 3 of the matrix holds the translation.
    return Vector3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(Vector3 p) {
    Transform* parent = GetParent();
    // Under an unrotated, unscaled parent at (10, 0, 0), the world point (12, 0, 0) is stored as
    // (2, 0, 0).
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::GetRotation() const {
    Transform* parent = GetParent();
    return parent ? parent->GetRotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion q) {
    Transform* parent = GetParent();
    // Solves parent * local = q for the local rotation, the reverse of GetRotation.
    SetLocalRotation(parent ? glm::inverse(parent->GetRotation()) * q : q);
}

// Writes both values before a single MarkDirty, so the subtree is walked once instead of twice.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    Transform* parent = GetParent();
    if (parent) {
        _localPosition = parent->InverseTransformPoint(p);
        _localRotation = glm::normalize(glm::inverse(parent->GetRotation()) * q);
    } else {
        _localPosition = p;
        _localRotation = glm::normalize(q);
    }
    MarkDirty();
}

Vector3 Transform::GetEulerAngles() const {
    return Math::ToEuler(GetRotation());
}
void Transform::SetEulerAngles(Vector3 degrees) {
    SetRotation(Math::Euler(degrees));
}

// Multiplies the scales per axis and leaves rotation out, so under a rotated parent with uneven
// scale it only approximates what the matrix does.
Vector3 Transform::GetLossyScale() const {
    Transform* parent = GetParent();
    return parent ? parent->GetLossyScale() * _localScale : _localScale;
}

Vector3 Transform::Forward() const {
    return GetRotation() * Vector3(0, 0, 1);
}
Vector3 Transform::Right() const {
    return GetRotation() * Vector3(1, 0, 0);
}
Vector3 Transform::Up() const {
    return GetRotation() * Vector3(0, 1, 0);
}
void Transform::SetForward(Vector3 direction) {
    SetRotation(Math::LookRotation(direction, {0, 1, 0}));
}
void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    SetRotation(Math::LookRotation(worldPoint - GetPosition(), worldUp));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.0f));
}
// Uses rotation alone: unlike TransformPoint, position and scale have no effect and the length is
// kept.
Vector3 Transform::TransformDirection(Vector3 local) const {
    return GetRotation() * local;
}
Vector3 Transform::InverseTransformDirection(Vector3 world) const {
    return glm::inverse(GetRotation()) * world;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    _gameObject->SetParent(parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}
int Transform::ChildCount() const {
    return int(_gameObject->ChildCount());
}
Transform* Transform::GetChild(int index) const {
    if (index < 0 || size_t(index) >= _gameObject->ChildCount()) return nullptr;
    return &_gameObject->GetChild(size_t(index))->GetTransform();
}
int Transform::GetSiblingIndex() const {
    return _gameObject->GetSiblingIndex();
}
void Transform::SetSiblingIndex(int index) {
    _gameObject->SetSiblingIndex(index);
}
void Transform::SetAsLastSibling() {
    _gameObject->SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    _gameObject->SetSiblingIndex(0);
}
Transform* Transform::Find(std::string_view path) const {
    GameObject* g = _gameObject->Find(path);
    return g ? &g->GetTransform() : nullptr;
}
// The search starts at this object, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const GameObject* g = _gameObject; g; g = g->GetParent())
        if (&g->GetTransform() == &ancestor) return true;
    return false;
}

}  // namespace Engine
