/*
 * Counts stored records by scanning them all with a plain, case-sensitive substring search; an
 * empty fragment matches every text, so Count(level) alone counts that level.
 */
#include "engine/core/MemoryLogSink.h"

namespace Engine {

int MemoryLogSink::Count(std::string_view fragment) const {
    int n = 0;
    for (auto& r : _records)
        if (r.text.find(fragment) != std::string::npos) ++n;
    return n;
}

int MemoryLogSink::Count(LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (auto& r : _records)
        if (r.level == level && r.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace Engine
