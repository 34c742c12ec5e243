#pragma once

#include "engine/audio/SynthEnvelope.h"
#include "engine/audio/SynthFilter.h"
#include "engine/reflect/EnumTraits.h"
#include "engine/reflect/StructTraits.h"

namespace Engine {

enum class SynthWave { Sine, Triangle, Square, Saw, Noise };

// One oscillator of a synthesised sound: a waveform at a pitch, shaped by an envelope and an
// optional filter. The layer starts Start seconds into the sound and is held for Duration seconds,
// then released (so it sounds for Duration + Envelope.Release).
//
// Pitch: Frequency in Hz, moved by Transpose semitones; it slides by Sweep semitones over SweepTime
// seconds (0: the whole sounding time), evenly in pitch, then stays. Vibrato wobbles it by
// Vibrato semitones at VibratoRate Hz. Noise ignores the pitch; its colour comes from the filter.
//
// Played by a track (as part of an instrument), the note sets how long the layer is held instead
// of Duration, and a pitched note replaces Frequency (a drum hit keeps it); Start still delays it.
struct SynthLayer {
    SynthWave Wave = SynthWave::Sine;
    float Frequency = 440.0f;
    float Transpose = 0.0f;
    float Sweep = 0.0f;
    float SweepTime = 0.0f;
    float Vibrato = 0.0f;
    float VibratoRate = 5.0f;
    float Volume = 1.0f;
    float Start = 0.0f;
    float Duration = 0.1f;
    SynthEnvelope Envelope;
    SynthFilter Filter;

    template <class V>
    void Fields(V&& v) {
        v("Wave", Wave);
        v("Frequency", Frequency);
        v("Transpose", Transpose);
        v("Sweep", Sweep);
        v("SweepTime", SweepTime);
        v("Vibrato", Vibrato);
        v("VibratoRate", VibratoRate);
        v("Volume", Volume);
        v("Start", Start);
        v("Duration", Duration);
        v("Envelope", Envelope);
        v("Filter", Filter);
    }
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::SynthWave, {Engine::SynthWave::Sine, "Sine"},
                  {Engine::SynthWave::Triangle, "Triangle"}, {Engine::SynthWave::Square, "Square"},
                  {Engine::SynthWave::Saw, "Saw"}, {Engine::SynthWave::Noise, "Noise"});
