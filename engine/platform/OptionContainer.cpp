/*
 * Builds a list of named options, each with callbacks for reading, writing or running it, and
 * tells listeners when a property changes. The Add methods share one path: Accept() checks the
 * name, then typed callbacks are wrapped to work on OptionValue, and the container is returned for
 * chaining. Listeners may add or remove listeners while being called.
 */
#include "engine/platform/OptionContainer.h"

#include <exception>

#include "engine/core/Log.h"

namespace Engine {

bool OptionContainer::Accept(const std::string& name) {
    if (name.empty()) {
        Log::Error("OptionContainer '" + _name + "': an option needs a name");
        return false;
    }
    // Names are unique within a container, so Find() has at most one match.
    if (Find(name)) {
        Log::Error("OptionContainer '" + _name + "': option '" + name +
                   "' is declared twice; the first one stays");
        return false;
    }
    return true;
}

OptionContainer& OptionContainer::AddInt(std::string name, std::function<int()> get,
                                         std::function<void(int)> set) {
    // Accept() runs first, so a bad name is logged even when the getter is missing. An option
    // without a getter is left out with no message.
    if (!Accept(name) || !get) return *this;
    Option o{std::move(name), OptionKind::Int, [get] { return OptionValue(get()); }, nullptr, nullptr};
    // The setter stays empty when none is given. When there is one, the value must hold an int, as
    // std::get throws on any other type.
    if (set) o.set = [set](const OptionValue& v) { set(std::get<int>(v)); };
    _options.push_back(std::move(o));
    return *this;
}

OptionContainer& OptionContainer::AddFloat(std::string name, std::function<float()> get,
                                           std::function<void(float)> set) {
    if (!Accept(name) || !get) return *this;
    Option o{std::move(name), OptionKind::Float, [get] { return OptionValue(get()); }, nullptr, nullptr};
    if (set) o.set = [set](const OptionValue& v) { set(std::get<float>(v)); };
    _options.push_back(std::move(o));
    return *this;
}

OptionContainer& OptionContainer::AddBool(std::string name, std::function<bool()> get,
                                          std::function<void(bool)> set) {
    if (!Accept(name) || !get) return *this;
    Option o{std::move(name), OptionKind::Bool, [get] { return OptionValue(get()); }, nullptr, nullptr};
    if (set) o.set = [set](const OptionValue& v) { set(std::get<bool>(v)); };
    _options.push_back(std::move(o));
    return *this;
}

OptionContainer& OptionContainer::AddText(std::string name, std::function<std::string()> get,
                                          std::function<void(std::string)> set) {
    if (!Accept(name) || !get) return *this;
    Option o{std::move(name), OptionKind::Text, [get] { return OptionValue(get()); }, nullptr, nullptr};
    if (set) o.set = [set](const OptionValue& v) { set(std::get<std::string>(v)); };
    _options.push_back(std::move(o));
    return *this;
}

OptionContainer& OptionContainer::AddAction(std::string name, std::function<void()> action) {
    // The only kind stored without a getter or setter; a missing action leaves the option out.
    if (!Accept(name) || !action) return *this;
    _options.push_back({std::move(name), OptionKind::Action, nullptr, nullptr, std::move(action)});
    return *this;
}

const OptionContainer::Option* OptionContainer::Find(std::string_view name) const {
    for (auto& o : _options)
        if (o.name == name) return &o;
    return nullptr;
}

int OptionContainer::AddPropertyChangedListener(std::function<void(const std::string&)> listener) {
    // Ids count upward and aren't handed out again after a removal, so an old id can't hit a newer
    // listener.
    int id = _nextListener++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void OptionContainer::RemovePropertyChangedListener(int id) {
    // Only emptied, not erased, because a raise may be walking the list by index. An unknown id
    // does nothing.
    for (auto& l : _listeners)
        if (l.id == id) l.fn = nullptr;
}

void OptionContainer::RaisePropertyChanged(const std::string& property) {
    // Walk the listeners present now; removed ones are skipped, and pruned once no walk is running.
    ++_raising;
    // Fixed before the walk, so a listener added during it is first called on the next raise.
    size_t n = _listeners.size();
    for (size_t i = 0; i < n && i < _listeners.size(); ++i) {
        if (!_listeners[i].fn) continue;
        auto fn = _listeners[i].fn;  // survives the listener removing itself
        // One listener's exception is logged and the rest still get their call.
        try {
            fn(property);
        } catch (const std::exception& e) {
            Log::Error("OptionContainer '" + _name + "': a property-changed listener failed: " + e.what());
        }
    }
    // Raises can nest: an inner one brings the count from 2 to 1 and leaves the list alone, the
    // outer one reaches 0 and prunes.
    if (--_raising == 0) std::erase_if(_listeners, [](const Listener& l) { return !l.fn; });
}

}  // namespace Engine
