/*
 * Turns an analytics value into text by testing the variant's alternatives in turn, boolean being
 * what remains.
 */
#include "engine/platform/AnalyticsParameters.h"

namespace Engine {

std::string AnalyticsValueText(const AnalyticsValue& value) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    return std::get<bool>(value) ? "True" : "False";
}

}  // namespace Engine
