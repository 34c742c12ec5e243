#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Select,
    Deselect,
    Count
};

// Per-event callbacks on an object: receives every pointer event the event system sends to its
// object and passes it to the callbacks added for that type (in the order added). Note that,
// like any drag handler, it takes drags for its object. For Select/Deselect the data may be
// null. Adding or removing during a call is safe.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
    ENGINE_OBJECT(EventTrigger, Behaviour)
public:
    using Callback = std::function<void(PointerEventData*)>;
    using ListenerId = int;

    ListenerId AddListener(EventTriggerType type, Callback callback);
    bool RemoveListener(ListenerId id);
    void RemoveListeners(EventTriggerType type);
    size_t ListenerCount(EventTriggerType type) const;

    void OnPointerEnter(PointerEventData& d) override { Fire(EventTriggerType::PointerEnter, &d); }
    void OnPointerExit(PointerEventData& d) override { Fire(EventTriggerType::PointerExit, &d); }
    void OnPointerDown(PointerEventData& d) override { Fire(EventTriggerType::PointerDown, &d); }
    void OnPointerUp(PointerEventData& d) override { Fire(EventTriggerType::PointerUp, &d); }
    void OnPointerClick(PointerEventData& d) override { Fire(EventTriggerType::PointerClick, &d); }
    void OnInitializePotentialDrag(PointerEventData& d) override {
        Fire(EventTriggerType::InitializePotentialDrag, &d);
    }
    void OnBeginDrag(PointerEventData& d) override { Fire(EventTriggerType::BeginDrag, &d); }
    void OnDrag(PointerEventData& d) override { Fire(EventTriggerType::Drag, &d); }
    void OnEndDrag(PointerEventData& d) override { Fire(EventTriggerType::EndDrag, &d); }
    void OnSelect(PointerEventData* d) override { Fire(EventTriggerType::Select, d); }
    void OnDeselect(PointerEventData* d) override { Fire(EventTriggerType::Deselect, d); }

private:
    void Fire(EventTriggerType type, PointerEventData* data);
    // Ids are unique across types: the type is kept in the low bits.
    CallbackList<PointerEventData*> _lists[size_t(EventTriggerType::Count)];
};

}  // namespace Engine
