/*
 * Serializes each event to a JSON line when it is reported, so time and frame are those of the
 * report and not of the send. Lines wait in the buffer until Send() appends them all to the file.
 */
#include "engine/platform/JsonLinesEventAnalytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"

namespace Engine {

namespace {
nlohmann::ordered_json ToJson(const AnalyticsValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    return std::get<bool>(v);
}
}  // namespace

JsonLinesEventAnalytics::JsonLinesEventAnalytics(std::filesystem::path file) : _file(std::move(file)) {}

JsonLinesEventAnalytics::~JsonLinesEventAnalytics() {
    // Last chance to write: lines that fail here are lost with the buffer.
    Send();
}

void JsonLinesEventAnalytics::Report(const std::string& eventName, const AnalyticsParameters& parameters) {
    nlohmann::ordered_json line;
    line["event"] = eventName;
    // Starts as an object so that an event without parameters gives {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
        params[key] = ToJson(value);
    line["params"] = std::move(params);
    line["time"] = Time::TimeSinceStart();
    line["frame"] = Time::FrameCount();
    line["unix_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    // Invalid UTF-8 in a name or text is replaced rather than failing the whole line.
    _buffer.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    // Drops from the front: at 1001 lines the oldest one goes and 1000 stay.
    if (_buffer.size() > MAX_BUFFERED) _buffer.erase(_buffer.begin(), _buffer.end() - MAX_BUFFERED);
}

void JsonLinesEventAnalytics::Send() {
    // Cleared only after a successful append, so a failed batch is tried again.
    if (_file.Append(_buffer)) _buffer.clear();
}

}  // namespace Engine
