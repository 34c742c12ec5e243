/*
 * Passes an address to SDL and turns its zero-on-success result into a bool, logging failures.
 */
#include "engine/platform/SdlUrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace Engine {

bool SdlUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Error("UrlOpener: couldn't open " + url + ": " + SDL_GetError());
    return false;
}

}  // namespace Engine
