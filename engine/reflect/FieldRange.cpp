/*
 * Checks a number against inclusive bounds and words the message: 75 in 0.01..60 reports "value 75
 * is outside 0.01..60; using 60".
 */
#include "engine/reflect/FieldRange.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonView.h"
#include "engine/assets/LoadContext.h"

namespace Engine {

namespace {
std::string NumberText(double v) {
    Json j = v;
    // Whole values print as integers, since the JSON dump of a double would give "60.0".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15) j = int64_t(v);
    return j.dump();
}
}  // namespace

std::string FieldRange::ToString() const {
    return NumberText(Min) + ".." + NumberText(Max);
}

bool FieldRange::Check(double& value, LoadContext& context) const {
    if (value >= Min && value <= Max) return true;
    double nearest = value < Min ? Min : Max;
    std::string text = "value " + NumberText(value) + " is outside " + ToString();
    // Refused before the assignment below, so value keeps what was authored.
    if (RefuseOutside) return context.Fail(text);
    context.Report(text + "; using " + NumberText(nearest));
    value = nearest;
    return true;
}

}  // namespace Engine
