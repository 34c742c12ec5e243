#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

// Fades and gates a subtree of UI. Alphas of nested groups multiply; interactable and
// blocksRaycasts are and-ed down the tree. A group with ignoreParentGroups starts afresh.
// A disabled group has no effect.
class CanvasGroup : public Behaviour {
    ENGINE_OBJECT(CanvasGroup, Behaviour)
public:
    float GetAlpha() const { return _alpha; }
    void SetAlpha(float a) { _alpha = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool GetBlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }
    bool GetIgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { _ignoreParentGroups = v; }

    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined effect of the enabled groups on `object` and its ancestors.
    static Effect Combined(const GameObject& object);
    // Folds this group into what its ancestors give.
    Effect Apply(const Effect& parent) const;

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine
