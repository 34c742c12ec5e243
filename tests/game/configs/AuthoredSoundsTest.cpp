#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synthesizer.h"
#include "game/configs/SoundsConfig.h"
#include "support/DataFolderFixture.h"

// The game's own sounds, judged by what a listener would hear in them: every catalogue entry has a
// clip, nothing clips, one-shots start and end in silence, the music loops without a seam, is long
// enough not to tire and sits below the effects.
// (tools/sound_render writes them as WAV files with the same figures, to look at and listen to.)

namespace {

using Tarnwick::Configs::AudioClipParameters;
using Tarnwick::Configs::MusicTypes;
using Tarnwick::Configs::SoundsConfig;
using Tarnwick::Configs::SoundTypes;

std::vector<float> Samples(const Engine::AudioClip& clip) {
    const auto& bytes = clip.WavBytes();
    std::vector<float> out;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        out.push_back(float(int16_t(uint16_t(bytes[i]) | uint16_t(bytes[i + 1]) << 8)) / 32767.0f);
    return out;
}

struct Figures {
    float seconds = 0, peak = 0, rms = 0, first = 0, last = 0, maxStep = 0, seam = 0;
};

Figures Measure(const std::vector<float>& s) {
    Figures f;
    if (s.empty()) return f;
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        f.peak = std::max(f.peak, std::fabs(s[i]));
        sum += double(s[i]) * s[i];
        if (i > 0) f.maxStep = std::max(f.maxStep, std::fabs(s[i] - s[i - 1]));
    }
    f.seconds = float(s.size()) / float(Engine::Synthesizer::SAMPLE_RATE);
    f.rms = float(std::sqrt(sum / double(s.size())));
    f.first = s.front();
    f.last = s.back();
    f.seam = std::fabs(s.front() - s.back());
    return f;
}

class AuthoredSounds : public DataFolderFixture {
protected:
    SoundsConfig& Config() {
        auto* config = Engine::AssetDatabase::Load<SoundsConfig>("configs/SoundsConfig.json");
        if (!config) throw std::runtime_error("configs/SoundsConfig.json");
        return *config;
    }
};

TEST_F(AuthoredSounds, EveryActionHasItsOwnCleanSound) {
    SoundsConfig& config = Config();
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
    const SoundTypes wanted[] = {SoundTypes::UIButtonClick, SoundTypes::Spawn,    SoundTypes::Merge,
                                 SoundTypes::Shot,          SoundTypes::Hit,      SoundTypes::EnemyExplosion,
                                 SoundTypes::PickUp,        SoundTypes::RoundWin, SoundTypes::RoundLose};
    std::vector<const Engine::AudioClip*> seen;
    for (SoundTypes type : wanted) {
        const AudioClipParameters* entry = config.Sounds.Find(type);
        ASSERT_NE(entry, nullptr) << int(type);
        ASSERT_TRUE(entry->Clip) << int(type);
        EXPECT_GT(entry->Volume, 0.0f);
        EXPECT_LE(entry->Volume, 1.0f);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), entry->Clip.Get()), 0) << "shared clip " << int(type);
        seen.push_back(entry->Clip.Get());
        for (int take = 0; take < entry->Clip->TakeCount(); ++take) {
            const Engine::AudioClip& clip = entry->Clip->Take(take);
            SCOPED_TRACE(clip.AssetPath().empty() ? clip.GetName() : clip.AssetPath());
            Figures f = Measure(Samples(clip));
            // Short and soft-edged: nothing long, nothing at full scale, silent at both ends.
            EXPECT_GT(f.seconds, 0.03f);
            EXPECT_LT(f.seconds, 2.5f);
            EXPECT_LE(f.peak, 0.95f);
            EXPECT_GT(f.peak, 0.5f);
            EXPECT_LT(std::fabs(f.first), 1e-3f);
            EXPECT_LT(std::fabs(f.last), 1e-3f);
        }
    }
    // Repeated sounds vary.
    for (SoundTypes type : {SoundTypes::Shot, SoundTypes::Hit}) {
        const Engine::AudioClip& clip = *config.Sounds.Find(type)->Clip;
        EXPECT_GE(clip.TakeCount(), 3);
        EXPECT_GT(clip.VolumeSpread(), 0.0f);
    }
}

TEST_F(AuthoredSounds, TheMusicLoopsSeamlesslyLongEnoughAndBelowTheEffects) {
    SoundsConfig& config = Config();
    const AudioClipParameters* music = config.Music.Find(MusicTypes::DefaultMusic);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->Clip);
    auto* recipe = dynamic_cast<const Engine::SoundRecipe*>(music->Clip.Get());
    ASSERT_NE(recipe, nullptr);
    EXPECT_TRUE(recipe->Loop);
    EXPECT_GE(recipe->Tempo, 100.0f);
    EXPECT_LE(recipe->Tempo, 120.0f);

    std::vector<float> s = Samples(*music->Clip);
    Figures f = Measure(s);
    EXPECT_GE(f.seconds, 20.0f);
    EXPECT_LE(f.peak, 0.95f);
    // Whole bars: the length is a whole number of beats.
    const double beats = f.seconds * recipe->Tempo / 60.0;
    EXPECT_NEAR(beats, std::round(beats), 0.01);
    // The seam (last sample → first) is no bigger a step than the music takes anyway.
    EXPECT_LE(f.seam, f.maxStep);

    // Quieter than every effect, as heard: loudness × volume in the catalogue.
    const float musicLoudness = f.rms * music->Volume;
    for (auto& [type, entry] : config.Sounds) {
        if (!entry.Clip) continue;
        std::vector<float> e = Samples(*entry.Clip);
        // An effect's loudness while it sounds: the RMS of its loudest tenth of a second.
        const size_t window = size_t(Engine::Synthesizer::SAMPLE_RATE / 10);
        float loudest = 0;
        for (size_t at = 0; at < e.size(); at += window / 4) {
            const size_t end = std::min(e.size(), at + window);
            double sum = 0;
            for (size_t i = at; i < end; ++i)
                sum += double(e[i]) * e[i];
            loudest = std::max(loudest, float(std::sqrt(sum / double(window))));
        }
        EXPECT_LT(musicLoudness, loudest * entry.Volume) << entry.Clip->AssetPath();
    }
}

}  // namespace
