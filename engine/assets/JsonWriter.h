#pragma once

#include <cstdint>
#include <string_view>

#include "engine/assets/JsonView.h"

namespace Engine {

// Writes into one JSON value (owned elsewhere). Object members keep insertion order.
class JsonWriter {
public:
    explicit JsonWriter(Json* value) : _value(value) {}

    void SetNull();
    void SetBool(bool v);
    void SetInt(int64_t v);
    void SetDouble(double v);
    void SetString(std::string_view v);
    JsonWriter Member(std::string_view key);  // makes this an object if needed
    JsonWriter Append();                      // makes this an array if needed
    void MakeArray();
    void MakeObject();

    Json* Raw() const { return _value; }

private:
    Json* _value;
};

}  // namespace Engine
