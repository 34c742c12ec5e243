#pragma once

#include <vector>

#include "engine/platform/IHapticsBackend.h"

namespace Engine {

// Keeps every request for tests to read; vibrates nothing. Whether it claims pattern support is
// set by the test (default: supported).
class RecordingHapticsBackend final : public IHapticsBackend {
public:
    struct Request {
        bool pattern = false;  // a pattern, else a plain vibration
        HapticPattern type = HapticPattern::None;
        int durationMs = 0;
        int amplitude = 0;
        int frame = 0;
    };

    explicit RecordingHapticsBackend(bool supportsPatterns = true) : _supportsPatterns(supportsPatterns) {}
    void SetSupportsPatterns(bool supported) { _supportsPatterns = supported; }

    bool SupportsPatterns() const override { return _supportsPatterns; }
    void PlayPattern(HapticPattern pattern) override;
    void Vibrate(int durationMs, int amplitude) override;

    const std::vector<Request>& Requests() const { return _requests; }
    void Clear() { _requests.clear(); }

private:
    std::vector<Request> _requests;
    bool _supportsPatterns;
};

}  // namespace Engine
