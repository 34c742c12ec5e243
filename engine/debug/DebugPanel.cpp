/*
 * Keeps the debug panel's option containers, drawer and visibility in one PanelState, and lists,
 * writes and presses options by container and option name. Initialize hooks WatchInput into the
 * input phase, where a key or a finger gesture toggles the panel. SetValueText parses text by the
 * option's kind and passes the result to SetValue, which checks it and calls the setter. Getters,
 * setters and actions run inside Guarded, so an exception is logged and doesn't reach the caller.
 */
#include "engine/debug/DebugPanel.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "engine/core/ApplicationLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugPanelGesture.h"
#include "engine/debug/IDebugPanelDrawer.h"
#include "engine/input/Input.h"

namespace Engine {

namespace {
struct PanelState {
    std::vector<std::shared_ptr<OptionContainer>> containers;
    std::unique_ptr<IDebugPanelDrawer> drawer;
    DebugPanelGesture gesture;
    bool initialized = false;
    bool visible = false;
    // Set once Initialize has gone through its hook set-up, so a repeated call doesn't add the
    // input hook twice.
    bool watching = false;
};

ApplicationLocal<PanelState>& Local() {
    static ApplicationLocal<PanelState> local;
    return local;
}

PanelState& State() {
    return Local().Get();
}

// The toggles: F1, or three fingers tapped together.
void WatchInput() {
    PanelState* s = Local().Find();
    if (!s || !s->initialized) return;
    bool toggle = Input::GetKeyDown(KeyCode::F1);
    double now = Time::RealtimeSinceStartup();
    for (const Touch& t : Input::Touches()) {
        if (t.phase == TouchPhase::Began) s->gesture.FingerDown(now);
        // The |= always evaluates its right side, so the gesture hears of each lifted finger even
        // if F1 has already asked for a toggle. Both in one frame still toggle only once.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            toggle |= s->gesture.FingerUp(now);
    }
    if (toggle) DebugPanel::Toggle();
}

// The case numbers follow the order of types in OptionValue: int, float, bool, then text.
// Reordering the variant means changing this function and ValueText together. Action is never
// returned, as no value stands for it.
OptionKind KindOf(const OptionValue& v) {
    switch (v.index()) {
        case 0:
            return OptionKind::Int;
        case 1:
            return OptionKind::Float;
        case 2:
            return OptionKind::Bool;
        default:
            return OptionKind::Text;
    }
}

const char* KindName(OptionKind k) {
    switch (k) {
        case OptionKind::Int:
            return "an integer";
        case OptionKind::Float:
            return "a number";
        case OptionKind::Bool:
            return "a boolean";
        case OptionKind::Text:
            return "a text";
        case OptionKind::Action:
            return "an action";
    }
    return "?";
}

// The option and its container, or nullptr with a warning.
const OptionContainer::Option* Lookup(std::string_view container, std::string_view option,
                                      std::shared_ptr<OptionContainer>& owner) {
    for (auto& c : State().containers)
        if (c->Name() == container) {
            if (const OptionContainer::Option* o = c->Find(option)) {
                // Shares ownership with the caller, so the container outlives a setter or action
                // that removes it from the list.
                owner = c;
                return o;
            }
            // Only the first container of this name is searched; a later one with the same name is
            // not reached.
            break;
        }
    Log::Warning("DebugPanel: no option '" + std::string(option) + "' in '" + std::string(container) + "'");
    return nullptr;
}

// Returns true only if `f` ran to its end. The second handler takes thrown values that don't
// derive from std::exception.
template <class F>
bool Guarded(const std::string& what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error("DebugPanel: " + what + " failed: " + e.what());
    } catch (...) {
        Log::Error("DebugPanel: " + what + " failed");
    }
    return false;
}
}  // namespace

std::string DebugPanel::ValueText(const OptionValue& value) {
    switch (value.index()) {
        case 0:
            return std::to_string(std::get<int>(value));
        case 1: {
            char buf[32];
            // Writes the shortest text that reads back as the same float, such as "0.1" for 0.1f,
            // whatever the locale. It adds no terminator, so the string's length comes from r.ptr.
            auto r = std::to_chars(buf, buf + sizeof buf, std::get<float>(value));
            return std::string(buf, r.ptr);
        }
        case 2:
            return std::get<bool>(value) ? "true" : "false";
        default:
            return std::get<std::string>(value);
    }
}

void DebugPanel::AddOptionContainer(std::shared_ptr<OptionContainer> container) {
    if (!container) {
        Log::Error("DebugPanel: AddOptionContainer was given none");
        return;
    }
    auto& list = State().containers;
    // Compared by pointer: adding the same container again does nothing, while a different one
    // with an equal name is accepted.
    for (auto& c : list)
        if (c == container) return;
    list.push_back(std::move(container));
}

void DebugPanel::RemoveOptionContainer(const OptionContainer& container) {
    std::erase_if(State().containers, [&](const auto& c) { return c.get() == &container; });
}

std::vector<std::shared_ptr<OptionContainer>> DebugPanel::Containers() {
    return State().containers;
}

