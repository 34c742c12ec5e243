/*
 * Each enable zeroes the per-life counters and overwrites the recorded position and parent;
 * enables alone accumulates across lives.
 */
#include "support/PoolProbe.h"

#include "engine/core/Transform.h"

namespace GameTests {

ENGINE_REGISTER(PoolProbe, t) {}

void PoolProbe::OnEnable() {
    hits = 0;
    updatesThisLife = 0;
    ++enables;
    positionAtEnable = GetTransform().GetPosition();
    parentAtEnable = GetTransform().GetParent();
}

}  // namespace GameTests
