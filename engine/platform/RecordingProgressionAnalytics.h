/*
 * Stores progression events in arrival order and counts how often the backend was initialized.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/platform/IProgressionAnalyticsBackend.h"

namespace Engine {

// Keeps every progression event it receives.
class RecordingProgressionAnalytics final : public IProgressionAnalyticsBackend {
public:
    struct Event {
        ProgressionStatus status;
        std::string progression;
    };
    // Counts rather than sets a flag, so a repeated start shows. Report doesn't depend on it and
    // records events before any Initialize too.
    void Initialize() override { ++_initializations; }
    void Report(ProgressionStatus status, const std::string& progression) override {
        _events.push_back({status, progression});
    }
    const std::vector<Event>& Events() const { return _events; }
    int InitializeCount() const { return _initializations; }

private:
    std::vector<Event> _events;
    int _initializations = 0;
};

}  // namespace Engine
