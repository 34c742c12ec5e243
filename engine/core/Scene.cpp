/*
 * Defines the destructor where GameObject is complete, as destroying the roots requires.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace Engine {

Scene::~Scene() = default;

}  // namespace Engine
