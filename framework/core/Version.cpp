/*
 * Supplies the framework's version text as a string literal, which callers must not free.
 */
#include "framework/core/Version.h"

namespace Ambrel {

const char* Version::Text() {
    return "0.1";
}

}  // namespace Ambrel
