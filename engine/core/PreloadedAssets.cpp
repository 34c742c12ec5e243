/*
 * Registers the asset list as a field scene data can fill.
 */
#include "engine/core/PreloadedAssets.h"

namespace Engine {

ENGINE_REGISTER(PreloadedAssets, t) {
    t.Field("assets", &PreloadedAssets::_assets);
}

}  // namespace Engine
