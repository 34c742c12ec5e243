/*
 * Holds one process-wide audio backend and ties it to the current application. Backend opens one
 * on demand, and Open installs hooks that update it each frame and silence it on quit. When
 * another application becomes current, the next Backend call opens a fresh one.
 */
#include "engine/audio/Audio.h"

#include <memory>
#include <string>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
struct AudioState {
    std::unique_ptr<AudioBackend> backend;
    Application* app = nullptr;
    // The hook lambdas hold the strong references, so this expires when they are destroyed. That
    // exposes a new application that happens to have the old one's address; app itself is only
    // compared.
    std::weak_ptr<int> token;
};
AudioState& S() {
    static AudioState state;
    return state;
}

void Hook() {
    AudioState& s = S();
    Application* app = Application::Current();
    if (!app || (s.app == app && !s.token.expired())) return;
    auto token = std::make_shared<int>(0);
    s.token = token;
    s.app = app;
    app->AddHook(
        FramePhase::LateUpdate,
        [token] {
            if (S().backend) S().backend->Update(Time::UnscaledDeltaTime());
        },
        100);
    app->AddQuitListener([token] { Audio::Close(); });
}
}  // namespace

void Audio::Open(Mode mode) {
    AudioState& s = S();
    // The old backend is destroyed before its replacement opens, so the two do not overlap.
    s.backend.reset();
    if (mode == Mode::Automatic) {
        Application* app = Application::Current();
        mode = !app || app->IsHeadless() ? Mode::Null : Mode::Device;
    }
    if (mode == Mode::Device) {
        std::string error;
        s.backend = MixerAudioBackend::Open(error);
        if (!s.backend) Log::Warning("No sound device: sound off (" + error + ")");
    }
    if (!s.backend) s.backend = std::make_unique<NullAudioBackend>();
    Hook();
}

// Sources stopping in the final teardown talk to a silent stand-in, not a reopened device.
void Audio::Close() {
    if (S().backend) S().backend = std::make_unique<NullAudioBackend>();
}

AudioBackend& Audio::Backend() {
    AudioState& s = S();
    // A backend left by an earlier application starts afresh with the new one.
    Application* app = Application::Current();
    if (!s.backend || (app && (s.app != app || s.token.expired()))) Open(Mode::Automatic);
    return *s.backend;
}

NullAudioBackend* Audio::Recorder() {
    // Null while a device backend is in use; asking may itself open a backend.
    return dynamic_cast<NullAudioBackend*>(&Backend());
}

}  // namespace Engine
