/*
 * Changes a JSON value in place. Asking for a member or an element first replaces a value of
 * another kind with an empty container.
 */
#include "engine/assets/JsonWriter.h"

#include <nlohmann/json.hpp>

namespace Engine {

void JsonWriter::SetNull() {
    *_value = nullptr;
}
void JsonWriter::SetBool(bool v) {
    *_value = v;
}
void JsonWriter::SetInt(int64_t v) {
    *_value = v;
}
void JsonWriter::SetDouble(double v) {
    *_value = v;
}
void JsonWriter::SetString(std::string_view v) {
    *_value = std::string(v);
}
void JsonWriter::MakeArray() {
    if (!_value->is_array()) *_value = Json::array();
}
void JsonWriter::MakeObject() {
    if (!_value->is_object()) *_value = Json::object();
}
JsonWriter JsonWriter::Member(std::string_view key) {
    MakeObject();
    return JsonWriter(&(*_value)[std::string(key)]);
}
JsonWriter JsonWriter::Append() {
    MakeArray();
    // Starts as null. A later append can move this element, so finish with the returned writer
    // first.
    _value->push_back(nullptr);
    return JsonWriter(&_value->back());
}

}  // namespace Engine
