#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/FieldTraits.h"

namespace Engine {
class GameObject;
}

namespace Tarnwick::Configs {

// One entry of the level list: a level template named by its asset path and loaded when it is
// first asked for, so that one missing or broken level costs only that level (its error is kept
// and reported by whoever asks) instead of failing the whole list at start-up. A template made in
// code can be given directly.
//
// Authored as a path, "levels/Meadow.template.json", or as {"asset": path}; null is an empty entry.
class LevelTemplate {
public:
    LevelTemplate() = default;
    explicit LevelTemplate(std::string path) : _path(std::move(path)) {}
    explicit LevelTemplate(Engine::GameObject* loaded);

    const std::string& Path() const { return _path; }
    // The template's root, loaded at the first call; none when the entry is empty or the load
    // failed. A failed load is tried once: later calls return none at once with the same error.
    Engine::GameObject* Get();
    // Why Get() returned none ("" while nothing failed).
    const std::string& Error() const { return _error; }
    // A name for messages: the path, or the template's name when it was given in code.
    std::string Describe() const;

private:
    std::string _path;
    Engine::Ref<Engine::GameObject> _template;
    std::string _error;
    bool _tried = false;
};

}  // namespace Tarnwick::Configs

namespace Engine {

template <>
struct FieldTraits<Tarnwick::Configs::LevelTemplate> {
    static bool Read(Tarnwick::Configs::LevelTemplate& v, JsonView j, LoadContext& c);
    static void Write(const Tarnwick::Configs::LevelTemplate& v, JsonWriter out);
};

}  // namespace Engine
