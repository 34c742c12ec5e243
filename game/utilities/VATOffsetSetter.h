#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/reflect/EnumTraits.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace Tarnwick::Utilities {

// Gives a vertex-animation model its own time offset: the baked material plays its clip from the
// global "_CustomTime" plus the renderer's "_Offset", so a crowd sharing one material does not move
// in step. On every enable it sets a random offset in [0, 1], the current game time, or nothing,
// as BehaviourOnEnabling says. The value goes into this behaviour's property block, which is then
// applied to the renderer on the same object (the shared material is never touched); without a
// renderer there nothing is applied.
class VATOffsetSetter : public Engine::Behaviour {
    ENGINE_OBJECT(VATOffsetSetter, Engine::Behaviour)
public:
    enum class EnablingBehaviour : int32_t { None = 0, SetRandomOffset = 1, SetCurrentTime = 2 };

    EnablingBehaviour BehaviourOnEnabling = EnablingBehaviour::None;

    void SetRandomOffset();
    void SetCurrentTime();

    // The identifier of the shader value "_Offset".
    static int OffsetId();

protected:
    void OnEnable() override;

private:
    void Apply(float offset);

    Engine::MaterialPropertyBlock _props;
};

}  // namespace Tarnwick::Utilities

ENGINE_ENUM_NAMES(Tarnwick::Utilities::VATOffsetSetter::EnablingBehaviour,
                  {Tarnwick::Utilities::VATOffsetSetter::EnablingBehaviour::None, "None"},
                  {Tarnwick::Utilities::VATOffsetSetter::EnablingBehaviour::SetRandomOffset,
                   "SetRandomOffset"},
                  {Tarnwick::Utilities::VATOffsetSetter::EnablingBehaviour::SetCurrentTime,
                   "SetCurrentTime"});
