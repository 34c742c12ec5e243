#pragma once

#include <string_view>
#include <vector>

#include "engine/core/LogRecord.h"
#include "engine/core/LogSink.h"

namespace Engine {

// Keeps records in memory; tests read what was logged.
class MemoryLogSink final : public LogSink {
public:
    void Write(const LogRecord& record) override { _records.push_back(record); }

    const std::vector<LogRecord>& Records() const { return _records; }
    void Clear() { _records.clear(); }
    // Records whose text contains `fragment` (at the given level, or any level).
    int Count(std::string_view fragment) const;
    int Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }

private:
    std::vector<LogRecord> _records;
};

}  // namespace Engine
