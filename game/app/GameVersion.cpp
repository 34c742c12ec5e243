/*
 * Supplies the version as a string literal, which callers must not free.
 */
#include "game/app/GameVersion.h"

namespace Tarnwick::AppCore {

const char* GameVersion::Text() {
    return "0.1";
}

}  // namespace Tarnwick::AppCore
