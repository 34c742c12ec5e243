/*
 * Keeps the enabled lights in a list, in the order they were enabled, and offers the first as the
 * main one.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"

namespace Engine {

ENGINE_REGISTER(Light, t) {
    t.Field("color", &Light::_color);
    t.Field("intensity", &Light::_intensity);
}

namespace {
std::vector<Light*>& Active() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

Light* Light::Main() {
    return Active().empty() ? nullptr : Active().front();
}
void Light::OnEnable() {
    // A light switched off and on again goes to the back, behind those that stayed on.
    Active().push_back(this);
}
void Light::OnDisable() {
    std::erase(Active(), this);
}
Vector3 Light::Direction() const {
    return GetTransform().Forward();
}

}  // namespace Engine
