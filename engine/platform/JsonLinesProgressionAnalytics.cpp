/*
 * Builds one JSON line per progression event and appends it straight away, with no buffer between
 * the report and the disk.
 */
#include "engine/platform/JsonLinesProgressionAnalytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"

namespace Engine {

void JsonLinesProgressionAnalytics::Report(ProgressionStatus status, const std::string& progression) {
    nlohmann::ordered_json line;
    line["status"] = ProgressionStatusName(status);
    line["progression"] = progression;
    line["time"] = Time::TimeSinceStart();
    line["frame"] = Time::FrameCount();
    line["unix_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    // Indent -1 keeps the object on one line; invalid UTF-8 is replaced, where the default handler
    // would throw.
    _file.Append({line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)});
}

}  // namespace Engine
