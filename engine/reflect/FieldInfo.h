#pragma once

#include <string>

namespace Engine {

class Object;
class JsonView;
class JsonWriter;
class LoadContext;
class ObjectRemap;

// One serialized field of a registered class: read from authored JSON, written back, copied from
// one instance to another (instantiation), and its object references remapped into a clone.
class FieldInfo {
public:
    explicit FieldInfo(std::string name) : _name(std::move(name)) {}
    virtual ~FieldInfo() = default;

    const std::string& Name() const { return _name; }

    // On failure the context holds the error (file, object path, field) and false is returned.
    virtual bool Read(Object& owner, JsonView value, LoadContext& context) const = 0;
    virtual void Write(const Object& owner, JsonWriter out) const = 0;
    virtual void Copy(const Object& from, Object& to) const = 0;
    virtual void Remap(Object& owner, const ObjectRemap& remap) const = 0;

private:
    std::string _name;
};

}  // namespace Engine
