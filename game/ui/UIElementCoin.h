#pragma once

#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"

namespace Tarnwick::UI {

// The coin mark beside money: a gold disc with a darker rim, an inner ring and a small highlight,
// filling the largest circle of its rectangle. The graphic's colour is the gold; the rim and ring
// are that colour darkened, the highlight lightened. Not a raycast target unless set.
class UIElementCoin : public Engine::Graphic {
    ENGINE_OBJECT(UIElementCoin, Engine::Graphic)
public:
    UIElementCoin() = default;
    void PopulateMesh(Engine::UIMeshBuilder& mesh, const Engine::Rect& rect) override;
};

}  // namespace Tarnwick::UI
