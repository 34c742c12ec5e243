#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthLayer.h"
#include "engine/audio/SynthTrack.h"
#include "engine/reflect/SerializedDictionary.h"

namespace Engine {

// An audio clip authored as a small recipe ("sounds/Shot.json", {"type": "Engine.SoundRecipe", …})
// and synthesised when it loads, so the game ships no recorded audio. A recipe is either
//  - a one-shot of Layers, each an oscillator with its envelope, sounding together, or
//  - a sequence: Tracks of notes played by Instruments (each a list of layers) at Tempo beats per
//    minute, StepsPerBeat steps to the beat. With Loop the clip is exactly the sequence long and
//    notes ringing past its end continue at its start, so the loop has no seam.
// The result is scaled so its loudest sample is Peak (0..1]: no recipe can clip.
//
// Variation: a clip with Takes > 1 also renders Takes - 1 further takes, pitched within
// ±PitchSpread semitones (and with fresh noise); a source playing it as a one-shot picks a take
// and a volume within ±VolumeSpread of the asked one (AudioSource::PlayOneShot). Noise is seeded by
// Seed (+ the take), so a recipe always renders the same samples.
//
// A recipe that breaks a rule fails its load with one error naming the file and the field
// ("sounds/Shot.json: field 'Layers[1].Envelope.Attack': …"); see Synthesizer::Check.
class SoundRecipe : public AudioClip {
    ENGINE_OBJECT(SoundRecipe, AudioClip)
public:
    int32_t Seed = 1;
    float Peak = 0.9f;
    int32_t Takes = 1;
    float PitchSpread = 0.0f;
    float VolumeSpread = 0.0f;

    std::vector<SynthLayer> Layers;

    float Tempo = 120.0f;
    int32_t StepsPerBeat = 4;
    bool Loop = false;
    SerializedDictionary<std::string, std::vector<SynthLayer>> Instruments;
    std::vector<SynthTrack> Tracks;

    // Checks and renders the current fields into the clip's samples and takes (what loading does).
    bool Build(std::string& error);
    // The pitch offset of take `index` in semitones: 0 for the clip itself, then alternately above
    // and below, reaching ±PitchSpread with the last ones.
    float TakeSemitones(int index) const;

protected:
    bool OnLoaded(std::string& error) override;
};

}  // namespace Engine
