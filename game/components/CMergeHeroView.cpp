/*
 * Registers the animator and both particle systems; State and the two subjects are not registered.
 */
#include "game/components/CMergeHeroView.h"

namespace Tarnwick::Components {

ENGINE_REGISTER(CMergeHeroView, t) {
    t.Field("Anim", &CMergeHeroView::Anim)
        .Field("SpawnPS", &CMergeHeroView::SpawnPS)
        .Field("MergePS", &CMergeHeroView::MergePS);
}

}  // namespace Tarnwick::Components
