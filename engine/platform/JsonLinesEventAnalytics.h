#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/IEventAnalyticsBackend.h"
#include "engine/platform/JsonLinesFile.h"

namespace Engine {

// Appends events to a file, one JSON object a line, when they are sent:
//   {"event":"level_start","params":{"level_number":1,...},"time":12.5,"frame":750,"unix_ms":...}
// "params" keeps the reported order; "time" is game time at the report. The folder is made on the
// first send. A write that fails logs one error (per failure streak) and keeps the batch for the
// next send, up to 1000 events, beyond which the oldest are dropped. Destroying the backend (at
// application shutdown) sends what is still buffered.
class JsonLinesEventAnalytics final : public IEventAnalyticsBackend {
public:
    explicit JsonLinesEventAnalytics(std::filesystem::path file);
    ~JsonLinesEventAnalytics() override;

    void Report(const std::string& eventName, const AnalyticsParameters& parameters) override;
    void Send() override;

    const std::filesystem::path& File() const { return _file.Path(); }
    size_t BufferedCount() const { return _buffer.size(); }

    static constexpr size_t MAX_BUFFERED = 1000;

private:
    JsonLinesFile _file;
    std::vector<std::string> _buffer;  // serialized lines
};

}  // namespace Engine
