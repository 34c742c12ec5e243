#pragma once

#include <cstdint>
#include <string>

#include "engine/reflect/StructTraits.h"

namespace Engine {

// One line of a sequenced sound: an instrument of the recipe playing a row of steps.
//
// Steps is a row of tokens separated by spaces, one token per step ('|' marks bars and is not a
// step): a note ("C4", "F#3", "Bb5"), a chord of notes joined by '+' ("C4+E4+G4"), "x" for a hit
// at the instrument's own pitch (drums) and "o" for a soft hit (half volume), "-" to hold what
// sounds one step longer, "." for a rest. A track shorter than the sound repeats.
//
// Echo repeats every note EchoRepeats times, EchoSteps steps apart, each EchoVolume times quieter.
struct SynthTrack {
    std::string Instrument;
    float Volume = 1.0f;
    std::string Steps;
    int32_t EchoSteps = 0;
    int32_t EchoRepeats = 0;
    float EchoVolume = 0.4f;

    template <class V>
    void Fields(V&& v) {
        v("Instrument", Instrument);
        v("Volume", Volume);
        v("Steps", Steps);
        v("EchoSteps", EchoSteps);
        v("EchoRepeats", EchoRepeats);
        v("EchoVolume", EchoVolume);
    }
};

}  // namespace Engine
