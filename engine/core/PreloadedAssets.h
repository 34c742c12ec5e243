#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

// Loads the listed assets with the scene that holds it, so that code running right after the first
// scene has loaded finds them among the loaded objects (Object::FindObjectsOfTypeAll). It does
// nothing else; the assets stay loaded for the rest of the run as every asset does.
class PreloadedAssets : public Component {
    ENGINE_OBJECT(PreloadedAssets, Component)
public:
    PreloadedAssets() = default;
    const std::vector<Ref<Object>>& Assets() const { return _assets; }

private:
    std::vector<Ref<Object>> _assets;
};

}  // namespace Engine
