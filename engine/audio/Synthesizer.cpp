/*
 * Turns a recipe into one channel of float samples. Check tests the fields and the total length;
 * Render runs it first and gives no samples if it fails, so the mixing code can rely on the
 * checked ranges. Layers go straight to RenderLayer, while tracks are parsed into note events
 * whose repeats and echoes each become RenderLayer calls. These calls all add into one buffer,
 * which is scaled at the end so its loudest sample is Peak. Check and Render work out lengths
 * separately from the same helpers, so a change to one must be matched in the other.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/audio/SoundRecipe.h"

namespace Engine {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr float MIN_EDGE = 0.001f;  // shortest attack and release: a hard edge would click
constexpr int CONTROL_RATE = 16;    // samples between updates of gliding pitch and filter
constexpr int MAX_TAKES = 16;
constexpr int MAX_ECHOES = 16;
constexpr int MAX_ECHO_STEPS = 256;

// --- checking ---

std::string Number(float v) {
    // A stream drops trailing zeros: 0.5 reads "0.5", where std::to_string would give "0.500000".
    std::ostringstream s;
    s << v;
    return s.str();
}

// Each test returns true, or fills in the error and returns false. Fail returns false itself, so
// tests can be joined with || and &&, and the first failure is the one reported.
struct Checker {
    std::string& error;
    bool Fail(const std::string& field, const std::string& message) {
        error = "field '" + field + "': " + message;
        return false;
    }
    bool Finite(const std::string& field, float v) {
        return std::isfinite(v) || Fail(field, "must be a finite number");
    }
    bool AtLeast(const std::string& field, float v, float min) {
        // Tested first so that a NaN or an infinity is reported as such and not as a range error.
        if (!Finite(field, v)) return false;
        return v >= min || Fail(field, "must be " + Number(min) + " or more, not " + Number(v));
    }
    bool Above(const std::string& field, float v, float min) {
        if (!Finite(field, v)) return false;
        return v > min || Fail(field, "must be more than " + Number(min) + ", not " + Number(v));
    }
    bool Within(const std::string& field, float v, float min, float max) {
        if (!Finite(field, v)) return false;
        return (v >= min && v <= max) ||
               Fail(field, "must be from " + Number(min) + " to " + Number(max) + ", not " + Number(v));
    }

    // Every time of a layer is bounded by the longest sound: a looping sequence wraps its notes
    // instead of lengthening the clip, so an unbounded envelope would render for ever.
    static constexpr float MAX_TIME = Synthesizer::MAX_SECONDS;

    bool Layer(const std::string& at, const SynthLayer& l) {
        const float nyquist = float(Synthesizer::SAMPLE_RATE) / 2.0f;
        // The chain stops at the first bad field. Noise skips Frequency and a layer without a
        // filter skips the filter's fields, so values that are not used cannot fail a recipe. A
        // CutoffEnd of 0 passes because it means "keep Cutoff".
        return (l.Wave == SynthWave::Noise || Within(at + ".Frequency", l.Frequency, 1.0f, nyquist)) &&
               Within(at + ".Transpose", l.Transpose, -96.0f, 96.0f) &&
               Within(at + ".Sweep", l.Sweep, -96.0f, 96.0f) &&
               Within(at + ".SweepTime", l.SweepTime, 0.0f, MAX_TIME) &&
               Within(at + ".Vibrato", l.Vibrato, 0.0f, 12.0f) &&
               Within(at + ".VibratoRate", l.VibratoRate, 0.0f, 100.0f) &&
               AtLeast(at + ".Volume", l.Volume, 0.0f) && Within(at + ".Start", l.Start, 0.0f, MAX_TIME) &&
               Within(at + ".Duration", l.Duration, 0.0f, MAX_TIME) &&
               Within(at + ".Envelope.Attack", l.Envelope.Attack, 0.0f, MAX_TIME) &&
               Within(at + ".Envelope.Decay", l.Envelope.Decay, 0.0f, MAX_TIME) &&
               Within(at + ".Envelope.Sustain", l.Envelope.Sustain, 0.0f, 1.0f) &&
               Within(at + ".Envelope.Release", l.Envelope.Release, 0.0f, MAX_TIME) &&
               (l.Filter.Kind == SynthFilterKind::None ||
                (Within(at + ".Filter.Cutoff", l.Filter.Cutoff, 10.0f, nyquist) &&
                 (l.Filter.CutoffEnd == 0.0f ||
                  Within(at + ".Filter.CutoffEnd", l.Filter.CutoffEnd, 10.0f, nyquist)) &&
                 Within(at + ".Filter.Resonance", l.Filter.Resonance, 0.1f, 20.0f)));
    }
};

// --- the sequence ---

struct NoteEvent {
    int step = 0;     // first step
    int length = 1;   // steps held
    float hz = 0.0f;  // 0: the layer's own pitch (a drum hit)
    // 0.5 for a soft hit; the track's volume and the echo's fading are multiplied in by Render.
    float gain = 1.0f;
};

// Splits at any run of whitespace. A bar is dropped only when it stands alone: "C4|" stays one
// token and is then refused as a note.
std::vector<std::string> Tokens(const std::string& steps) {
    std::vector<std::string> tokens;
    std::istringstream in(steps);
    std::string token;
    while (in >> token)
        if (token != "|") tokens.push_back(token);
    return tokens;
}

// The notes of one pass of a track; false with `why` for a token that is not one.
bool ParseSteps(const std::string& steps, std::vector<NoteEvent>& events, int& stepCount, std::string& why) {
    // For example, "x - . C4+E4 -" has 5 steps: a hit at step 0 held for 2, a rest, then two notes
    // at step 3, both held for 2.
    std::vector<std::string> tokens = Tokens(steps);
    stepCount = int(tokens.size());
    size_t openFrom = 0, openTo = 0;  // the events that "-" extends
    for (int step = 0; step < stepCount; ++step) {
        const std::string& t = tokens[size_t(step)];
        if (t == "-") {
            for (size_t i = openFrom; i < openTo; ++i)
                ++events[i].length;
            continue;
        }
        // Empties the range that "-" extends. After a rest it stays empty, so a "-" there only
        // counts as one more silent step.
        openFrom = openTo = events.size();
        if (t == ".") continue;
        if (t == "x" || t == "o") {
            events.push_back({step, 1, 0.0f, t == "x" ? 1.0f : 0.5f});
        } else {
            size_t begin = 0;
            // The <= catches a trailing '+': "C4+" leaves begin at 3, the token's size, and the
            // empty name read there is refused.
            while (begin <= t.size()) {
                size_t end = t.find('+', begin);
                if (end == std::string::npos) end = t.size();
                float hz = 0.0f;
                if (!Synthesizer::NoteFrequency(t.substr(begin, end - begin), hz)) {
                    why = "unknown step \"" + t + "\" at step " + std::to_string(step + 1);
                    return false;
                }
                events.push_back({step, 1, hz, 1.0f});
                begin = end + 1;
            }
        }
        openTo = events.size();
    }
    return true;
}

// --- rendering ---

float SmoothStep(float x) {
    // Goes from 0 to 1 with no slope at either end; callers keep x within 0..1.
    return x * x * (3.0f - 2.0f * x);
}

// Gives the level at a time counted from the note's start. The release begins at gate, which is
// put off until attack and decay are over: Attack 0.01, Decay 0.1 and a held time of 0 give a gate
// of 0.11.
struct Envelope {
    // The order matters: members are initialised as declared, gate needs a and d, and releaseFrom
    // calls Held, which reads a, d and s.
    float a, d, s, r, gate, releaseFrom;
    explicit Envelope(const SynthEnvelope& e, float gateSeconds)
        : a(std::max(e.Attack, MIN_EDGE)),
          d(std::max(e.Decay, 0.0f)),
          s(std::clamp(e.Sustain, 0.0f, 1.0f)),
          r(std::max(e.Release, MIN_EDGE)),
          gate(std::max(gateSeconds, a + d)),
          releaseFrom(Held(gate)) {}
    float Held(float t) const {
        if (t < a) return SmoothStep(t / a);
        t -= a;
        if (t < d) {
            // y falls from 1 to 0, so its square meets the sustain level without a corner. Halfway
            // down to a Sustain of 0.2 the level is 0.2 + 0.8 * 0.25 = 0.4.
            float y = 1.0f - t / d;
            return s + (1.0f - s) * y * y;
        }
        return s;
    }
    float operator()(float t) const {
        if (t <= gate) return Held(t);
        float z = (t - gate) / r;
        // Starts from the level reached at gate, so the release joins on without a jump.
        return z >= 1.0f ? 0.0f : releaseFrom * (1.0f - SmoothStep(z));
    }
    float Total() const { return gate + r; }
};

// Removes the step of a naive square or saw at a phase wrap (polynomial band-limited step).
float PolyBlep(double p, double dt) {
    // dt is the phase step of one sample, so only samples within one step of the wrap are changed.
    // The value climbs from 0 to 1 before the wrap and goes from -1 back to 0 after it; taken from
    // a saw dropping from 1 to -1, both sides meet at 0.
    if (p < dt) {
        double x = p / dt;
        return float(x + x - x * x - 1.0);
    }
    if (p > 1.0 - dt) {
        double x = (p - 1.0) / dt;
        return float(x * x + x + x + 1.0);
    }
    return 0.0f;
}

// A two-pole filter that keeps its last two inputs (x1, x2) and outputs (y1, y2). The default
// coefficients pass the input through unchanged.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Replaces the coefficients and leaves the history alone, so a gliding cutoff can be updated
    // in mid-sound.
    void Set(SynthFilterKind kind, float cutoff, float q) {
        // Check lets the cutoff reach half the sample rate, where sin(w) and so alpha would be 0
        // and the filter would lose its damping; the clamp stops short of that.
        const double w = 2.0 * PI * std::clamp(double(cutoff), 10.0, 0.49 * Synthesizer::SAMPLE_RATE) /
                         Synthesizer::SAMPLE_RATE;
        const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * std::max(double(q), 0.1));
        double n0, n1, n2;
        switch (kind) {
            case SynthFilterKind::HighPass:
                n0 = (1 + cw) / 2, n1 = -(1 + cw), n2 = (1 + cw) / 2;
                break;
            case SynthFilterKind::BandPass:
                n0 = alpha, n1 = 0, n2 = -alpha;
                break;
            default:
                n0 = (1 - cw) / 2, n1 = 1 - cw, n2 = (1 - cw) / 2;
                break;
        }
        // Dividing by d0 makes the factor of the current output 1, which is why operator() has no
        // term for it.
        const double d0 = 1 + alpha;
        b0 = float(n0 / d0), b1 = float(n1 / d0), b2 = float(n2 / d0);
        a1 = float(-2 * cw / d0), a2 = float((1 - alpha) / d0);
    }
    float operator()(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must move first, or x2 and y2 would take the new sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// One cycle of a sine, read with linear interpolation: far cheaper than std::sin per sample and
// within 1e-6 of it.
constexpr int SINE_SIZE = 4096;
const std::vector<float>& SineTable() {
    static const std::vector<float> table = [] {
        // The extra entry repeats the start of the cycle, so reading entry i + 1 stays in range at
        // the last step.
        std::vector<float> t(SINE_SIZE + 1);
        for (int i = 0; i <= SINE_SIZE; ++i)
            t[size_t(i)] = float(std::sin(2.0 * PI * i / SINE_SIZE));
        return t;
    }();
    return table;
}
float Sine(const std::vector<float>& table, double phase) {
    // phase must be at least 0 and below 1, or the table is read out of range. A phase of 0.0001
    // gives x = 0.4096: entry 0 plus 0.4096 of the way to entry 1.
    const double x = phase * SINE_SIZE;
    const int i = int(x);
    const float f = float(x - i);
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * f;
}

// Scatters the bits so that neighbouring seeds give unlike values. Each step can be undone, so
// different inputs keep different results.
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Passed by value, but samples is a reference, so the layers all add to the same sound. With wrap,
// a layer running past the end goes on at index 0.
struct Buffer {
    std::vector<float>& samples;
    bool wrap;
};

// Adds one layer sounding from `startSeconds` for `gateSeconds` (then released).
void RenderLayer(const SynthLayer& layer, double startSeconds, float gateSeconds, float hz, float gain,
                 float semitones, uint32_t seed, Buffer out) {
    const double sr = Synthesizer::SAMPLE_RATE;
    const Envelope env(layer.Envelope, gateSeconds);
    const size_t count = size_t(std::ceil(double(env.Total()) * sr)) + 1;  // the last is at level 0
    const int64_t first = int64_t(std::llround((startSeconds + layer.Start) * sr));
    // hz is 0 for a plain layer and for a drum hit.
    const float baseHz = hz > 0.0f ? hz : layer.Frequency;
    const float baseSemis = layer.Transpose + semitones;
    const float sweepTime = layer.SweepTime > 0.0f ? layer.SweepTime : env.Total();
    const bool glides = layer.Sweep != 0.0f || layer.Vibrato != 0.0f;
    const float fixedHz = baseHz * std::exp2(baseSemis / 12.0f);
    const bool filtered = layer.Filter.Kind != SynthFilterKind::None;
    const float cutoffEnd = layer.Filter.CutoffEnd > 0.0f ? layer.Filter.CutoffEnd : layer.Filter.Cutoff;
    const bool filterGlides = filtered && cutoffEnd != layer.Filter.Cutoff;
    Biquad filter;
    if (filtered) filter.Set(layer.Filter.Kind, layer.Filter.Cutoff, layer.Filter.Resonance);
    // An xorshift state of 0 would stay 0 for ever, so the lowest bit is forced on.
    uint32_t noise = Mix(seed * 2654435761u + 0x9E3779B9u) | 1u;
    double phase = 0.0;
    const size_t size = out.samples.size();
    const float volume = layer.Volume * gain;

    const std::vector<float>& sine = SineTable();
    float f = fixedHz;
    const float invSr = float(1.0 / sr);
    // An echo may start after the loop's end and is folded back: in a loop of 1000 samples, a
    // start at 2300 lands on 300.
    size_t at = out.wrap ? size_t(first % int64_t(size)) : size_t(first);
    for (size_t i = 0; i < count; ++i, ++at) {
        if (at >= size) {
            // Without wrap the rest is cut off. With it, a layer longer than the loop goes round
            // again and adds to itself.
            if (!out.wrap) break;
            at = 0;
        }
        const float t = float(i) * invSr;
        if (glides && i % CONTROL_RATE == 0) {
            // With Sweep 12 and a sweep time of 0.2 s, t = 0.05 adds 3 semitones; from the sweep
            // time on, the full 12 stay.
            float semis = baseSemis + layer.Sweep * std::min(t / sweepTime, 1.0f);
            if (layer.Vibrato != 0.0f)
                semis += layer.Vibrato * Sine(sine, std::fmod(layer.VibratoRate * t, 1.0));
            f = baseHz * std::exp2(semis / 12.0f);
        }
        // Transpose and Sweep can carry the pitch past half the sample rate. Capping the step at
        // half a cycle also lets the single subtraction below bring phase back under 1, as Sine
        // needs.
        const double dt = std::min(double(f) / sr, 0.5);
        float x;
        switch (layer.Wave) {
            case SynthWave::Sine:
                x = Sine(sine, phase);
                break;
            case SynthWave::Triangle:
                x = float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
                break;
            case SynthWave::Square:
                // A square jumps twice per cycle, up at phase 0 and down at 0.5; the second
                // correction is the first shifted by half a cycle.
                x = (phase < 0.5 ? 1.0f : -1.0f) + PolyBlep(phase, dt) -
                    PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
                break;
            case SynthWave::Saw:
                x = float(2.0 * phase - 1.0) - PolyBlep(phase, dt);
                break;
            case SynthWave::Noise:
            default:
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                // The state runs from 1 to 2^32 - 1, so dividing by 2^31 and taking off 1 gives -1
                // to 1.
                x = float(noise) / 2147483648.0f - 1.0f;
                break;
        }
        // The phase is carried on from sample to sample, so a change of pitch bends the wave
        // without a jump.
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        if (filtered) {
            if (filterGlides && i % CONTROL_RATE == 0) {
                // The cutoff moves by equal ratios: from 400 to 1600 Hz, k = 0.5 gives 400 * 4^0.5
                // = 800.
                float k = std::min(t / env.Total(), 1.0f);
                filter.Set(layer.Filter.Kind,
                           layer.Filter.Cutoff * std::pow(cutoffEnd / layer.Filter.Cutoff, k),
                           layer.Filter.Resonance);
            }
            x = filter(x);
        }
        // Adds, because layers and notes overlap. The envelope comes after the filter, so the
        // filter's ringing fades out with the note.
        out.samples[at] += x * env(t) * volume;
    }
}

double StepSeconds(const SoundRecipe& r) {
    // Tempo 120 with 4 steps to the beat gives 60 / 480 = 0.125 s. Check tests both fields before
    // its own calls, so the divisor is not 0.
    return 60.0 / (double(r.Tempo) * double(r.StepsPerBeat));
}

float LayerEnd(const SynthLayer& l, float gate) {
    // With a gate of 0 this is the shortest the layer can sound: its delay, attack, decay and
    // release.
    return l.Start + Envelope(l.Envelope, gate).Total();
}

}  // namespace

bool Synthesizer::NoteFrequency(const std::string& name, float& hz) {
    // Semitones count up from C because the octave number changes there, while the table is
    // indexed from A.
    static const int SEMITONE[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = SEMITONE[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone, ++i;
    } else if (name[i] == 'b') {
        --semitone, ++i;
    }
    // Exactly one digit must be left. The length is compared first, so a name such as "C#" fails
    // before anything past its end is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
    // A4 gives (4 + 1) * 12 + 9 = 69, hence 440 Hz; C4 gives 60. Flats and sharps may cross the
    // octave: Cb4 is 59, the same as B3.
    int midi = (name[i] - '0' + 1) * 12 + semitone;
    hz = 440.0f * std::exp2(float(midi - 69) / 12.0f);
    return true;
}

bool Synthesizer::Check(const SoundRecipe& r, std::string& error) {
    Checker c{error};
    if (!c.Within("Peak", r.Peak, 0.01f, 1.0f)) return false;
    if (r.Takes < 1 || r.Takes > MAX_TAKES)
        return c.Fail("Takes",
                      "must be from 1 to " + std::to_string(MAX_TAKES) + ", not " + std::to_string(r.Takes));
    if (!c.Within("PitchSpread", r.PitchSpread, 0.0f, 12.0f) ||
        !c.Within("VolumeSpread", r.VolumeSpread, 0.0f, 1.0f))
        return false;
    if (r.Layers.empty() && r.Tracks.empty()) return c.Fail("Layers", "a recipe needs Layers or Tracks");
    if (!r.Layers.empty() && !r.Tracks.empty())
        return c.Fail("Tracks", "a recipe has Layers or Tracks, not both");

    float seconds = 0.0f;
    for (size_t i = 0; i < r.Layers.size(); ++i) {
        const SynthLayer& l = r.Layers[i];
        if (!c.Layer("Layers[" + std::to_string(i) + "]", l)) return false;
        seconds = std::max(seconds, LayerEnd(l, l.Duration));
    }
    if (!r.Layers.empty() && r.Loop) return c.Fail("Loop", "only a recipe of Tracks loops");

    if (!r.Tracks.empty()) {
        if (!c.Within("Tempo", r.Tempo, 10.0f, 400.0f)) return false;
        if (r.StepsPerBeat < 1 || r.StepsPerBeat > 16)
            return c.Fail("StepsPerBeat", "must be from 1 to 16, not " + std::to_string(r.StepsPerBeat));
        for (auto& [name, layers] : r.Instruments) {
            if (layers.empty())
                return c.Fail("Instruments." + name, "an instrument needs at least one layer");
            for (size_t i = 0; i < layers.size(); ++i)
                if (!c.Layer("Instruments." + name + "[" + std::to_string(i) + "]", layers[i])) return false;
        }
        std::vector<int> lengths;
        for (size_t i = 0; i < r.Tracks.size(); ++i) {
            const SynthTrack& t = r.Tracks[i];
            const std::string at = "Tracks[" + std::to_string(i) + "]";
            // Render uses the result of Find without testing it and relies on this check.
            if (!r.Instruments.Contains(t.Instrument))
                return c.Fail(at + ".Instrument", "no instrument \"" + t.Instrument + "\" in Instruments");
            if (!c.AtLeast(at + ".Volume", t.Volume, 0.0f)) return false;
            if (t.EchoSteps < 0 || t.EchoSteps > MAX_ECHO_STEPS)
                return c.Fail(at + ".EchoSteps", "must be from 0 to " + std::to_string(MAX_ECHO_STEPS));
            if (t.EchoRepeats < 0 || t.EchoRepeats > MAX_ECHOES)
                return c.Fail(at + ".EchoRepeats", "must be from 0 to " + std::to_string(MAX_ECHOES));
            if (!c.Within(at + ".EchoVolume", t.EchoVolume, 0.0f, 1.0f)) return false;
            std::vector<NoteEvent> events;
            int steps = 0;
            std::string why;
            if (!ParseSteps(t.Steps, events, steps, why)) return c.Fail(at + ".Steps", why);
            // A row holding nothing but bars counts as empty too. Render divides by the number of
            // steps, so 0 must not get through.
            if (steps == 0) return c.Fail(at + ".Steps", "a track needs at least one step");
            lengths.push_back(steps);
        }
        const int song = *std::max_element(lengths.begin(), lengths.end());
        // Shorter tracks must repeat a whole number of times: 8 steps fit twice into 16, but 6 do
        // not, as 16 % 6 is 4.
        for (size_t i = 0; i < lengths.size(); ++i)
            if (song % lengths[i] != 0)
                return c.Fail("Tracks[" + std::to_string(i) + "].Steps",
                              std::to_string(lengths[i]) + " steps do not divide the sequence's " +
                                  std::to_string(song) + " (a shorter track repeats)");
        seconds = float(song * StepSeconds(r));
        // A sequence that does not loop also rings out its last notes.
        if (!r.Loop)
            for (auto& [name, layers] : r.Instruments)
                for (const SynthLayer& l : layers)
                    seconds = std::max(seconds, float(song * StepSeconds(r)) + LayerEnd(l, 0.0f));
    }
    // This also bounds the buffer Render allocates. A loop is measured without its ringing notes,
    // since those wrap into it.
    if (seconds > MAX_SECONDS)
        return c.Fail(r.Tracks.empty() ? "Layers" : "Tracks",
                      "the sound would last " + Number(seconds) + " s, more than " + Number(MAX_SECONDS));
    return true;
}

std::vector<float> Synthesizer::Render(const SoundRecipe& r, float semitones, uint32_t seed) {
    std::string error;
    // The message is dropped here; SoundRecipe::Build calls Check itself first to report it.
    if (!Check(r, error)) return {};
    const double sr = SAMPLE_RATE;
    std::vector<float> samples;
    uint32_t voice = 0;
    // Numbers the RenderLayer calls, so two noise hits differ while the same recipe and seed
    // render the same again. Adding, skipping or reordering calls changes the noise of those that
    // follow.
    auto voiceSeed = [&] { return Mix(seed ^ Mix(++voice)); };

    if (!r.Layers.empty()) {
        float seconds = 0.0f;
        for (const SynthLayer& l : r.Layers)
            seconds = std::max(seconds, LayerEnd(l, l.Duration));
        // The spare samples leave room for the closing sample at level 0 that RenderLayer adds.
        samples.assign(size_t(std::ceil(double(seconds) * sr)) + 2, 0.0f);
        for (const SynthLayer& l : r.Layers)
            RenderLayer(l, 0.0, l.Duration, 0.0f, 1.0f, semitones, voiceSeed(), {samples, false});
    } else {
        const double step = StepSeconds(r);
        struct Pass {
            const SynthTrack* track;
            std::vector<NoteEvent> events;
            int steps;
        };
        std::vector<Pass> passes;
        int song = 0;
        for (const SynthTrack& t : r.Tracks) {
            Pass p{&t, {}, 0};
            std::string why;
            // The result can be ignored: Check has already parsed the same row.
            ParseSteps(t.Steps, p.events, p.steps, why);
            song = std::max(song, p.steps);
            passes.push_back(std::move(p));
        }
        double seconds = song * step;
        if (!r.Loop)
            for (auto& [name, layers] : r.Instruments)
                for (const SynthLayer& l : layers)
                    seconds = std::max(seconds, song * step + double(LayerEnd(l, 0.0f)));
        // The loop is a whole number of samples; notes land on the nearest sample of their step.
        const size_t size =
            r.Loop ? size_t(std::llround(song * step * sr)) : size_t(std::ceil(seconds * sr)) + 2;
        samples.assign(size, 0.0f);
        for (const Pass& p : passes) {
            const std::vector<SynthLayer>& layers = *r.Instruments.Find(p.track->Instrument);
            // The division has no remainder, because Check requires it.
            for (int repeat = 0; repeat < song / p.steps; ++repeat)
                for (const NoteEvent& e : p.events)
                    for (int echo = 0; echo <= p.track->EchoRepeats; ++echo) {
                        // With EchoSteps 0 the echoes would pile up on the note itself, so only
                        // the note is played.
                        if (echo > 0 && p.track->EchoSteps == 0) break;
                        // For example, repeat 1 of an 8-step row, a note at step 3 and echo 2 at 2
                        // steps apart give 8 + 3 + 4 = 15.
                        const int at = repeat * p.steps + e.step + echo * p.track->EchoSteps;
                        // An EchoVolume of 0.4 gives the second echo 0.4^2 = 0.16. The note itself
                        // is echo 0, whose factor is 1 even if EchoVolume is 0.
                        const float gain =
                            p.track->Volume * e.gain * std::pow(p.track->EchoVolume, float(echo));
                        if (!r.Loop && echo > 0 && at >= song) continue;  // echoes stay inside a jingle
                        for (const SynthLayer& l : layers)
                            RenderLayer(l, at * step, float(e.length * step), e.hz, gain, semitones,
                                        voiceSeed(), {samples, r.Loop});
                    }
        }
        if (!r.Loop) {
            // Trim the silence after the last sound.
            size_t end = samples.size();
            // Needs two zeros to drop one, so the sound still ends on a zero: 0.2, 0, 0, 0 becomes
            // 0.2, 0.
            while (end > 1 && samples[end - 1] == 0.0f && samples[end - 2] == 0.0f)
                --end;
            samples.resize(end);
        }
    }

    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    // A silent buffer is left alone, as its peak of 0 cannot be divided by. Otherwise a peak of 3
    // with Peak 0.9 scales by 0.3, for quiet sounds upwards as well.
    if (peak > 0.0f) {
        const float scale = r.Peak / peak;
        for (float& s : samples)
            s *= scale;
    }
    return samples;
}

}  // namespace Engine
