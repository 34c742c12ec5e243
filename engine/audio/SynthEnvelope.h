#pragma once

#include "engine/reflect/StructTraits.h"

namespace Engine {

// The loudness shape of one synthesised note, in seconds: it rises from 0 to 1 over Attack, falls
// to Sustain (a level 0..1) over Decay, holds there while the note is held, and falls to 0 over
// Release once it is let go. A note always plays its attack and decay, however briefly it is held
// (a Duration of 0 makes a plain hit). Every segment is curved so the note starts and ends at exactly 0
// without a corner: a synthesised sound never clicks. Attack and Release are at least 1 ms when
// rendered.
struct SynthEnvelope {
    float Attack = 0.005f;
    float Decay = 0.1f;
    float Sustain = 0.0f;
    float Release = 0.05f;

    template <class V>
    void Fields(V&& v) {
        v("Attack", Attack);
        v("Decay", Decay);
        v("Sustain", Sustain);
        v("Release", Release);
    }
};

}  // namespace Engine
