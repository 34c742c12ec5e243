#pragma once

namespace Engine {

class AudioClip;

// Where sounds go. A voice is one playing instance of a clip; ids are positive and never reused
// while the backend lives. A voice that ended or was stopped reads as not playing; operations on
// it do nothing.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Starts `clip` at `volume` (0..1); 0 when it could not start.
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Once a frame, with the unscaled frame time.
    virtual void Update(float unscaledDeltaTime) { (void)unscaledDeltaTime; }
};

}  // namespace Engine
