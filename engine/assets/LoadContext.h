#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/JsonView.h"

namespace Engine {

class Object;
class GameObject;
class TypeInfo;

// State of one load: which file, which object and which field is being read, and how references
// are resolved. The first failure is kept as the load's error (later ones are ignored), so a bad
// file gives exactly one message naming file, object path and field.
class LoadContext {
public:
    explicit LoadContext(std::string file) : _file(std::move(file)) {}

    const std::string& File() const { return _file; }
    void SetObjectPath(std::string path) { _objectPath = std::move(path); }
    const std::string& ObjectPath() const { return _objectPath; }
    void SetField(std::string field) { _field = std::move(field); }
    const std::string& Field() const { return _field; }

    // Records the error "<file>: object '<path>', field '<field>': <message>" (parts that are
    // unknown are left out) unless one is already recorded. Always returns false.
    bool Fail(std::string_view message);
    // Logs "<file>: object '<path>', field '<field>': <message>" as an error at once and goes on:
    // for bad values the load replaces with sound ones.
    void Report(std::string_view message) const;
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }

    // Resolves {"object": path}, {"asset": path} and either with "component": type to an object
    // that is, or carries a component that is, of `wanted`. Null (or absent) gives nullptr and
    // true. A reference that cannot be resolved fails the load.
    bool ResolveReference(JsonView value, const TypeInfo& wanted, Object*& result);

    // How object paths inside the current scene or template are found.
    std::function<GameObject*(std::string_view path)> findObject;

private:
    std::string Describe(std::string_view message) const;

    std::string _file;
    std::string _objectPath;
    std::string _field;
    std::string _error;
};

}  // namespace Engine
