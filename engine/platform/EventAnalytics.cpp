/*
 * Passes events to a backend held in per-application state. Each call goes through State(), which
 * picks a backend if there is none, so callers need no set-up step. Reporting buffers an event and
 * SendBuffer() asks the backend to pass the buffer on.
 */
#include "engine/platform/EventAnalytics.h"

#include "engine/core/Log.h"
#include "engine/platform/ApplicationLocal.h"
#include "engine/platform/JsonLinesEventAnalytics.h"
#include "engine/platform/RecordingEventAnalytics.h"

namespace Engine {

namespace {
struct EventState {
    std::unique_ptr<IEventAnalyticsBackend> backend;
};

EventState& State() {
    static ApplicationLocal<EventState> local;
    EventState& s = local.Get();
    if (!s.backend) {
        Application* app = Application::Current();
        if (!app || app->IsHeadless() || app->DataPath().empty())
            s.backend = std::make_unique<RecordingEventAnalytics>();
        else
            s.backend =
                std::make_unique<JsonLinesEventAnalytics>(app->DataPath() / "analytics" / "events.jsonl");
    }
    return s;
}
}  // namespace

const std::string& EventAnalytics::Name() {
    static const std::string NAME = "EventAnalytics";
    return NAME;
}

void EventAnalytics::ReportEvent(std::string_view eventName, const AnalyticsParameters& parameters) {
    // Refused before Backend() is called, so a nameless event doesn't cause a backend to be made.
    if (eventName.empty()) {
        Log::Error(Name() + ": an event needs a name");
        return;
    }
    Backend().Report(std::string(eventName), parameters);
}

void EventAnalytics::SendBuffer() {
    Backend().Send();
}

IEventAnalyticsBackend& EventAnalytics::Backend() {
    return *State().backend;
}

void EventAnalytics::SetBackend(std::unique_ptr<IEventAnalyticsBackend> backend) {
    // Null selects a recording backend, so the pointer is never left empty. Replacing a
    // JsonLinesEventAnalytics destroys it, which sends its buffer.
    State().backend = backend ? std::move(backend) : std::make_unique<RecordingEventAnalytics>();
}

RecordingEventAnalytics* EventAnalytics::Recording() {
    // Null when another kind of backend is in use.
    return dynamic_cast<RecordingEventAnalytics*>(&Backend());
}

}  // namespace Engine
