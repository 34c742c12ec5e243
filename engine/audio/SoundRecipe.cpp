/*
 * Exposes a recipe's fields to reflection and turns them into the clip's audio. Loading runs
 * Build, which renders the clip's own samples at pitch offset 0 and each further take as a
 * separate clip at the offset from TakeSemitones.
 */
#include "engine/audio/SoundRecipe.h"

#include <cmath>

#include "engine/audio/Synthesizer.h"

namespace Engine {

ENGINE_REGISTER(SoundRecipe, t) {
    t.Field("Seed", &SoundRecipe::Seed)
        .Field("Peak", &SoundRecipe::Peak)
        .Field("Takes", &SoundRecipe::Takes)
        .Field("PitchSpread", &SoundRecipe::PitchSpread)
        .Field("VolumeSpread", &SoundRecipe::VolumeSpread)
        .Field("Layers", &SoundRecipe::Layers)
        .Field("Tempo", &SoundRecipe::Tempo)
        .Field("StepsPerBeat", &SoundRecipe::StepsPerBeat)
        .Field("Loop", &SoundRecipe::Loop)
        .Field("Instruments", &SoundRecipe::Instruments)
        .Field("Tracks", &SoundRecipe::Tracks);
}

float SoundRecipe::TakeSemitones(int index) const {
    if (index <= 0 || Takes <= 1) return 0.0f;
    // 1 → +, 2 → −, 3 → ++, 4 → −−, …: the outermost pair reaches the full spread.
    const int pairs = Takes / 2;
    // Integer division pairs the takes. With Takes 5 and PitchSpread 2 there are 2 pairs: takes 1
    // and 2 get +1 and -1, takes 3 and 4 get +2 and -2.
    const float distance = PitchSpread * float((index + 1) / 2) / float(pairs);
    return index % 2 == 1 ? distance : -distance;
}

bool SoundRecipe::Build(std::string& error) {
    // Checked before anything is replaced, so a failed Build leaves the clip's samples and takes
    // as they were.
    if (!Synthesizer::Check(*this, error)) return false;
    const std::string name = AssetPath().empty() ? GetName() : AssetPath();
    SetSamples(Synthesizer::Render(*this, 0.0f, uint32_t(Seed)), Synthesizer::SAMPLE_RATE, 1);
    std::vector<std::unique_ptr<AudioClip>> takes;
    for (int i = 1; i < Takes; ++i)
        takes.push_back(
            AudioClip::FromSamples(Synthesizer::Render(*this, TakeSemitones(i), uint32_t(Seed + i)),
                                   Synthesizer::SAMPLE_RATE, 1, name + "#" + std::to_string(i)));
    SetTakes(std::move(takes));
    SetVolumeSpread(VolumeSpread);
    return true;
}

bool SoundRecipe::OnLoaded(std::string& error) {
    return Build(error);
}

}  // namespace Engine
