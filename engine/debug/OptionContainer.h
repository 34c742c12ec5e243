#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/reactive/Subject.h"

namespace Engine {

enum class OptionKind { Int, Float, Bool, Text, Action };

using OptionValue = std::variant<int, float, bool, std::string>;

// A named set of options for the debug panel, in declaration order: values read and written
// through the owner's getters and setters (no setter: read-only), and actions shown as buttons.
// The container keeps no values of its own; the panel reads them every time it lists them.
// An option name is unique within its container: a second one of the same name is refused with an
// error. PropertyChanged() streams the names given to RaisePropertyChanged (the owner decides
// when; the panel raises it after an edit it made), with the delivery rules of Subject.
class OptionContainer {
public:
    struct Option {
        std::string name;
        OptionKind kind = OptionKind::Action;
        std::function<OptionValue()> get;             // values only
        std::function<void(const OptionValue&)> set;  // values only; empty: read-only
        std::function<void()> action;                 // actions only
        bool ReadOnly() const { return kind != OptionKind::Action && !set; }
    };

    explicit OptionContainer(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }

    OptionContainer& AddInt(std::string name, std::function<int()> get, std::function<void(int)> set = {});
    OptionContainer& AddFloat(std::string name, std::function<float()> get,
                              std::function<void(float)> set = {});
    OptionContainer& AddBool(std::string name, std::function<bool()> get, std::function<void(bool)> set = {});
    OptionContainer& AddText(std::string name, std::function<std::string()> get,
                             std::function<void(std::string)> set = {});
    OptionContainer& AddAction(std::string name, std::function<void()> action);

    const std::vector<Option>& Options() const { return _options; }
    const Option* Find(std::string_view name) const;

    Observable<std::string> PropertyChanged() const { return _propertyChanged.AsObservable(); }
    void RaisePropertyChanged(const std::string& property) { _propertyChanged.OnNext(property); }

private:
    bool Accept(const std::string& name);

    std::string _name;
    std::vector<Option> _options;
    Subject<std::string> _propertyChanged;
};

}  // namespace Engine
