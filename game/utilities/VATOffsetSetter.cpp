/*
 * Writes one float, the animation offset, into a per-renderer property block. Enabling picks the
 * source of the value, and both sources end in Apply; the two public setters can also be called
 * directly, whatever the enabling mode is.
 */
#include "game/utilities/VATOffsetSetter.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Tarnwick::Utilities {

ENGINE_REGISTER(VATOffsetSetter, t) {
    t.Field("BehaviourOnEnabling", &VATOffsetSetter::BehaviourOnEnabling);
}

int VATOffsetSetter::OffsetId() {
    // The name is looked up once and the identifier shared by all instances.
    static const int id = Engine::Shader::PropertyToID("_Offset");
    return id;
}

void VATOffsetSetter::OnEnable() {
    switch (BehaviourOnEnabling) {
        case EnablingBehaviour::SetRandomOffset:
            SetRandomOffset();
            break;
        case EnablingBehaviour::SetCurrentTime:
            SetCurrentTime();
            break;
        case EnablingBehaviour::None:
            break;
    }
}

void VATOffsetSetter::SetRandomOffset() {
    Apply(Engine::Random::Value());
}

void VATOffsetSetter::SetCurrentTime() {
    Apply(float(Engine::Time::TimeSinceStart()));
}

void VATOffsetSetter::Apply(float offset) {
    _props.SetFloat(OffsetId(), offset);
    // The block has to be set again after each change, and the renderer is looked up each time.
    if (auto* renderer = GetComponent<Engine::Renderer>()) renderer->SetPropertyBlock(_props);
}

}  // namespace Tarnwick::Utilities
