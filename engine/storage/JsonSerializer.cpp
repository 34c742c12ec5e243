/*
 * Writes an object's registered fields to JSON text and reads them back through the same field
 * descriptions. Reading parses the text, loads each named field into a scratch instance and copies
 * the results to the object once the whole text has been accepted. References to scene objects are
 * resolved by a path search through the loaded scenes.
 */
#include "engine/storage/JsonSerializer.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/JsonReader.h"
#include "engine/assets/JsonView.h"
#include "engine/assets/JsonWriter.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/FieldInfo.h"
#include "engine/reflect/TypeInfo.h"

namespace Engine {

namespace {

// "Root/Child/Leaf" in the loaded scenes (the persistent one included), as written for references.
GameObject* FindInLoadedScenes(std::string_view path) {
    Application* app = Application::Current();
    if (!app || path.empty()) return nullptr;
    size_t slash = path.find('/');
    // "Root/Child/Leaf" splits into "Root" and "Child/Leaf". Without a slash, substr runs to the
    // end and the whole path is the root's name.
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    auto search = [&](const Scene& scene) -> GameObject* {
        for (auto& root : scene.GetRootGameObjects()) {
            // Roots may share a name, so a root without the wanted child does not end the search.
            if (root->IsDestroyRequested() || root->GetName() != rootName) continue;
            if (rest.empty()) return root.get();
            if (GameObject* found = root->Find(rest)) return found;
        }
        return nullptr;
    };
    SceneManager& scenes = app->Scenes();
    for (auto& scene : scenes.LoadedScenes())
        if (GameObject* found = search(*scene)) return found;
    // The persistent scene comes last, so an object in a loaded scene wins over one there with the
    // same path.
    return search(scenes.PersistentScene());
}

}  // namespace

std::string JsonSerializer::ToJson(const Object& object, int indent) {
    Json root = Json::object();
    JsonWriter out(&root);
    object.GetType().ForEachField(
        [&](const FieldInfo& field) { field.Write(object, out.Member(field.Name())); });
    // Invalid UTF-8 in a string is replaced rather than failing the whole text.
    return root.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool JsonSerializer::FromJson(std::string_view text, Object& object, std::string& error) {
    const TypeInfo& type = object.GetType();
    Json json;
    std::string why;
    if (!JsonReader::Parse(std::string(text), json, why)) {
        error = type.FullName() + ": not valid JSON (" + why + ")";
        return false;
    }
    LoadContext context(type.FullName());
    context.findObject = FindInLoadedScenes;
    JsonView view(&json);
    if (!view.IsObject()) {
        context.Fail(std::string("expected a JSON object of fields, got ") + view.KindName());
        error = context.Error();
        return false;
    }
    // Created from the object's run-time type, so fields of derived classes are there to read
    // into. The scratch instance is freed on every way out.
    std::unique_ptr<Object> scratch(type.Create());
    if (!scratch) {
        error =
            type.FullName() + ": can't be read from JSON (the class has no default instance to read into)";
        return false;
    }

    std::vector<const FieldInfo*> read;
    bool ok = true;
    view.ForEachMember([&](const std::string& key, JsonView value) {
        // The walk over the members goes on after a failure; skipping the rest keeps the first
        // error as the one reported.
        if (!ok) return;
        context.SetField(key);
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            ok = context.Fail("unknown field");
            return;
        }
        // Start from the object's own value, so a kind that reads only part of a value behaves
        // as if it read into the object itself.
        field->Copy(object, *scratch);
        ok = field->Load(*scratch, value, context);
        read.push_back(field);
    });
    if (!ok) {
        error = context.Error();
        return false;
    }
    // Copies just the fields the text named, so the others keep their values in the object.
    for (const FieldInfo* field : read)
        field->Copy(*scratch, object);
    return true;
}

}  // namespace Engine
