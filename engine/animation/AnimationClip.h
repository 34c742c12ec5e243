#pragma once

#include <string>

#include "engine/assets/Asset.h"

namespace Engine {

// An animation clip: a name, a length in seconds and whether it loops. Models are posed
// procedurally from the clip's name (see PoseRig), so a clip carries no key frames.
// Authored as a configuration asset ({"type": "Engine.AnimationClip", "clipName": "Run",
// "length": 0.8, "looping": true}; the name defaults to the file name) or inline in a controller.
class AnimationClip : public Asset {
    ENGINE_OBJECT(AnimationClip, Asset)
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool looping);

    const std::string& Name() const { return GetName(); }
    float Length() const { return _length; }
    bool IsLooping() const { return _looping; }

protected:
    bool OnLoaded(std::string& error) override;

private:
    std::string _clipName;
    float _length = 1.0f;
    bool _looping = true;
};

}  // namespace Engine