void DebugPanel::Initialize() {
    PanelState& s = State();
    s.initialized = true;
    if (s.watching) return;
    s.watching = true;
    Input::Install();
    if (Application* app = Application::Current()) app->AddHook(FramePhase::Input, WatchInput, INPUT_ORDER);
}
bool DebugPanel::IsInitialized() {
    return State().initialized;
}
bool DebugPanel::IsVisible() {
    return State().visible;
}

void DebugPanel::SetVisible(bool visible) {
    PanelState& s = State();
    // The panel can't be shown before Initialize, but hiding it works at any time.
    s.visible = visible && s.initialized;
}

void DebugPanel::Toggle() {
    SetVisible(!IsVisible());
}

std::vector<DebugPanelEntry> DebugPanel::List() {
    std::vector<DebugPanelEntry> out;
    auto containers = State().containers;  // a getter may add or remove containers
    for (auto& c : containers)
        for (const auto& o : c->Options()) {
            DebugPanelEntry e{c->Name(), o.name, o.kind, "", o.ReadOnly()};
            // Actions have no value to read. If a getter throws, the entry is still listed, with
            // its value left empty.
            if (o.kind != OptionKind::Action)
                Guarded("reading " + c->Name() + "." + o.name, [&] { e.value = ValueText(o.get()); });
            out.push_back(std::move(e));
        }
    return out;
}

bool DebugPanel::SetValue(std::string_view container, std::string_view option, const OptionValue& value) {
    std::shared_ptr<OptionContainer> owner;
    const OptionContainer::Option* o = Lookup(container, option, owner);
    if (!o) return false;
    std::string what = owner->Name() + "." + o->name;
    if (o->kind == OptionKind::Action || !o->set) {
        Log::Warning("DebugPanel: " + what + " can't be written");
        return false;
    }
    // The kinds must match exactly, with no conversion: the int 3 is refused for a float option,
    // whereas the text "3" works through SetValueText, which parses it as a float first.
    if (KindOf(value) != o->kind) {
        Log::Warning("DebugPanel: " + what + " takes " + KindName(o->kind));
        return false;
    }
    auto set = o->set;  // the option list may change inside the setter
    // Copied as well, because `o` may no longer be valid after the setter and the name is still
    // needed.
    std::string name = o->name;
    // A setter that throws ends the call here, so listeners hear only of writes that went through.
    if (!Guarded("writing " + what, [&] { set(value); })) return false;
    owner->RaisePropertyChanged(name);
    return true;
}

bool DebugPanel::SetValueText(std::string_view container, std::string_view option, std::string_view text) {
    std::shared_ptr<OptionContainer> owner;
    const OptionContainer::Option* o = Lookup(container, option, owner);
    if (!o) return false;
    std::string what = owner->Name() + "." + o->name;
    auto bad = [&] {
        Log::Warning("DebugPanel: '" + std::string(text) + "' is not " + KindName(o->kind) + " for " + what);
        return false;
    };
    const char* first = text.data();
    const char* last = text.data() + text.size();
    switch (o->kind) {
        case OptionKind::Int: {
            int v = 0;
            auto r = std::from_chars(first, last, v);
            // The whole text must be used up: "12" passes, while "12x", " 12", an empty text and a
            // number too large for int are rejected.
            if (r.ec != std::errc() || r.ptr != last) return bad();
            // SetValue looks the option up again and does the check for read-only options, so that
            // check isn't repeated in this function.
            return SetValue(container, option, v);
        }
        case OptionKind::Float: {
            float v = 0;
            auto r = std::from_chars(first, last, v);
            // from_chars also reads "inf" and "nan", so these need a check of their own.
            if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return bad();
            return SetValue(container, option, v);
        }
        case OptionKind::Bool:
            // Only these two lower-case words count; "True" and "1" are rejected.
            if (text == "true") return SetValue(container, option, true);
            if (text == "false") return SetValue(container, option, false);
            return bad();
        case OptionKind::Text:
            return SetValue(container, option, std::string(text));
        case OptionKind::Action:
            break;
    }
    Log::Warning("DebugPanel: " + what + " can't be written");
    return false;
}

bool DebugPanel::Press(std::string_view container, std::string_view action) {
    std::shared_ptr<OptionContainer> owner;
    const OptionContainer::Option* o = Lookup(container, action, owner);
    if (!o) return false;
    if (o->kind != OptionKind::Action) {
        Log::Warning("DebugPanel: " + owner->Name() + "." + o->name + " is not an action");
        return false;
    }
    // Copied so that the callable stays alive while it runs, even if the action changes the option
    // list.
    auto fn = o->action;
    return Guarded("action " + owner->Name() + "." + o->name, [&] { fn(); });
}

IDebugPanelDrawer* DebugPanel::Drawer() {
    return State().drawer.get();
}
void DebugPanel::SetDrawer(std::unique_ptr<IDebugPanelDrawer> drawer) {
    State().drawer = std::move(drawer);
}

}  // namespace Engine
