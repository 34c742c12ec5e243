#pragma once

#include <filesystem>

#include "engine/platform/IProgressionAnalyticsBackend.h"
#include "engine/platform/JsonLinesFile.h"

namespace Engine {

// Appends each progression event to a file at once, one JSON object a line:
//   {"status":"Complete","progression":"level_1","time":42.9,"frame":2574,"unix_ms":...}
// A failed write logs one error per failure streak and the event is lost (progression events are
// not batched).
class JsonLinesProgressionAnalytics final : public IProgressionAnalyticsBackend {
public:
    explicit JsonLinesProgressionAnalytics(std::filesystem::path file) : _file(std::move(file)) {}
    void Initialize() override {}
    void Report(ProgressionStatus status, const std::string& progression) override;
    const std::filesystem::path& File() const { return _file.Path(); }

private:
    JsonLinesFile _file;
};

}  // namespace Engine
