#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/IEventAnalyticsBackend.h"

namespace Engine {

class RecordingEventAnalytics;

// The first analytics SDK: named events with ordered text/integer/boolean parameters, kept in a
// buffer until SendBuffer(). Its backend is chosen when the running application first reports:
// headless → RecordingEventAnalytics, windowed → JsonLinesEventAnalytics writing
// "<data folder>/analytics/events.jsonl" (recording when no data folder is set). Events with an
// empty name are refused with an error. Events still buffered when the application shuts down
// are sent then.
class EventAnalytics {
public:
    // The SDK's name, for log lines ("[Events]: level_start").
    static const std::string& Name();
    static void ReportEvent(std::string_view eventName, const AnalyticsParameters& parameters);
    static void SendBuffer();

    static IEventAnalyticsBackend& Backend();
    static void SetBackend(std::unique_ptr<IEventAnalyticsBackend> backend);
    static RecordingEventAnalytics* Recording();
};

}  // namespace Engine
