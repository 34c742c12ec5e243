#pragma once

#include <memory>
#include <string_view>

#include "engine/platform/IProgressionAnalyticsBackend.h"

namespace Engine {

class RecordingProgressionAnalytics;

// The second analytics SDK: level progression events (start, complete, fail) with one name
// ("level_3"). Its backend is chosen when the running application first uses it: headless →
// RecordingProgressionAnalytics, windowed → JsonLinesProgressionAnalytics writing
// "<data folder>/analytics/progression.jsonl" (recording when no data folder is set).
// Events reported before Initialize() are held and delivered by it, in order; a second
// Initialize() does nothing. An empty progression name is refused with an error.
class ProgressionAnalytics {
public:
    static void Initialize();
    static bool IsInitialized();
    static void Report(ProgressionStatus status, std::string_view progression);

    static IProgressionAnalyticsBackend& Backend();
    static void SetBackend(std::unique_ptr<IProgressionAnalyticsBackend> backend);
    static RecordingProgressionAnalytics* Recording();
};

}  // namespace Engine
