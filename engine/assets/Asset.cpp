/*
 * Registers the asset base type as abstract, so LoadConfigFile refuses it.
 */
#include "engine/assets/Asset.h"

namespace Engine {

ENGINE_REGISTER(Asset, t) {
    t.Abstract();
}

}  // namespace Engine
