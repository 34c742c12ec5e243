/*
 * Hands progression events to one exchangeable backend and holds back those that arrive too early.
 * The methods share the state returned by State(), which creates a backend on first use. Report
 * queues events until Initialize starts the backend and flushes the queue; after that it passes
 * them straight on. SetBackend can swap the backend at either stage.
 */
#include "engine/platform/ProgressionAnalytics.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ApplicationLocal.h"
#include "engine/platform/JsonLinesProgressionAnalytics.h"
#include "engine/platform/RecordingProgressionAnalytics.h"

namespace Engine {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumerators, which then reads as "Start".
    return "Start";
}

namespace {
struct ProgressionState {
    std::unique_ptr<IProgressionAnalyticsBackend> backend;
    bool initialized = false;
    std::vector<std::pair<ProgressionStatus, std::string>> early;
};

ProgressionState& State() {
    static ApplicationLocal<ProgressionState> local;
    ProgressionState& s = local.Get();
    // The choice is made while no backend is held, so a later change of data path doesn't move
    // events elsewhere.
    if (!s.backend) {
        Application* app = Application::Current();
        if (!app || app->IsHeadless() || app->DataPath().empty())
            s.backend = std::make_unique<RecordingProgressionAnalytics>();
        else
            s.backend = std::make_unique<JsonLinesProgressionAnalytics>(app->DataPath() / "analytics" /
                                                                        "progression.jsonl");
    }
    return s;
}
}  // namespace

void ProgressionAnalytics::Initialize() {
    ProgressionState& s = State();
    if (s.initialized) return;
    // Set before the backend is called, so a nested Initialize returns at once.
    s.initialized = true;
    s.backend->Initialize();
    auto early = std::move(s.early);
    for (auto& [status, name] : early)
        s.backend->Report(status, name);
}

bool ProgressionAnalytics::IsInitialized() {
    return State().initialized;
}

void ProgressionAnalytics::Report(ProgressionStatus status, std::string_view progression) {
    if (progression.empty()) {
        Log::Error("ProgressionAnalytics: a progression event needs a name");
        return;
    }
    ProgressionState& s = State();
    if (!s.initialized) {
        // Copied, because the view's characters may be gone by the time Initialize delivers the
        // event.
        s.early.emplace_back(status, std::string(progression));
        return;
    }
    s.backend->Report(status, std::string(progression));
}

IProgressionAnalyticsBackend& ProgressionAnalytics::Backend() {
    return *State().backend;
}

void ProgressionAnalytics::SetBackend(std::unique_ptr<IProgressionAnalyticsBackend> backend) {
    ProgressionState& s = State();
    s.backend = backend ? std::move(backend) : std::make_unique<RecordingProgressionAnalytics>();
    // Initialize won't run a second time, so a late replacement is started here. Events already
    // delivered aren't replayed to it.
    if (s.initialized) s.backend->Initialize();
}

RecordingProgressionAnalytics* ProgressionAnalytics::Recording() {
    // Null when another kind of backend is in use.
    return dynamic_cast<RecordingProgressionAnalytics*>(&Backend());
}

}  // namespace Engine
