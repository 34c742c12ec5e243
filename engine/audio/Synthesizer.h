#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class SoundRecipe;

// Renders sound recipes into samples: mono, SAMPLE_RATE per second, floats in -1..1.
//
// Per layer: oscillator (band-limited square and saw) → filter → envelope × volume; layers and
// notes are summed, then the whole is scaled to the recipe's Peak. Deterministic: the same recipe,
// offset and seed give the same samples on every machine of the same float arithmetic.
class Synthesizer {
public:
    static constexpr int SAMPLE_RATE = 44100;
    // Longest sound a recipe may make, in seconds (a guard against typos that would allocate
    // minutes of audio).
    static constexpr float MAX_SECONDS = 120.0f;

    // True when the recipe can be rendered; else false with `error` naming the first bad field:
    // "field 'Layers[1].Envelope.Attack': must be 0 or more, not -1".
    static bool Check(const SoundRecipe& recipe, std::string& error);
    // One take: every pitch moved by `semitones`, noise seeded by `seed`. Empty when Check fails.
    static std::vector<float> Render(const SoundRecipe& recipe, float semitones, uint32_t seed);
    // The frequency of a note name ("A4" = 440 Hz, "F#3", "Bb5"); false when it is not one.
    static bool NoteFrequency(const std::string& name, float& hz);
};

}  // namespace Engine
