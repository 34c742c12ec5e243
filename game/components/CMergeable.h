#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ecs/EntityComponent.h"
#include "game/components/Draggable.h"

namespace Tarnwick::Components {

// A hero that can be picked up on the merge board. DragCollider is what touch rays hit and what
// the drop search finds (it lies on the drop-search layer, on a child of the entity's object, so
// the entity is found on the collider's parent); MainDraggable sits beside it. MergeCastOrigin is
// where the drop search starts; SelectionCircleSR is the circle under the hero shown while it is
// carried or targeted. CurDragOffset (run time) is the offset from the finger's ground point to the
// hero's root, y always 0.
//
// Enabling the component enables DragCollider, disabling it disables the collider, so a hero is
// touchable exactly while it is mergeable. The selection circle's fade routine lives in
// SelectionAnimDisposable (cleared before a new fade starts).
class CMergeable : public Ambrel::Core::ECS::EntityComponent<CMergeable> {
    ENGINE_OBJECT(CMergeable, Ambrel::Core::ECS::EntityComponent<CMergeable>)
public:
    Engine::Ref<Engine::Transform> MergeCastOrigin;
    Engine::Ref<Engine::Collider> DragCollider;
    Engine::Ref<Draggable> MainDraggable;
    Engine::Ref<Engine::SpriteRenderer> SelectionCircleSR;
    Engine::Vector3 CurDragOffset{0.0f, 0.0f, 0.0f};

    Engine::CompositeDisposable& SelectionAnimDisposable() { return _selectionAnimDisposable; }

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    Engine::CompositeDisposable _selectionAnimDisposable;
};

}  // namespace Tarnwick::Components
