#pragma once

#include <optional>
#include <string>

#include "engine/reflect/FieldRange.h"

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
    const std::optional<FieldRange>& Range() const { return _range; }
    void SetRange(const FieldRange& range) { _range = range; }

    // Reads authored JSON through the field's range (FieldRange.h), then Read. Loaders call this.
    bool Load(Object& owner, JsonView value, LoadContext& context) const;
    // On failure the context holds the error (file, object path, field) and false is returned.
    virtual bool Read(Object& owner, JsonView value, LoadContext& context) const = 0;
    virtual void Write(const Object& owner, JsonWriter out) const = 0;
    virtual void Copy(const Object& from, Object& to) const = 0;
    virtual void Remap(Object& owner, const ObjectRemap& remap) const = 0;

private:
    std::string _name;
    std::optional<FieldRange> _range;
};

}  // namespace Engine
