/*
 * Reads one borrowed JSON value leniently: a reader asked for the wrong kind falls back to false,
 * 0 or empty text. Lookups return further views, and a failed one returns an absent view, so calls
 * can be chained through missing members without a check at each step. Views point into the
 * document, which must outlive them and stay unchanged while they are in use.
 */
#include "engine/assets/JsonView.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace Engine {

namespace {
// AsString returns a reference, so its fallback has to outlive the call.
const std::string EMPTY;
}

bool JsonView::IsNull() const {
    return _value && _value->is_null();
}
bool JsonView::IsBool() const {
    return _value && _value->is_boolean();
}
bool JsonView::IsNumber() const {
    return _value && _value->is_number();
}
// Unsigned values count as integers even above the int64 range. A float counts when it has no
// fraction: 60.0 passes, 60.5 does not.
bool JsonView::IsInteger() const {
    if (!_value) return false;
    if (_value->is_number_integer()) return true;
    if (_value->is_number_float()) {
        // Whole numbers that an int64 holds (converting anything larger would be undefined).
        double d = _value->get<double>();
        return std::fabs(d) < 9.2e18 && d == std::trunc(d);
    }
    return false;
}
bool JsonView::IsString() const {
    return _value && _value->is_string();
}
bool JsonView::IsArray() const {
    return _value && _value->is_array();
}
bool JsonView::IsObject() const {
    return _value && _value->is_object();
}

bool JsonView::AsBool() const {
    return IsBool() && _value->get<bool>();
}
int64_t JsonView::AsInt() const {
    if (!_value || !_value->is_number()) return 0;
    // Saturated at the int64 range, so callers' range checks see a number beyond theirs.
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    if (_value->is_number_float()) {
        double d = _value->get<double>();
        // The negated test also catches NaN, which fails the comparison and ends as MAX, while
        // -1e19 gives the int64 minimum.
        if (!(std::fabs(d) < 9.2e18)) return d < 0 ? std::numeric_limits<int64_t>::min() : MAX;
        return int64_t(d);
    }
    if (_value->is_number_unsigned()) {
        uint64_t u = _value->get<uint64_t>();
        return u > uint64_t(MAX) ? MAX : int64_t(u);
    }
    return _value->get<int64_t>();
}
double JsonView::AsDouble() const {
    return IsNumber() ? _value->get<double>() : 0.0;
}
const std::string& JsonView::AsString() const {
    return IsString() ? _value->get_ref<const std::string&>() : EMPTY;
}

size_t JsonView::Size() const {
    return _value && (_value->is_array() || _value->is_object()) ? _value->size() : 0;
}

JsonView JsonView::operator[](size_t index) const {
    // The bounds check comes first because the library's const operator[] does not check the index
    // itself.
    if (!IsArray() || index >= _value->size()) return JsonView();
    return JsonView(&(*_value)[index]);
}

JsonView JsonView::Find(std::string_view key) const {
    if (!IsObject()) return JsonView();
    auto it = _value->find(key);
    return it == _value->end() ? JsonView() : JsonView(&*it);
}

// The visitor returns nothing, so it cannot end the walk; a caller that is done early has to
// ignore the remaining members itself.
void JsonView::ForEachMember(const std::function<void(const std::string& key, JsonView value)>& f) const {
    if (!IsObject()) return;
    for (auto it = _value->begin(); it != _value->end(); ++it)
        f(it.key(), JsonView(&*it));
}

const char* JsonView::KindName() const {
    if (!_value) return "nothing";
    switch (_value->type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

// An absent view gives empty text, an explicit null gives "null".
std::string JsonView::Dump() const {
    return _value ? _value->dump() : std::string();
}

}  // namespace Engine
