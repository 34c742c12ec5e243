/*
 * Renders sound recipes to samples and measures the result instead of comparing it with stored
 * audio: length, peak, loudness in a time window and pitch from zero crossings. Recipes are built
 * in code from Tone layers, either played directly or used as instruments by step tracks, then
 * passed to Check and Render with a pitch offset in semitones and a seed. Two parameterised suites
 * hold the valid shapes and the spoiled recipes with their exact error texts. The last group loads
 * recipes through the asset database and plays their takes on a source, so it needs the engine
 * fixture, which the pure rendering tests do without.
 */
#include "engine/audio/Synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

constexpr float SR = float(Synthesizer::SAMPLE_RATE);

// The envelope is attack, decay, sustain level and release. The release comes after the duration,
// so a 0.2 s tone lasts 0.25 s. With a duration of 0 the attack and decay still play in full,
// which gives 0.01 + 0.05 + 0.05 = 0.11 s.
SynthLayer Tone(SynthWave wave, float hz, float duration) {
    SynthLayer l;
    l.Wave = wave;
    l.Frequency = hz;
    l.Duration = duration;
    l.Envelope = {0.01f, 0.05f, 0.6f, 0.05f};
    return l;
}

// Takes the largest distance from zero on either side, and gives 0 for an empty buffer.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s)
        p = std::max(p, std::fabs(x));
    return p;
}

// Root mean square over a window in seconds. The end is cut to the buffer, and a window wholly
// past it gives 0, so a check for silence also passes where there are no samples at all.
float Rms(const std::vector<float>& s, float from, float to) {
    size_t a = size_t(from * SR), b = std::min(s.size(), size_t(to * SR));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(s[i]) * s[i];
    return b > a ? float(std::sqrt(sum / double(b - a))) : 0.0f;
}

// Upward zero crossings per second between two times: the pitch of a plain tone.
float Pitch(const std::vector<float>& s, float from, float to) {
    // Each sample is compared with the one before, hence the start at a + 1. The count is divided
    // by the requested time, not the time found, so a window reaching past the end reads too low.
    // One crossing more or less over 0.7 s shifts the result by about 1.4 Hz, which the tolerances
    // of the callers have to cover.
    size_t a = size_t(from * SR), b = std::min(s.size(), size_t(to * SR));
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        crossings += s[i - 1] < 0 && s[i] >= 0;
    return float(crossings) / (to - from);
}

// --- what every rendered sound must be ---

struct ShapeCase {
    // Becomes part of the test's name, so it must be unique in the suite and made of letters and
    // digits.
    const char* name;
    // Fills in a default recipe; what it leaves alone, such as the peak, keeps its default and is
    // read back from the recipe by the test.
    std::function<void(SoundRecipe&)> make;
    float seconds;  // expected length
};

class SynthesizerShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SynthesizerShapes, AreAsLongAsAuthoredSilentAtBothEndsAndNeverClip) {
    SoundRecipe r;
    GetParam().make(r);
    std::string error;
    ASSERT_TRUE(Synthesizer::Check(r, error)) << error;
    std::vector<float> s = Synthesizer::Render(r, 0.0f, 7);
    ASSERT_FALSE(s.empty());
    // Four samples of slack, for times that do not fall on a whole sample.
    EXPECT_NEAR(float(s.size()) / SR, GetParam().seconds, 4.0f / SR);
    // Scaled to the authored peak, never beyond full scale.
    EXPECT_NEAR(Peak(s), r.Peak, 1e-5f);
    // The envelope starts and ends at exactly 0: no click at either end.
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    // The neighbours of the end samples must be near zero too, which rules out a single zero
    // placed before a jump.
    EXPECT_LT(std::fabs(s[1]), 0.01f);
    EXPECT_LT(std::fabs(s[s.size() - 2]), 0.01f);
    // Deterministic for a seed.
    EXPECT_EQ(Synthesizer::Render(r, 0.0f, 7), s);
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, SynthesizerShapes,
    ::testing::Values(ShapeCase{"Sine", [](SoundRecipe& r) { r.Layers = {Tone(SynthWave::Sine, 440, 0.2f)}; },
                                0.25f},
                      ShapeCase{"SquareThroughAGlidingFilter",
                                [](SoundRecipe& r) {
                                    // 0.1 s held and 0.05 s of release give the 0.15 s expected
                                    // below; the filter adds no length.
                                    SynthLayer l = Tone(SynthWave::Square, 880, 0.1f);
                                    l.Filter = {SynthFilterKind::LowPass, 4000, 500, 2.0f};
                                    r.Layers = {l};
                                    r.Peak = 0.5f;
                                },
                                0.15f},
                      ShapeCase{"LayersStartingLater",
                                [](SoundRecipe& r) {
                                    // The sound ends with its latest layer: this one starts at 0.1
                                    // s, is held for 0.2 s and releases for 0.05 s, so 0.35 s. The
                                    // other layer is over by 0.11 s.
                                    SynthLayer late = Tone(SynthWave::Saw, 220, 0.2f);
                                    late.Start = 0.1f;
                                    r.Layers = {Tone(SynthWave::Triangle, 330, 0.05f), late};
                                },
                                0.35f},
                      ShapeCase{"HeldShorterThanItsDecay",  // a plain hit: attack and decay always play
                                [](SoundRecipe& r) {
                                    // The duration of 0 is shorter than attack plus decay, so
                                    // those set the length: 0.002 + 0.2 + 0.01 of release = 0.212
                                    // s.
                                    SynthLayer hit = Tone(SynthWave::Sine, 200, 0.0f);
                                    hit.Envelope = {0.002f, 0.2f, 0.0f, 0.01f};
                                    r.Layers = {hit};
                                },
                                0.212f},
                      ShapeCase{"FilteredNoise",
                                [](SoundRecipe& r) {
                                    SynthLayer n = Tone(SynthWave::Noise, 440, 0.3f);
                                    n.Filter = {SynthFilterKind::BandPass, 1000, 0, 1.0f};
                                    r.Layers = {n};
                                },
                                0.35f},
                      ShapeCase{"AJingleThatRingsOut",
                                [](SoundRecipe& r) {
                                    r.Tempo = 120, r.StepsPerBeat = 2;  // 0.25 s a step
                                    // The 440 Hz here is only a placeholder for an instrument: the
                                    // steps name the pitches, and the note's hold replaces the
                                    // duration of 0.
                                    r.Instruments.Set("Bell", {Tone(SynthWave::Triangle, 440, 0)});
                                    // G5 starts at 0.5 s, the dash holds it to 1.0 s, and its 0.05
                                    // s release runs past the last step because the recipe does
                                    // not loop: 1.05 s in all.
                                    r.Tracks = {SynthTrack{"Bell", 1.0f, "C5 E5 G5 -", 0, 0, 0.4f}};
                                },
                                1.05f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Synthesizer, PitchFollowsFrequencyTransposeSweepAndTakeOffset) {
    SoundRecipe r;
    SynthLayer l = Tone(SynthWave::Sine, 440, 1.0f);
    // No decay and full sustain, so the tone stays level through the windows measured below.
    l.Envelope = {0.01f, 0.0f, 1.0f, 0.05f};
    r.Layers = {l};
    EXPECT_NEAR(Pitch(Synthesizer::Render(r, 0.0f, 1), 0.2f, 0.9f), 440.0f, 4.0f);
    // Twelve semitones double the frequency, 440 to 880 Hz; the transpose of -12 below halves it
    // to 220 Hz.
    EXPECT_NEAR(Pitch(Synthesizer::Render(r, 12.0f, 1), 0.2f, 0.9f), 880.0f, 4.0f);
    r.Layers[0].Transpose = -12;
    EXPECT_NEAR(Pitch(Synthesizer::Render(r, 0.0f, 1), 0.2f, 0.9f), 220.0f, 4.0f);
    // An octave up over the first half second, then held.
    r.Layers[0].Transpose = 0;
    r.Layers[0].Sweep = 12;
    r.Layers[0].SweepTime = 0.5f;
    std::vector<float> swept = Synthesizer::Render(r, 0.0f, 1);
    // A rise even in semitones has covered 2.4 of its 12 by 0.1 s, about 505 Hz, and averages some
    // 472 Hz over this window. A sweep that jumped to its end would read 880 Hz.
    EXPECT_LT(Pitch(swept, 0.0f, 0.1f), 500.0f);
    EXPECT_NEAR(Pitch(swept, 0.6f, 0.95f), 880.0f, 6.0f);
}

TEST(Synthesizer, TheEnvelopeRisesDecaysHoldsAndReleases) {
    SoundRecipe r;
    SynthLayer l = Tone(SynthWave::Sine, 1000, 0.6f);
    // On the time line: attack to 0.1 s, decay to 0.2 s, a level of 0.5 until the duration ends at
    // 0.6 s, release to 0.8 s. The windows below each lie in one of these stages, except the
    // second, which straddles the top of the attack.
    l.Envelope = {0.1f, 0.1f, 0.5f, 0.2f};
    r.Layers = {l};
    r.Peak = 1.0f;
    std::vector<float> s = Synthesizer::Render(r, 0.0f, 1);
    EXPECT_LT(Rms(s, 0.0f, 0.03f), Rms(s, 0.07f, 0.1f));           // attack rising
    EXPECT_GT(Rms(s, 0.09f, 0.12f), Rms(s, 0.3f, 0.5f) * 1.5f);    // above the sustain
    // Both windows hold 100 whole cycles of the 1000 Hz tone, so the phase at their edges does not
    // disturb the comparison.
    EXPECT_NEAR(Rms(s, 0.3f, 0.4f), Rms(s, 0.45f, 0.55f), 0.01f);  // held
    EXPECT_LT(Rms(s, 0.7f, 0.8f), Rms(s, 0.3f, 0.4f) * 0.5f);      // released
}

TEST(Synthesizer, NoiseDependsOnTheSeedOnly) {
    SoundRecipe r;
    r.Layers = {Tone(SynthWave::Noise, 440, 0.1f)};
    // Compared sample by sample: the same seed must repeat the noise exactly, and a different one
    // must change it.
    EXPECT_EQ(Synthesizer::Render(r, 0.0f, 3), Synthesizer::Render(r, 0.0f, 3));
    EXPECT_NE(Synthesizer::Render(r, 0.0f, 3), Synthesizer::Render(r, 0.0f, 4));
}

TEST(Synthesizer, ALoopIsExactlyItsStepsLongAndItsTailsWrapToTheStart) {
    SoundRecipe r;
    r.Tempo = 100, r.StepsPerBeat = 4, r.Loop = true;  // 0.15 s a step
    SynthLayer pad = Tone(SynthWave::Triangle, 440, 0);
    // The chord starts at step five, 0.6 s in, and is held to the loop's end at 1.2 s. Its 0.4 s
    // release then has to land on the first 0.4 s, where the track itself has only rests.
    pad.Envelope = {0.05f, 0.1f, 0.7f, 0.4f};
    r.Instruments.Set("Pad", {pad});
    // Eight steps; the last chord is held into the end and rings on past it.
    r.Tracks = {SynthTrack{"Pad", 1.0f, ". . . . | C4+E4+G4 - - -", 0, 0, 0.4f}};
    std::vector<float> s = Synthesizer::Render(r, 0.0f, 1);
    // 8 * 0.15 s = 1.2 s. The size is exact, with no slack for a tail, since any extra sample
    // would be heard as a gap or a shift each time the loop comes round.
    EXPECT_EQ(s.size(), size_t(std::llround(8 * 0.15 * SR)));
    // The release continues at the start of the loop, so the seam is as smooth as the rest.
    EXPECT_GT(Rms(s, 0.0f, 0.1f), 0.01f);
    // The largest jump between neighbouring samples inside the loop is the measure for the seam,
    // where the last sample is followed by the first.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);

    // A shorter track repeats: a one-step kick under the same eight steps sounds eight times.
    SynthLayer kick = Tone(SynthWave::Sine, 100, 0);
    // The hit is over after 0.001 + 0.02 + 0.01 = 0.031 s, so the window from 0.05 s into each
    // step must be silent.
    kick.Envelope = {0.001f, 0.02f, 0.0f, 0.01f};
    r.Instruments.Set("Kick", {kick});
    // The pad now has only rests: it adds no sound but keeps the sequence eight steps long, which
    // makes the one-step kick repeat.
    r.Tracks = {SynthTrack{"Pad", 1.0f, ". . . . . . . .", 0, 0, 0.4f},
                SynthTrack{"Kick", 1.0f, "x", 0, 0, 0.4f}};
    s = Synthesizer::Render(r, 0.0f, 1);
    for (int step = 0; step < 8; ++step) {
        EXPECT_GT(Rms(s, step * 0.15f, step * 0.15f + 0.02f), 0.1f) << step;
        EXPECT_LT(Rms(s, step * 0.15f + 0.05f, step * 0.15f + 0.14f), 1e-4f) << step;
    }
}

TEST(Synthesizer, StepsHoldRestChordAndEcho) {
    SoundRecipe r;
    r.Tempo = 60, r.StepsPerBeat = 1;  // one second a step
    SynthLayer organ = Tone(SynthWave::Sine, 440, 0);
    // A flat level and a release of only 0.02 s, so each note fills its step evenly and is gone
    // well before the next window is measured.
    organ.Envelope = {0.01f, 0.0f, 1.0f, 0.02f};
    r.Instruments.Set("Organ", {organ});
    r.Tracks = {SynthTrack{"Organ", 1.0f, "A4 - . A5", 0, 0, 0.4f}};
    std::vector<float> s = Synthesizer::Render(r, 0.0f, 1);
    // The window spans the border between the steps at 1 s. If the dash were a rest, crossings
    // would stop just after it and the reading would drop to about 225 Hz.
    EXPECT_NEAR(Pitch(s, 0.1f, 1.9f), 440.0f, 3.0f);  // held over two steps
    EXPECT_LT(Rms(s, 2.1f, 2.9f), 1e-4f);             // the rest
    EXPECT_NEAR(Pitch(s, 3.1f, 3.9f), 880.0f, 3.0f);

    // An echo two steps later at half the volume.
    r.Tracks = {SynthTrack{"Organ", 1.0f, "A4 . . .", 2, 1, 0.5f}};
    s = Synthesizer::Render(r, 0.0f, 1);
    // A ratio of two windows of one render, so the scaling to the recipe's peak cancels out.
    EXPECT_NEAR(Rms(s, 2.2f, 2.8f) / Rms(s, 0.2f, 0.8f), 0.5f, 0.02f);
    // Silence one step after the note shows that the echo comes after two steps and not at each
    // step between.
    EXPECT_LT(Rms(s, 1.2f, 1.8f), 1e-4f);

    // A chord is louder than one of its notes and holds both pitches.
    r.Tracks = {SynthTrack{"Organ", 1.0f, "A4 A4+A5", 0, 0, 0.4f}};
    r.Peak = 1.0f;
    s = Synthesizer::Render(r, 0.0f, 1);
    // Two equal tones an octave apart have about 1.41 times the RMS of one, so 1.2 leaves room.
    // Both steps are in the same render, and so share one scaling factor.
    EXPECT_GT(Rms(s, 1.2f, 1.8f), Rms(s, 0.2f, 0.8f) * 1.2f);
}

TEST(Synthesizer, NoteNames) {
    struct Case {
        const char* name;
        float hz;  // 0: not a note
    };
    // The valid names follow equal temperament from A4 = 440 Hz: C4 is nine semitones lower, 440 *
    // 2^(-9/12) = 261.63. Refused are an unknown letter, a missing octave, an octave of two
    // digits, a lower-case letter and an empty name.
    for (const Case& c : {Case{"A4", 440.0f}, Case{"C4", 261.63f}, Case{"F#3", 185.0f}, Case{"Bb5", 932.33f},
                          Case{"C0", 16.35f}, Case{"H4", 0}, Case{"C", 0}, Case{"C#", 0}, Case{"C10", 0},
                          Case{"c4", 0}, Case{"", 0}}) {
        float hz = 0;
        bool ok = Synthesizer::NoteFrequency(c.name, hz);
        EXPECT_EQ(ok, c.hz > 0) << c.name;
        // The frequency is looked at only on success; nothing is expected of it for a refused
        // name.
        if (ok) {
            EXPECT_NEAR(hz, c.hz, 0.01f) << c.name;
        }
    }
}

// --- a recipe that cannot be rendered names its field ---

struct BadCase {
    const char* name;
    std::function<void(SoundRecipe&)> spoil;
    // Compared as a whole, so changing the wording, the field path or the number format of a
    // message means changing it here too.
    const char* error;
};

class SynthesizerChecks : public ::testing::TestWithParam<BadCase> {};

TEST_P(SynthesizerChecks, NameTheFieldAndRenderNothing) {
    SoundRecipe r;
    // Two layers, so that a case can spoil the second and show that the message carries the right
    // index.
    r.Layers = {Tone(SynthWave::Sine, 440, 0.1f), Tone(SynthWave::Square, 220, 0.1f)};
    // Ready for the cases that swap the layers for tracks; while the recipe has no tracks, no case
    // is reported because of it.
    r.Instruments.Set("Lead", {Tone(SynthWave::Triangle, 440, 0)});
    GetParam().spoil(r);
    std::string error;
    EXPECT_FALSE(Synthesizer::Check(r, error));
    EXPECT_EQ(error, GetParam().error);
    // Render must refuse the recipe by itself, with an empty result, even for a caller that never
    // ran Check.
    EXPECT_TRUE(Synthesizer::Render(r, 0.0f, 1).empty());
}

SynthTrack LeadTrack(const char* steps) {
    return SynthTrack{"Lead", 1.0f, steps, 0, 0, 0.4f};
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, SynthesizerChecks,
    ::testing::Values(
        BadCase{"NegativeAttack", [](SoundRecipe& r) { r.Layers[1].Envelope.Attack = -1; },
                "field 'Layers[1].Envelope.Attack': must be from 0 to 120, not -1"},
        // A looping sequence wraps its notes, so only the bound on each time keeps this finite.
        BadCase{"EndlessDecayInALoop",
                [](SoundRecipe& r) {
                    // Cleared before tracks are added, because a recipe with both is refused with
                    // another message, as the case "Both" shows.
                    r.Layers.clear();
                    SynthLayer endless = Tone(SynthWave::Triangle, 440, 0);
                    // A float cannot hold this value and rounds it to 2147483648, which the
                    // message prints with six significant digits as 2.14748e+09.
                    endless.Envelope.Decay = 2147483647.0f;
                    r.Instruments.Set("Lead", {endless});
                    r.Tracks = {LeadTrack("C4 .")};
                    r.Loop = true;
                },
                "field 'Instruments.Lead[0].Envelope.Decay': must be from 0 to 120, not 2.14748e+09"},
        BadCase{"SustainAboveOne", [](SoundRecipe& r) { r.Layers[0].Envelope.Sustain = 2; },
                "field 'Layers[0].Envelope.Sustain': must be from 0 to 1, not 2"},
        BadCase{"NoFrequency", [](SoundRecipe& r) { r.Layers[0].Frequency = 0; },
                "field 'Layers[0].Frequency': must be from 1 to 22050, not 0"},
        BadCase{"NotANumber", [](SoundRecipe& r) { r.Layers[0].Volume = std::nanf(""); },
                "field 'Layers[0].Volume': must be a finite number"},
        BadCase{"CutoffAboveHearing",
                [](SoundRecipe& r) {
                    r.Layers[0].Filter = {SynthFilterKind::LowPass, 30000, 0, 0.7f};
                },
                "field 'Layers[0].Filter.Cutoff': must be from 10 to 22050, not 30000"},
        BadCase{"Nothing", [](SoundRecipe& r) { r.Layers.clear(); },
                "field 'Layers': a recipe needs Layers or Tracks"},
        BadCase{"Both", [](SoundRecipe& r) { r.Tracks = {LeadTrack("C4")}; },
                "field 'Tracks': a recipe has Layers or Tracks, not both"},
        BadCase{"NoTakes", [](SoundRecipe& r) { r.Takes = 0; }, "field 'Takes': must be from 1 to 16, not 0"},
        BadCase{"SilentPeak", [](SoundRecipe& r) { r.Peak = 0; },
                "field 'Peak': must be from 0.01 to 1, not 0"},
        BadCase{"LayersThatLoop", [](SoundRecipe& r) { r.Loop = true; },
                "field 'Loop': only a recipe of Tracks loops"},
        BadCase{"Minutes",
                [](SoundRecipe& r) {
                    // The error is about the total, not either value alone: 100 s of delay, 100 s
                    // held and 0.05 s of release make 200.05 s.
                    r.Layers[0].Start = 100;
                    r.Layers[0].Duration = 100;
                },
                "field 'Layers': the sound would last 200.05 s, more than 120"},
        BadCase{"UnknownInstrument",
                [](SoundRecipe& r) {
                    r.Layers.clear();
                    // The first track is valid, so the message has to point at index 1.
                    r.Tracks = {LeadTrack("C4"), SynthTrack{"Drums", 1.0f, "x", 0, 0, 0.4f}};
                },
                "field 'Tracks[1].Instrument': no instrument \"Drums\" in Instruments"},
        BadCase{"UnknownStep",
                [](SoundRecipe& r) {
                    r.Layers.clear();
                    // Counted from 1 and passing over the bar, the steps are C4, the dash and
                    // E4+H4, so the chord is step 3. One bad note makes the whole chord unknown,
                    // and the message quotes it in full.
                    r.Tracks = {LeadTrack("C4 - | E4+H4 .")};
                },
                "field 'Tracks[0].Steps': unknown step \"E4+H4\" at step 3"},
        BadCase{"TracksThatDoNotFit",
                [](SoundRecipe& r) {
                    r.Layers.clear();
                    // Three does not divide four, so the second track could not repeat a whole
                    // number of times. The one-step kick in the loop test fits because 1 divides
                    // 8.
                    r.Tracks = {LeadTrack("C4 . . ."), LeadTrack("E4 . .")};
                },
                "field 'Tracks[1].Steps': 3 steps do not divide the sequence's 4 (a shorter track repeats)"},
        BadCase{"BadInstrumentLayer",
                [](SoundRecipe& r) {
                    r.Layers.clear();
                    // The first layer is valid and the second is not, so the path has to name both
                    // the instrument and the layer index, Lead[1].
                    r.Instruments.Set("Lead", {Tone(SynthWave::Sine, 440, 0), Tone(SynthWave::Sine, -3, 0)});
                    r.Tracks = {LeadTrack("C4")};
                },
                "field 'Instruments.Lead[1].Frequency': must be from 1 to 22050, not -3"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- recipes as assets, and their takes on a source ---

class SoundRecipeAssets : public EngineFixture {};

TEST_F(SoundRecipeAssets, ARecipeLoadsAsAClipWithItsTakes) {
    auto* clip = AssetDatabase::Load<AudioClip>("sounds/Blip.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(LogSink().Count(LogLevel::Error), 0);
    EXPECT_EQ(clip->Frequency(), Synthesizer::SAMPLE_RATE);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), 0.082f, 0.002f);
    // The clip itself counts as take 0, so three takes mean the clip and two variants, #1 and #2.
    // The check is fatal because the lines below ask for those takes.
    ASSERT_EQ(clip->TakeCount(), 3);
    EXPECT_FLOAT_EQ(clip->VolumeSpread(), 0.2f);
    // The takes are pitched apart: +2 and -2 semitones around the clip itself.
    auto* recipe = static_cast<SoundRecipe*>(clip);
    EXPECT_FLOAT_EQ(recipe->TakeSemitones(1), 2.0f);
    EXPECT_FLOAT_EQ(recipe->TakeSemitones(2), -2.0f);
    // The bytes must differ, since the take is the same recipe rendered at another pitch.
    EXPECT_NE(clip->Take(1).WavBytes(), clip->WavBytes());
    EXPECT_EQ(clip->Take(1).GetName(), "sounds/Blip.json#1");
    EXPECT_EQ(&clip->Take(3), clip);  // out of range: the clip itself

    // The samples are a WAV the platform reads back as they were made.
    std::string error;
    // A round trip: the rendered bytes are parsed as a WAV file again, and the format and length
    // must survive it.
    auto copy = AudioClip::FromWavBytes(clip->WavBytes(), "copy", error);
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_EQ(copy->Frequency(), Synthesizer::SAMPLE_RATE);
    EXPECT_EQ(copy->Channels(), 1);
    EXPECT_FLOAT_EQ(copy->Length(), clip->Length());
}

TEST_F(SoundRecipeAssets, TheMixerPlaysSynthesisedTakes) {
    Audio::Open(Audio::Mode::Device);
    if (Audio::Recorder()) GTEST_SKIP() << "no SDL audio driver here";
    auto* clip = AssetDatabase::Load<AudioClip>("sounds/Blip.json");
    ASSERT_NE(clip, nullptr);
    auto* source = GameObject::Create("Sounds")->AddComponent<AudioSource>();
    // Six starts from three takes, so at least one take has to be started more than once.
    for (int i = 0; i < 6; ++i)
        source->PlayOneShot(clip, 0.5f);
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    Audio::Open(Audio::Mode::Null);
}

TEST_F(SoundRecipeAssets, ABrokenRecipeFailsWithOneErrorNamingFileAndField) {
    struct Case {
        const char* path;
        const char* error;
    };
    for (const Case& c :
         {Case{"sounds/BrokenRange.json",
               "sounds/BrokenRange.json: field 'Layers[1].Envelope.Attack': must be from 0 to 120, not -1"},
          Case{
              "sounds/BrokenWave.json",
              "sounds/BrokenWave.json: field 'Layers': unknown value \"Sawtooth\"; expected one of Sine (0), "
              "Triangle (1), Square (2), Saw (3), Noise (4)"},
          Case{"sounds/BrokenSteps.json",
               "sounds/BrokenSteps.json: field 'Tracks[0].Steps': unknown step \"H5\" at step 2"}}) {
        // Without clearing, the errors of earlier cases would add to the count, and the first
        // record would belong to another file.
        LogSink().Clear();
        EXPECT_EQ(AssetDatabase::Load<AudioClip>(c.path), nullptr) << c.path;
        ASSERT_EQ(LogSink().Count(LogLevel::Error), 1) << c.path;
        EXPECT_EQ(LogSink().Records()[0].text, c.error);
    }
}

TEST_F(SoundRecipeAssets, OneShotsPickTakesAndVolumesWithoutTouchingTheGamesRandomSequence) {
    auto* clip = AssetDatabase::Load<AudioClip>("sounds/Blip.json");
    ASSERT_NE(clip, nullptr);
    auto* source = GameObject::Create("Sounds")->AddComponent<AudioSource>();
    Random::InitState(99);
    // The comma expression seeds and then draws once, so this is the first number of the sequence
    // for seed 99. That draw uses it up, hence the new seeding on the next line.
    const uint64_t expected = (Random::InitState(99), Random::NextBits());
    Random::InitState(99);
    for (int i = 0; i < 30; ++i)
        source->PlayOneShot(clip, 0.5f);
    // Had any of the 30 one-shots drawn from the game's generator, a later number of the sequence
    // would come out here.
    EXPECT_EQ(Random::NextBits(), expected);

    std::set<std::string> takes;
    std::set<float> volumes;
    for (const auto& played : AudioRecorder().Played()) {
        takes.insert(played.clip);
        volumes.insert(played.volume);
        // A spread of 0.2 around the requested 0.5 allows 0.4 to 0.6; the small margin absorbs
        // float rounding.
        EXPECT_GE(played.volume, 0.5f * 0.8f - 1e-6f);
        EXPECT_LE(played.volume, 0.5f * 1.2f + 1e-6f);
    }
    // Thirty picks make a missing take very unlikely: with even, independent picks the chance is
    // about 3 * (2/3)^30, or 1 in 60,000.
    EXPECT_EQ(takes, (std::set<std::string>{"sounds/Blip.json", "sounds/Blip.json#1", "sounds/Blip.json#2"}));
    EXPECT_GT(volumes.size(), 10u);
}

}  // namespace
