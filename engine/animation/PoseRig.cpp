#include "engine/animation/PoseRig.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Math.h"

namespace Engine {

ENGINE_REGISTER(PoseRig, t) {
    t.Field("animator", &PoseRig::_animator);
    t.Field("bodyName", &PoseRig::_bodyName);
    t.Field("torsoName", &PoseRig::_torsoName);
    t.Field("headName", &PoseRig::_headName);
    t.Field("leftArmName", &PoseRig::_leftArmName);
    t.Field("rightArmName", &PoseRig::_rightArmName);
    t.Field("leftLegName", &PoseRig::_leftLegName);
    t.Field("rightLegName", &PoseRig::_rightLegName);
    t.Field("amplitude", &PoseRig::_amplitude);
}

namespace {
bool Contains(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

Transform* FindByName(Transform& root, std::string_view name) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        Transform* child = root.GetChild(i);
        if (child->GetGameObject().GetName() == name) return child;
        if (Transform* found = FindByName(*child, name)) return found;
    }
    return nullptr;
}

constexpr float TAU = 2.0f * Math::PI;
}  // namespace

PoseRig::PoseKind PoseRig::KindOf(std::string_view clipName) {
    std::string n(clipName);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    auto any = [&](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return Contains(n, w); });
    };
    if (any({"dead", "death", "fall", "rejected"})) return PoseKind::Dead;
    if (any({"dance", "ymca", "samba"})) return PoseKind::Dance;
    if (any({"shot", "shoot", "fire", "recoil"})) return PoseKind::Shot;
    if (any({"jump"})) return PoseKind::Jump;
    if (any({"run", "walk", "dash"})) return PoseKind::Run;
    return PoseKind::Idle;
}

PoseRig::Pose PoseRig::Evaluate(PoseKind kind, float normalizedTime, bool looping, float amplitude) {
    Pose p{};
    float phase = looping ? normalizedTime - std::floor(normalizedTime) : Math::Clamp01(normalizedTime);
    float s = std::sin(TAU * phase);
    float a = amplitude;
    switch (kind) {
        case PoseKind::Idle:
            p[Body].offset.y = 0.02f * a * s;
            p[LeftArm].euler.z = 4.0f * a * s;
            p[RightArm].euler.z = -4.0f * a * s;
            break;
        case PoseKind::Run:
            p[Body].offset.y = 0.05f * a * std::fabs(s);
            p[Torso].euler.x = 10.0f * a;
            p[LeftLeg].euler.x = 35.0f * a * s;
            p[RightLeg].euler.x = -35.0f * a * s;
            p[LeftArm].euler.x = -30.0f * a * s;
            p[RightArm].euler.x = 30.0f * a * s;
            break;
        case PoseKind::Shot: {
            float kick = (1.0f - phase) * (1.0f - phase);
            p[Torso].euler.x = -12.0f * a * kick;
            p[LeftArm].euler.x = -80.0f * a - 15.0f * a * kick;
            p[RightArm].euler.x = -80.0f * a - 15.0f * a * kick;
            p[Body].offset.z = -0.04f * a * kick;
            break;
        }
        case PoseKind::Jump:
            p[LeftArm].euler.z = 150.0f * a;
            p[RightArm].euler.z = -150.0f * a;
            p[LeftLeg].euler.x = -25.0f * a;
            p[RightLeg].euler.x = -25.0f * a;
            p[Body].offset.y = 0.15f * a * std::fabs(s);
            break;
        case PoseKind::Dance: {
            float s2 = std::sin(2.0f * TAU * phase);
            p[Body].euler.y = 20.0f * a * s;
            p[Body].offset.y = 0.08f * a * std::fabs(s2);
            p[LeftArm].euler.z = (120.0f + 30.0f * s2) * a;
            p[RightArm].euler.z = -(120.0f - 30.0f * s2) * a;
            p[Head].euler.z = 10.0f * a * s;
            break;
        }
        case PoseKind::Dead: {
            // Falls over the first 40 % of the clip, then lies still.
            float f = Math::Clamp01((looping ? std::min(normalizedTime, 1.0f) : phase) / 0.4f);
            float eased = 1.0f - (1.0f - f) * (1.0f - f);
            p[Body].euler.x = -90.0f * eased;
            p[Body].offset.y = -0.3f * a * eased;
            p[LeftArm].euler.z = 60.0f * eased;
            p[RightArm].euler.z = -60.0f * eased;
            break;
        }
    }
    return p;
}

Animator* PoseRig::GetAnimator() const {
    if (Animator* a = _animator.Get()) return a;
    return GetGameObject().GetComponentInParent<Animator>();
}

void PoseRig::FindParts() {
    const std::string* names[PART_COUNT] = {&_bodyName,     &_torsoName,   &_headName,    &_leftArmName,
                                            &_rightArmName, &_leftLegName, &_rightLegName};
    for (size_t i = 0; i < PART_COUNT; ++i) {
        Transform* t = names[i]->empty() ? nullptr : FindByName(GetTransform(), *names[i]);
        _parts[i] = t;
        if (t) {
            _restPosition[i] = t->GetLocalPosition();
            _restRotation[i] = t->GetLocalRotation();
        }
    }
    _partsFound = true;
}

void PoseRig::OnEnable() {
    if (!_partsFound) FindParts();
    AnimationSystem::Add(*this);
}

void PoseRig::OnDisable() {
    AnimationSystem::Remove(*this);
}

PoseRig::Pose PoseRig::LayerPose(const Animator& animator, int layer, PoseKind& kind) const {
    const AnimatorLayerPose& lp = animator.GetLayerPose(layer);
    kind = KindOf(lp.current.clipName);
    Pose pose = Evaluate(kind, lp.current.normalizedTime, lp.current.looping, _amplitude);
    if (lp.inTransition && lp.next.IsValid()) {
        PoseKind nextKind = KindOf(lp.next.clipName);
        Pose next = Evaluate(nextKind, lp.next.normalizedTime, lp.next.looping, _amplitude);
        for (size_t i = 0; i < PART_COUNT; ++i) {
            pose[i].euler += (next[i].euler - pose[i].euler) * lp.blend;
            pose[i].offset += (next[i].offset - pose[i].offset) * lp.blend;
        }
        if (lp.blend >= 0.5f) kind = nextKind;
    }
    return pose;
}

void PoseRig::ApplyPose() {
    Animator* animator = GetAnimator();
    if (!animator || !animator->IsInitialized()) return;
    PoseKind kind;
    Pose pose = LayerPose(*animator, 0, kind);
    _applied[0] = kind;
    for (int layer = 1; layer < animator->LayerCount(); ++layer) {
        float w = animator->GetLayerWeight(layer);
        Pose upper = LayerPose(*animator, layer, kind);
        if (layer < 4) _applied[size_t(layer)] = kind;
        if (w <= 0.0f) continue;
        for (Part part : {Torso, Head, LeftArm, RightArm}) {
            pose[part].euler += (upper[part].euler - pose[part].euler) * w;
            pose[part].offset += (upper[part].offset - pose[part].offset) * w;
        }
    }
    for (size_t i = 0; i < PART_COUNT; ++i) {
        Transform* t = _parts[i].Get();
        if (!t) continue;
        t->SetLocalPosition(_restPosition[i] + pose[i].offset);
        t->SetLocalRotation(_restRotation[i] * Math::Euler(pose[i].euler));
    }
}

}  // namespace Engine
