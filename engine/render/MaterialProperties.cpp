/*
 * Stores shader values in a flat list searched from front to back by id, and converts that list
 * from and to JSON. Setters go through Slot, which reuses an id's entry or appends one, so an id
 * occurs at most once. An entry has room for every kind, but its kind tells which field counts,
 * and a lookup for another kind fails as if the id were unset. Reading JSON picks the kind from
 * the value's shape.
 */
#include "engine/render/MaterialProperties.h"

#include "engine/render/Shader.h"

namespace Engine {

const MaterialProperties::Entry* MaterialProperties::Find(int id) const {
    for (const Entry& e : _entries)
        if (e.id == id) return &e;
    return nullptr;
}

// An id set again keeps its place in the order. A value of the former kind stays in the entry but
// is not read while the kind differs. The reference holds only until the next append, so callers
// assign at once.
MaterialProperties::Entry& MaterialProperties::Slot(int id, Kind kind) {
    for (Entry& e : _entries)
        if (e.id == id) {
            e.kind = kind;
            return e;
        }
    Entry& e = _entries.emplace_back();
    e.id = id;
    e.kind = kind;
    return e;
}

void MaterialProperties::SetFloat(int id, float value) {
    Slot(id, Kind::Float).value = value;
}
void MaterialProperties::SetColor(int id, const Color& value) {
    Slot(id, Kind::Color).color = value;
}
void MaterialProperties::SetTexture(int id, Texture* texture) {
    Slot(id, Kind::Texture).texture = texture;
}

bool MaterialProperties::TryGetFloat(int id, float& out) const {
    const Entry* e = Find(id);
    if (!e || e->kind != Kind::Float) return false;
    out = e->value;
    return true;
}

bool MaterialProperties::TryGetColor(int id, Color& out) const {
    const Entry* e = Find(id);
    if (!e || e->kind != Kind::Color) return false;
    out = e->color;
    return true;
}

Texture* MaterialProperties::GetTexture(int id) const {
    const Entry* e = Find(id);
    return e && e->kind == Kind::Texture ? e->texture.Get() : nullptr;
}

// Order counts: the same values set as A, B and as B, A compare unequal. Only the field named by
// the kind is compared, so leftovers of a former kind don't matter.
bool MaterialProperties::operator==(const MaterialProperties& other) const {
    if (_entries.size() != other._entries.size()) return false;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& a = _entries[i];
        const Entry& b = other._entries[i];
        if (a.id != b.id || a.kind != b.kind) return false;
        if (a.kind == Kind::Float && a.value != b.value) return false;
        if (a.kind == Kind::Color && !(a.color == b.color)) return false;
        if (a.kind == Kind::Texture && !(a.texture == b.texture)) return false;
    }
    return true;
}

bool FieldTraits<MaterialProperties>::Read(MaterialProperties& v, JsonView j, LoadContext& c) {
    if (!j.IsObject()) return Detail::FailKind(c, "an object of property names", j);
    // Members are gathered here and moved into v only if all of them were read, so a failure
    // leaves v as it was.
    MaterialProperties result;
    bool ok = true;
    std::string field = c.Field();
    j.ForEachMember([&](const std::string& key, JsonView value) {
        if (!ok) return;
        // With the field "properties" and the key "_SkyTop" this gives "properties._SkyTop"; the
        // plain name is put back after the loop.
        c.SetField(field + "." + key);
        int id = Shader::PropertyToID(key);
        // A leading '#' is what tells a colour string from a texture path, so this is tested
        // before the reference branch, which takes the other strings.
        bool colourString = value.IsString() && !value.AsString().empty() && value.AsString()[0] == '#';
        if (value.IsNumber()) {
            result.SetFloat(id, float(value.AsDouble()));
        } else if (value.IsArray() || colourString) {
            Color color;
            ok = FieldTraits<Color>::Read(color, value, c);
            result.SetColor(id, color);
        } else if (value.IsObject() || value.IsString()) {
            Object* texture = nullptr;
            ok = c.ResolveReference(value, Texture::StaticType(), texture);
            result.SetTexture(id, static_cast<Texture*>(texture));
        } else {
            ok = Detail::FailKind(c, "a number, a colour or a texture reference", value);
        }
    });
    c.SetField(field);
    if (ok) v = std::move(result);
    return ok;
}

void FieldTraits<MaterialProperties>::Write(const MaterialProperties& v, JsonWriter out) {
    out.MakeObject();
    for (const auto& e : v.Entries()) {
        JsonWriter member = out.Member(Shader::PropertyName(e.id));
        switch (e.kind) {
            case MaterialProperties::Kind::Float:
                member.SetDouble(e.value);
                break;
            case MaterialProperties::Kind::Color:
                FieldTraits<Color>::Write(e.color, member);
                break;
            case MaterialProperties::Kind::Texture:
                Detail::WriteReference(e.texture.Get(), member);
                break;
        }
    }
}

}  // namespace Engine
