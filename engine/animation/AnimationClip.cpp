/*
 * Registers the clip's serialized fields and checks a loaded clip: the length must be positive,
 * and a non-empty clipName replaces the object's name.
 */
#include "engine/animation/AnimationClip.h"

namespace Engine {

ENGINE_REGISTER(AnimationClip, t) {
    t.Field("clipName", &AnimationClip::_clipName);
    t.Field("length", &AnimationClip::_length, FieldRange(0.001, 3600));
    t.Field("looping", &AnimationClip::_looping);
}

AnimationClip::AnimationClip(std::string name, float length, bool looping)
    : _clipName(name), _length(length), _looping(looping) {
    SetName(std::move(name));
}

bool AnimationClip::OnLoaded(std::string& error) {
    // Written as a negation so that NaN fails too.
    if (!(_length > 0.0f)) {
        error = "clip length must be positive";
        return false;
    }
    if (!_clipName.empty()) SetName(_clipName);
    return true;
}

}  // namespace Engine
