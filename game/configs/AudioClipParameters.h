#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldTraits.h"

namespace Tarnwick::Configs {

// A clip of the sound catalogue with the volume (0..1) it plays at.
struct AudioClipParameters {
    Engine::Ref<Engine::AudioClip> Clip;
    float Volume = 1.0f;
};

}  // namespace Tarnwick::Configs

// Authored as {"Clip": "sounds/Shot.json", "Volume": 0.6}. A clip that fails to load (a broken
// recipe) does not fail the catalogue: its error is logged once, naming the recipe's file and
// field, and the entry is kept without a clip, so every other sound still plays.
template <>
struct Engine::FieldTraits<Tarnwick::Configs::AudioClipParameters> {
    static bool Read(Tarnwick::Configs::AudioClipParameters& v, JsonView j, LoadContext& c);
    static void Write(const Tarnwick::Configs::AudioClipParameters& v, JsonWriter out);
    static void Remap(Tarnwick::Configs::AudioClipParameters& v, const ObjectRemap& r) {
        FieldTraits<Ref<AudioClip>>::Remap(v.Clip, r);
    }
};
