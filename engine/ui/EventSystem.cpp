/*
 * Turns touches and mouse hover into handler calls on UI objects, with one PointerEventData per
 * finger id held in a single static state. Process drives a frame: it collects the layout, finds
 * the object under each pointer, runs the press, release, hover and drag steps on it, and then
 * ends the pointers that vanished. Handlers are found by interface on the object or its ancestors.
 * They can change the state while it is in use, so objects are held as Refs and several are read
 * again after a call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine {

namespace {

struct EventState {
    bool enabled = true;
    std::map<int, std::unique_ptr<PointerEventData>> pointers;  // stable addresses for handlers
    Ref<GameObject> selected;
    // True while select and deselect handlers run; SetSelected refuses nested calls meanwhile.
    bool selecting = false;
    // 0 means no fixed value is set and the dpi-based one applies.
    float dragThreshold = 0.0f;
    std::vector<UIElement> snapshot;
    // Frame the snapshot was collected in; -1 forces a new Collect at the next query.
    int snapshotFrame = -1;
};
EventState& S() {
    static EventState state;
    return state;
}

// Calls `f` on every active and enabled component of `go` implementing I.
template <class I, class F>
bool Execute(GameObject* go, F&& f) {
    if (!go || go->IsDestroyed()) return false;
    // Targets are gathered before the first call because a handler may add, remove or disable
    // components. Each one is checked again just before its turn.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->Components())
        if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    bool any = false;
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        f(*dynamic_cast<I*>(c));
        any = true;
    }
    return any;
}

// The object itself or its nearest ancestor with a live I handler.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
    // A disabled handler doesn't stop the search; it goes on to the parent.
    for (GameObject* g = go; g; g = g->GetParent())
        for (auto& c : g->Components())
            if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return g;
    return nullptr;
}

// Only the nearest handler object gets the event, which doesn't travel further up. That object is
// returned so the caller can remember it.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
    GameObject* handler = GetEventHandler<I>(go);
    if (handler) Execute<I>(handler, f);
    return handler;
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* g) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.Get() == g; });
}

// Keeps d.hovered as the target followed by its ancestors up to the root. Moving from C to D, both
// children of B under A, gives the chain D, B, A with B as the common object: C gets exit, D gets
// enter, and A and B get nothing.
void HandleEnterExit(PointerEventData& d, GameObject* target) {
    if (!target) {
        // The hover state is cleared before the calls, so exit handlers already see the pointer
        // over nothing.
        auto old = std::move(d.hovered);
        d.hovered.clear();
        d.pointerEnter = nullptr;
        for (auto& ref : old)
            Execute<IPointerExitHandler>(ref.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        return;
    }
    if (d.pointerEnter.Get() == target) return;
    std::vector<GameObject*> chain;
    for (GameObject* g = target; g; g = g->GetParent())
        chain.push_back(g);
    GameObject* common = nullptr;
    // The chain runs upward from the target, so the first match is the nearest shared ancestor.
    // Without a match common stays null, and the whole old list exits and the whole new chain
    // enters.
    for (GameObject* g : chain)
        if (Contains(d.hovered, g)) {
            common = g;
            break;
        }
    auto old = std::move(d.hovered);
    d.hovered.clear();
    for (GameObject* g : chain)
        d.hovered.emplace_back(g);
    d.pointerEnter = target;
    for (auto& ref : old) {
        GameObject* g = ref.Get();
        if (!g) continue;
        // Both lists run from child to root, so from here on the objects are still hovered.
        if (g == common) break;
        Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    }
    for (GameObject* g : chain) {
        if (g == common) break;
        Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
}

// The target is null when the press misses the UI. The press and drag objects then stay empty, but
// hovering ends and the selection is still dropped.
void ProcessPress(PointerEventData& d, GameObject* target) {
    d.pressed = true;
    d.eligibleForClick = true;
    d.dragging = false;
    d.delta = {0, 0};
    d.pressPosition = d.position;
    d.pressTime = float(Time::UnscaledTime());
    d.rawPointerPress = target;
    HandleEnterExit(d, target);
    // Pressing elsewhere drops the selection.
    GameObject* selectHandler = GetEventHandler<ISelectHandler>(target);
    // This only clears. Pressing the selected object, or a child whose nearest select handler it
    // is, keeps the selection.
    if (selectHandler != S().selected.Get()) EventSystem::SetSelected(nullptr, &d);
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not pointer down must still be recorded here, or
    // ProcessRelease would never click it.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(target);
    d.pointerPress = pressed;
    // This can be an ancestor of the pressed object, such as a draggable panel around a button;
    // ProcessDrag settles which of them keeps the pointer.
    d.pointerDrag = GetEventHandler<IDragHandler>(target);
    if (GameObject* drag = d.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.Get();
    if (!drag || !d.pressed) return;
    if (!d.dragging) {
        float threshold = EventSystem::GetDragThreshold();
        Vector2 moved = d.position - d.pressPosition;
        // Squared lengths are compared, which needs no square root. With a threshold of 10, a move
        // of (6, 8) gives 100 against 100 and starts the drag.
        if (glm::dot(moved, moved) < threshold * threshold) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // A drag taken by another object ends the press: up, and no click.
    if (GameObject* press = d.pointerPress.Get(); press != d.pointerDrag.Get()) {
        // pointerPress is cleared below, so later frames of the same drag find null here and send
        // no second up.
        if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // A pointer held still stays in its drag but sends no drag event. The drag object is read
    // again because the handlers above may have changed it.
    if (d.delta != Vector2(0, 0))
        if (GameObject* g = d.pointerDrag.Get())
            Execute<IDragHandler>(g, [&](IDragHandler& h) { h.OnDrag(d); });
}

void ProcessRelease(PointerEventData& d, GameObject* target, bool canceled) {
    GameObject* press = d.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Compares click handlers rather than the raw targets, so pressing a button's label and
    // releasing on its background still counts as a click.
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(target);
    // Read again because the up handler may have changed or destroyed the pressed object.
    press = d.pointerPress.Get();
    // A drag by the pressed object itself leaves eligibleForClick set, so it can get both a click
    // and an end drag.
    if (!canceled && press && press == clickHandler && d.eligibleForClick) {
        ++d.clickCount;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Only the press and drag state is reset; callers follow with HandleEnterExit(d, nullptr) to
    // end the hover.
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.pressed = false;
}

// Lets queries made before Process see this frame's layout, collecting at most once for all of
// them; Process then collects again.
const std::vector<UIElement>& Snapshot() {
    EventState& s = S();
    if (s.snapshotFrame != Time::FrameCount()) {
        CanvasSystem::Collect(s.snapshot);
        s.snapshotFrame = Time::FrameCount();
    }
    return s.snapshot;
}

GameObject* TargetAt(Vector2 position) {
    const UIElement* hit = CanvasSystem::Raycast(Snapshot(), position);
    return hit ? &hit->graphic->GetGameObject() : nullptr;
}

// Creates the state when a finger or the mouse is first seen. It lasts until the release or the
// stale pass in Process erases it.
PointerEventData& PointerFor(int id) {
    auto& slot = S().pointers[id];
    if (!slot) {
        slot = std::make_unique<PointerEventData>();
        slot->pointerId = id;
    }
    return *slot;
}

}  // namespace

bool EventSystem::IsEnabled() {
    return S().enabled;
}
// Switching off takes hold in the next Process, which ends the open pointers: pressed ones as
// canceled, hovered ones with an exit.
void EventSystem::SetEnabled(bool enabled) {
    S().enabled = enabled;
}

float EventSystem::GetDragThreshold() {
    if (S().dragThreshold > 0) return S().dragThreshold;
    // 320 dpi gives 20 pixels; 60 dpi would give 3.75 and is raised to 5.
    return std::max(5.0f, 10.0f * Screen::Dpi() / 160.0f);
}
void EventSystem::SetDragThreshold(float pixels) {
    S().dragThreshold = pixels > 0 ? pixels : 0.0f;
}

GameObject* EventSystem::GetCurrentSelected() {
    return S().selected.Get();
}

void EventSystem::SetSelected(GameObject* object, PointerEventData* data) {
    EventState& s = S();
    if (s.selecting) {
        Log::Error("Can't change the UI selection while it is being changed");
        return;
    }
    GameObject* old = s.selected.Get();
    if (old == object) return;
    s.selecting = true;
    // Set before the calls, so GetCurrentSelected returns the new object in the deselect handlers
    // too.
    s.selected = object;
    // Either object may be null, which Execute skips.
    Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
    s.selecting = false;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) {
    auto it = S().pointers.find(pointerId);
    return it == S().pointers.end() ? nullptr : it->second.get();
}

bool EventSystem::IsPointerOverUI(int fingerId) {
    Vector2 position;
    if (const Touch* t = Input::FindTouch(fingerId))
        position = t->position;
    else if (fingerId == 0 && Input::MousePresent())
        position = Input::MousePosition();
    else
        return false;
    return TargetAt(position) != nullptr;
}

bool EventSystem::IsPointerOverUI() {
    for (const Touch& t : Input::Touches())
        if (TargetAt(t.position)) return true;
    return Input::MousePresent() && TargetAt(Input::MousePosition());
}

// Drops everything silently: no up, exit or deselect handler is called.
void EventSystem::ResetState() {
    EventState& s = S();
    s.pointers.clear();
    s.selected = nullptr;
    s.selecting = false;
    s.snapshot.clear();
    s.snapshotFrame = -1;
    s.enabled = true;
    s.dragThreshold = 0.0f;
}

void EventSystem::Process() {
    EventState& s = S();
    // A fresh layout for this frame's events.
    CanvasSystem::Collect(s.snapshot);
    s.snapshotFrame = Time::FrameCount();

    // Ids whose pointers live on after this frame; the rest are treated as stale below.
    std::vector<int> seen;
    if (s.enabled) {
        for (const Touch& t : Input::Touches()) {
            PointerEventData& d = PointerFor(t.fingerId);
            seen.push_back(t.fingerId);
            d.position = t.position;
            // A new touch has no earlier position to have moved from.
            d.delta = t.phase == TouchPhase::Began ? Vector2(0, 0) : t.deltaPosition;
            GameObject* target = TargetAt(t.position);
            d.pointerCurrentRaycast = target;
            if (t.phase == TouchPhase::Began) ProcessPress(d, target);
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                ProcessRelease(d, target, t.phase == TouchPhase::Canceled);
                // Exit comes after up, click and end drag. The erase must come last because d
                // refers to the erased entry.
                HandleEnterExit(d, nullptr);
                s.pointers.erase(t.fingerId);
                seen.pop_back();
                continue;
            }
            HandleEnterExit(d, target);
            ProcessDrag(d);
        }
        // The mouse hovers as finger 0 while no button is down.
        if (Input::MousePresent() && !Input::FindTouch(0)) {
            PointerEventData& d = PointerFor(0);
            Vector2 position = Input::MousePosition();
            d.delta = position - d.position;
            d.position = position;
            GameObject* target = TargetAt(position);
            d.pointerCurrentRaycast = target;
            HandleEnterExit(d, target);
            seen.push_back(0);
        }
    }
    // Pointers gone without an end (input reset, event system switched off).
    std::vector<int> stale;
    // Ids are copied first because erasing, or a handler, may change the map during the walk.
    for (auto& [id, d] : s.pointers)
        if (std::find(seen.begin(), seen.end(), id) == seen.end()) stale.push_back(id);
    for (int id : stale) {
        auto it = s.pointers.find(id);
        if (it == s.pointers.end()) continue;
        PointerEventData& d = *it->second;
        // A canceled release sends up and end drag but never a click.
        if (d.pressed) ProcessRelease(d, nullptr, true);
        HandleEnterExit(d, nullptr);
        s.pointers.erase(id);
    }
    // Runs after the last pointer, also when events are switched off.
    Selectable::RefreshAll();
}

}  // namespace Engine
