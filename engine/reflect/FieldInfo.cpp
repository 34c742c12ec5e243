/*
 * Loads a field's authored JSON, first passing its numbers through the declared range and then
 * handing the result to the field's own Read.
 */
#include "engine/reflect/FieldInfo.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonView.h"
#include "engine/assets/LoadContext.h"

namespace Engine {

namespace {
// One authored number through the range; an integer stays an integer.
bool CheckNumber(Json& number, const FieldRange& range, LoadContext& context, bool& changed) {
    double v = number.get<double>();
    double checked = v;
    if (!range.Check(checked, context)) return false;
    // An accepted number is left as it was, so large integers are not rounded through double.
    if (checked == v) return true;
    // With range 0..10000, 20000 becomes the integer 10000; with 0.01..60, 0 becomes the double
    // 0.01.
    if ((number.is_number_integer() || number.is_number_unsigned()) && checked == std::trunc(checked) &&
        std::fabs(checked) < 9.0e18)
        number = int64_t(checked);
    else
        number = checked;
    changed = true;
    return true;
}
}  // namespace

bool FieldInfo::Load(Object& owner, JsonView value, LoadContext& context) const {
    if (!_range || !(value.IsNumber() || value.IsArray() || value.IsObject()))
        return Read(owner, value, context);
    // The checked copy is small: a number or one level of numbers.
    Json copy = *value.Raw();
    bool changed = false;
    bool ok = true;
    if (copy.is_number()) {
        ok = CheckNumber(copy, *_range, context, changed);
    } else {
        // Only direct elements or member values are checked; after the first refusal the rest are
        // skipped.
        for (auto& element : copy)
            if (ok && element.is_number()) ok = CheckNumber(element, *_range, context, changed);
    }
    if (!ok) return false;
    // Read gets the copy only if a bound replaced something.
    return Read(owner, changed ? JsonView(&copy) : value, context);
}

}  // namespace Engine
