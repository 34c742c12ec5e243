#pragma once

namespace Engine {

// The payload of streams that carry no value (a click, a timer's tick).
struct Unit {
    bool operator==(const Unit&) const = default;
};

}  // namespace Engine
