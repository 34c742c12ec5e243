#pragma once

namespace Engine {

class AudioBackend;
class NullAudioBackend;

// Chooses and owns the audio backend of the running application. On first use: a headless
// application records with the Null backend; a windowed one opens the sound device through
// SDL2_mixer and, when there is none, logs one warning and records with the Null backend
// instead, so the game runs silently. The backend is closed when the application shuts down.
class Audio {
public:
    enum class Mode { Automatic, Device, Null };

    static AudioBackend& Backend();
    // The recording backend, when it is the one in use (headless runs, tests, no device).
    static NullAudioBackend* Recorder();
    // Replaces the backend (tests; Device falls back like start-up does).
    static void Open(Mode mode);
    // Closes the device; whatever plays after it (the final teardown) goes to a silent recorder.
    static void Close();
};

}  // namespace Engine
