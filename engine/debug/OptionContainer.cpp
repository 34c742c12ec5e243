/*
 * Builds the option list by wrapping typed getters and setters into functions that speak
 * OptionValue, so the panel can treat all kinds alike. Each Add method asks Accept first, appends
 * at the end to keep declaration order, and returns the container for chaining, also when the
 * option was refused.
 */
#include "engine/debug/OptionContainer.h"

#include "engine/core/Log.h"

namespace Engine {

bool OptionContainer::Accept(const std::string& name) {
    if (name.empty()) {
        Log::Error("OptionContainer '" + _name + "': an option needs a name");
        return false;
    }
    // The comparison is exact, so "Speed" and "speed" are two different options.
    if (Find(name)) {
        Log::Error("OptionContainer '" + _name + "': option '" + name +
                   "' is declared twice; the first one stays");
        return false;
    }
    return true;
}

OptionContainer& OptionContainer::AddInt(std::string name, std::function<int()> get,
                                         std::function<void(int)> set) {
    // Accept must see the name before it is moved into the option below.
    if (!Accept(name) || !get) return *this;
    Option o{std::move(name), OptionKind::Int, [get] { return OptionValue(get()); }, nullptr, nullptr};
    // Without a setter o.set stays empty, which is what ReadOnly tests. std::get throws
    // std::bad_variant_access if the value holds another type, so callers must match the kind
    // first.
    if (set) o.set = [set](const OptionValue& v) { set(std::get<int>(v)); };
    _options.push_back(std::move(o));
    return *this;
}

OptionContainer& OptionContainer::AddFloat(std::string name, std::function<float()> get,
                                           std::function<void(float)> set) {
    if (!Accept(name) || !get) return *this;
    Option o{std::move(name), OptionKind::Float, [get] { return OptionValue(get()); }, nullptr, nullptr};
    // No conversion happens here: an OptionValue holding the int 1 does not pass as 1.0f.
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
    if (!Accept(name) || !action) return *this;
    _options.push_back({std::move(name), OptionKind::Action, nullptr, nullptr, std::move(action)});
    return *this;
}

// The pointer refers into the _options vector, so a later Add may invalidate it.
const OptionContainer::Option* OptionContainer::Find(std::string_view name) const {
    for (auto& o : _options)
        if (o.name == name) return &o;
    return nullptr;
}

}  // namespace Engine
