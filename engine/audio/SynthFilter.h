#pragma once

#include "engine/reflect/EnumTraits.h"
#include "engine/reflect/StructTraits.h"

namespace Engine {

enum class SynthFilterKind { None, LowPass, HighPass, BandPass };

// A resonant two-pole filter on one layer. The cutoff glides from Cutoff to CutoffEnd (Hz; 0 keeps
// Cutoff) over the layer's sounding time, evenly in pitch. Resonance is the filter's Q (0.707 is
// flat; higher rings at the cutoff).
struct SynthFilter {
    SynthFilterKind Kind = SynthFilterKind::None;
    float Cutoff = 2000.0f;
    float CutoffEnd = 0.0f;
    float Resonance = 0.707f;

    template <class V>
    void Fields(V&& v) {
        v("Kind", Kind);
        v("Cutoff", Cutoff);
        v("CutoffEnd", CutoffEnd);
        v("Resonance", Resonance);
    }
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::SynthFilterKind, {Engine::SynthFilterKind::None, "None"},
                  {Engine::SynthFilterKind::LowPass, "LowPass"},
                  {Engine::SynthFilterKind::HighPass, "HighPass"},
                  {Engine::SynthFilterKind::BandPass, "BandPass"});
