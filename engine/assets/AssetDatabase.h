#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Asset;
class GameObject;
class Object;
class TypeInfo;

// Loads authored data from the assets folder by path relative to it ("templates/Hero.template.json",
// "configs/Core.json", "scenes/MainScene.scene.json") and keeps each asset for the rest of the run.
// Templates are object trees that are never active; they are instantiated. A bad file logs one
// error naming the file, the object path and the field, and the load returns none. Paths stay
// inside the assets folder: an absolute path, or one whose ".." leaves the folder, is refused.
class AssetDatabase {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    static GameObject* LoadTemplate(std::string_view path);
    template <class T>
    static T* Load(std::string_view path) {
        return static_cast<T*>(LoadAsset(path, T::StaticType()));
    }
    // A template's root or a configuration asset, checked against `wanted`.
    static Object* LoadAsset(std::string_view path, const TypeInfo& wanted);
    // As LoadAsset, but the error is returned instead of logged.
    static Object* TryLoadAsset(std::string_view path, const TypeInfo& wanted, std::string& error);

    // Reads a scene file into detached root objects (nothing active, no handler run).
    static bool ReadScene(std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots,
                          std::string& error);
    static std::filesystem::path ScenePath(std::string_view name);

    // Loaders for non-JSON kinds by file suffix (".wav"); they return the asset or set `error`.
    using Loader =
        std::function<std::unique_ptr<Object>(const std::filesystem::path& file, std::string& error)>;
    static void RegisterLoader(std::string suffix, Loader loader);

    // Reads `relative` (to the root) as JSON with JsonReader: false with one error naming the
    // file when it is missing, malformed, holds a number beyond the double range, nests too deep
    // or gives a key twice in one object.
    static bool ReadJson(const std::string& relative, nlohmann::ordered_json& out, std::string& error);

    static bool IsLoaded(std::string_view path);
    // Frees every loaded asset (between tests).
    static void UnloadAll();
};

}  // namespace Engine
