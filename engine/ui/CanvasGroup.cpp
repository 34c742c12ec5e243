/*
 * Computes how nested groups fade and gate a UI object, either one step at a time with Apply or
 * over the whole ancestor chain with Combined.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

ENGINE_REGISTER(CanvasGroup, t) {
    t.Field("alpha", &CanvasGroup::_alpha);
    t.Field("interactable", &CanvasGroup::_interactable);
    t.Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

CanvasGroup::Effect CanvasGroup::Apply(const Effect& parent) const {
    // Ignoring parents means folding into the neutral effect: alpha 0.5 under a parent at 0.5
    // gives 0.25, but 0.5 when ignoring.
    Effect base = _ignoreParentGroups ? Effect{} : parent;
    return {base.alpha * _alpha, base.interactable && _interactable, base.blocksRaycasts && _blocksRaycasts};
}

CanvasGroup::Effect CanvasGroup::Combined(const GameObject& object) {
    // Collect the chain bottom-up, stop at a group that ignores its parents, then fold top-down.
    std::vector<const CanvasGroup*> chain;
    bool stop = false;
    for (const GameObject* g = &object; g && !stop; g = g->GetParent()) {
        for (auto& c : g->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->IsActiveAndEnabled()) continue;
            chain.push_back(group);
            // Ends the climb after this object, whose remaining components are still looked at.
            if (group->_ignoreParentGroups) stop = true;
        }
    }
    Effect e;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        e = (*it)->Apply(e);
    return e;
}

}  // namespace Engine
