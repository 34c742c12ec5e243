#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace Engine {

using Json = nlohmann::ordered_json;

// A read-only view of one authored JSON value, cheap to copy. Keeps object members in authored
// order. A view of a missing member is "absent" (IsAbsent), distinct from an explicit null.
class JsonView {
public:
    JsonView() = default;
    explicit JsonView(const Json* value) : _value(value) {}

    bool IsAbsent() const { return _value == nullptr; }
    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    bool AsBool() const;
    int64_t AsInt() const;
    double AsDouble() const;
    const std::string& AsString() const;

    size_t Size() const;  // elements of an array, members of an object, else 0
    JsonView operator[](size_t index) const;
    JsonView Find(std::string_view key) const;  // absent when missing or not an object
    bool Has(std::string_view key) const { return !Find(key).IsAbsent(); }
    // Visits members in authored order; `f(const std::string& key, JsonView value)`.
    void ForEachMember(const std::function<void(const std::string& key, JsonView value)>& f) const;

    // A short description of the value's kind for messages ("a string", "an array", …).
    const char* KindName() const;
    std::string Dump() const;
    const Json* Raw() const { return _value; }

private:
    const Json* _value = nullptr;
};

}  // namespace Engine
