/*
 * Stores reported analytics events in memory so that they can be inspected afterwards. Report
 * appends an unsent copy, and Send flags what has gathered so far and counts the call.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/platform/IEventAnalyticsBackend.h"

namespace Engine {

// Keeps every reported event; Send marks the buffered ones as sent.
class RecordingEventAnalytics final : public IEventAnalyticsBackend {
public:
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
        bool sent = false;
    };
    void Report(const std::string& eventName, const AnalyticsParameters& parameters) override {
        _events.push_back({eventName, parameters, false});
    }
    void Send() override {
        ++_sends;
        // Events reported after this stay unsent until the next Send, which counts even with
        // nothing buffered.
        for (auto& e : _events)
            e.sent = true;
    }
    const std::vector<Event>& Events() const { return _events; }
    int SendCount() const { return _sends; }
    void Clear() {
        _events.clear();
        _sends = 0;
    }

private:
    std::vector<Event> _events;
    int _sends = 0;
};

}  // namespace Engine
