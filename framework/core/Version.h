#pragma once

namespace Ambrel {

// The framework's version, reported in the start-up log.
struct Version {
    static const char* Text();
};

}  // namespace Ambrel
