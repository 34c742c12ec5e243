/*
 * Turns each message into a LogRecord stamped with frame and time and passes it to the registered
 * sinks. Info, Warning and Error all go through Write, which shares one LogState with the sink and
 * switch functions. Nothing here locks, so calls must not overlap between threads.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

#include "engine/core/LogSink.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
struct LogState {
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool enabled = true;
};
// Built on first use, so static initialisers elsewhere can already log or add sinks.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    return "?";
}

void Log::Info(std::string_view text, const Object* context) {
    Write(LogLevel::Info, text, context);
}
void Log::Warning(std::string_view text, const Object* context) {
    Write(LogLevel::Warning, text, context);
}
void Log::Error(std::string_view text, const Object* context) {
    Write(LogLevel::Error, text, context);
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    LogState& s = State();
    // Tested first, so no strings are copied when nobody would receive them.
    if (!s.enabled || s.sinks.empty()) return;
    LogRecord record;
    record.level = level;
    record.text = std::string(text);
    if (context && !context->IsDestroyed()) {
        record.context = Ref<Object>(const_cast<Object*>(context));
        record.contextName = context->GetName();
    }
    record.frame = Time::FrameCount();
    record.realTime = Time::RealtimeSinceStartup();
    // A sink may add or remove sinks while writing; walk a copy.
    auto sinks = s.sinks;
    // The copy also keeps alive a sink that removes itself while writing. A sink added meanwhile
    // gets its first record next time.
    for (auto& sink : sinks)
        sink->Write(record);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& sinks = State().sinks;
    // Drops every registration of this sink, even if it was added twice.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::ClearSinks() {
    State().sinks.clear();
}
void Log::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Log::IsEnabled() {
    return State().enabled;
}

}  // namespace Engine
