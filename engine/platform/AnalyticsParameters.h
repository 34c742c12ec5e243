#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

// One parameter value of an analytics event: text, 32-bit integer or boolean.
using AnalyticsValue = std::variant<std::string, int32_t, bool>;

// An event's parameters in the order they were added (keys are not merged: the order is the contract).
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// Text form of a value for log lines: the text itself, the decimal integer, "True"/"False".
std::string AnalyticsValueText(const AnalyticsValue& value);

}  // namespace Engine
