/*
 * Adds up the straight distances between neighbouring corners; fewer than two corners give 0.
 */
#include "engine/navigation/NavMeshPath.h"

#include <glm/geometric.hpp>

namespace Engine {

float NavMeshPath::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

}  // namespace Engine
