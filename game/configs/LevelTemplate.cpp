/*
 * Loads a level template on first request and converts entries to and from JSON. Reading stores
 * only the path; Get() does the load later and keeps either the template or the error text.
 */
#include "game/configs/LevelTemplate.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"

namespace Tarnwick::Configs {

// Marked as tried at once, so Get() never attempts a load for a template given in code.
LevelTemplate::LevelTemplate(Engine::GameObject* loaded) : _template(loaded), _tried(true) {
    if (!loaded) _error = "no template";
}

Engine::GameObject* LevelTemplate::Get() {
    if (Engine::GameObject* loaded = _template.Get()) return loaded;
    if (_tried) return nullptr;
    // Set before the load, so a failure is not repeated on later calls.
    _tried = true;
    if (_path.empty()) {
        _error = "the entry names no template";
        return nullptr;
    }
    Engine::Object* loaded =
        Engine::AssetDatabase::TryLoadAsset(_path, Engine::GameObject::StaticType(), _error);
    _template = static_cast<Engine::GameObject*>(loaded);
    return _template.Get();
}

std::string LevelTemplate::Describe() const {
    if (!_path.empty()) return _path;
    if (Engine::GameObject* loaded = _template.Get()) return loaded->GetName();
    return "(empty entry)";
}

}  // namespace Tarnwick::Configs

namespace Engine {

bool FieldTraits<Tarnwick::Configs::LevelTemplate>::Read(Tarnwick::Configs::LevelTemplate& v, JsonView j,
                                                         LoadContext& c) {
    if (j.IsNull()) {
        v = Tarnwick::Configs::LevelTemplate();
        return true;
    }
    if (j.IsString()) {
        v = Tarnwick::Configs::LevelTemplate(j.AsString());
        return true;
    }
    if (j.IsObject()) {
        std::string path;
        bool ok = true;
        // The callback cannot stop the iteration, so after the first bad member it skips the rest.
        j.ForEachMember([&](const std::string& key, JsonView value) {
            if (!ok) return;
            if (key == "asset" && value.IsString())
                path = value.AsString();
            else
                ok = c.Fail("a level template is a path or {\"asset\": path}, not \"" + key + "\"");
        });
        if (!ok) return false;
        if (path.empty()) return c.Fail("a level template reference needs \"asset\"");
        v = Tarnwick::Configs::LevelTemplate(std::move(path));
        return true;
    }
    return Detail::FailKind(c, "a level template path", j);
}

void FieldTraits<Tarnwick::Configs::LevelTemplate>::Write(const Tarnwick::Configs::LevelTemplate& v,
                                                          JsonWriter out) {
    // An entry made from a loaded object has no path, so it is written as null and reads back
    // empty.
    if (v.Path().empty())
        out.SetNull();
    else
        out.SetString(v.Path());
}

}  // namespace Engine
