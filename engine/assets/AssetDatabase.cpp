/*
 * Turns paths below the assets root into shared objects, held and owned by one process-wide table.
 * TryLoadAsset looks in the table first, then picks a reader by suffix, and stores the result only
 * when loading succeeded completely. Templates and scenes go through HierarchyLoader in two
 * passes, objects first and component fields second, so a field can name an object built after its
 * own. A template reference inside a file re-enters TryLoadAsset, which is why the paths in
 * progress are tracked. The root and extra loaders must be set before the loads that depend on
 * them.
 */
#include "engine/assets/AssetDatabase.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "engine/assets/HierarchyLoader.h"
#include "engine/assets/JsonReader.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

namespace {
struct Database {
    std::filesystem::path root;
    // Keyed by the path text exactly as requested, without normalizing, so callers share an object
    // only when they spell its path alike.
    std::unordered_map<std::string, std::unique_ptr<Object>> loaded;
    // Tried in registration order, before the built-in JSON kinds; the first matching suffix wins.
    std::vector<std::pair<std::string, AssetDatabase::Loader>> loaders;
    std::set<std::string> loading;  // paths being loaded, to catch reference cycles
};
// A function-local static is built on first use, so loaders can be registered during static
// initialization in any order.
Database& D() {
    static Database db;
    return db;
}

// A relative path that stays inside the assets folder: no root, no drive, no ".." that leaves it.
bool InsideRoot(const std::string& path) {
    std::filesystem::path p(path);
    if (p.has_root_path()) return false;
    // Counts folder levels by text alone, without touching the disk. "a/../b.json" normalizes to
    // "b.json" and ends at 1, so it passes; "../b.json" drops to -1 and is refused; "." stays at 0
    // and is refused because it names the folder itself.
    int depth = 0;
    for (const auto& part : p.lexically_normal()) {
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
    }
    return depth > 0;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap around for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// Doesn't check that the path stays inside the root: TryLoadAsset does so with InsideRoot,
// ReadScene by refusing separators in the name.
bool AssetDatabase::ReadJson(const std::string& relative, Json& out, std::string& error) {
    std::filesystem::path file = D().root / relative;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = relative + ": file not found";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!JsonReader::Parse(buffer.str(), out, error)) {
        error = relative + ": " + error;
        return false;
    }
    return true;
}

namespace {

std::unique_ptr<Object> LoadTemplateFile(const std::string& path, std::string& error) {
    Json json;
    if (!AssetDatabase::ReadJson(path, json, error)) return nullptr;
    LoadContext context(path);
    HierarchyLoader loader(context);
    GameObject* rootPtr = nullptr;
    // Captures rootPtr by reference: it is null during Build and set before ReadFields, when
    // fields look objects up. Paths start below the root, whose own name is not part of them.
    context.findObject = [&](std::string_view objectPath) -> GameObject* {
        if (!rootPtr) return nullptr;
        return rootPtr->Find(objectPath);
    };
    auto root = loader.Build(JsonView(&json), {});
    rootPtr = root.get();
    // ReadFields must not run after a failed Build, since its queue would point at components
    // already freed with the partial tree.
    if (!root || !loader.ReadFields()) {
        error = context.Error();
        return nullptr;
    }
    return root;
}

std::unique_ptr<Object> LoadConfigFile(const std::string& path, std::string& error) {
    Json json;
    if (!AssetDatabase::ReadJson(path, json, error)) return nullptr;
    LoadContext context(path);
    JsonView view(&json);
    if (!view.IsObject()) {
        Detail::FailKind(context, "an object", view);
        error = context.Error();
        return nullptr;
    }
    context.SetField("type");
    JsonView typeJson = view.Find("type");
    if (!typeJson.IsString()) {
        Detail::FailKind(context, "a type name", typeJson);
        error = context.Error();
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(typeJson.AsString());
    if (!type) {
        context.Fail("unknown type \"" + typeJson.AsString() + "\"");
        error = context.Error();
        return nullptr;
    }
    // Has to precede Create and the cast to Asset below, which checks nothing itself.
    if (!type->IsA(Asset::StaticType()) || type->IsAbstract()) {
        context.Fail("\"" + type->FullName() + "\" is not an asset class that can be created");
        error = context.Error();
        return nullptr;
    }
    std::unique_ptr<Asset> asset(static_cast<Asset*>(type->Create()));
    // Two stems drop a double suffix: "configs/Core.data.json" gives "Core.data", then "Core".
    asset->SetName(std::filesystem::path(path).stem().stem().string());
    bool ok = true;
    // The callback can't stop the walk, so `ok` skips the members after a failure and keeps the
    // first error. Fields the file leaves out keep the values the constructor gave them.
    view.ForEachMember([&](const std::string& key, JsonView v) {
        if (!ok || key == "type") return;
        context.SetField(key);
        const FieldInfo* field = type->FindField(key);
        ok = field ? field->Load(*asset, v, context) : context.Fail("unknown field");
    });
    if (!ok) {
        error = context.Error();
        return nullptr;
    }
    return asset;
}
}  // namespace

// Reaches the private path and the protected OnLoaded of Asset. It must stay outside the unnamed
// namespace, or it would be a different class from the friend that Asset declares.
class AssetDatabaseAccess {
public:
    static void SetPath(Asset& asset, const std::string& path) { asset._assetPath = path; }
    static bool Loaded(Asset& asset, std::string& error) { return asset.OnLoaded(error); }
};

void AssetDatabase::SetRoot(std::filesystem::path root) {
    D().root = std::move(root);
}
const std::filesystem::path& AssetDatabase::Root() {
    return D().root;
}

GameObject* AssetDatabase::LoadTemplate(std::string_view path) {
    return static_cast<GameObject*>(LoadAsset(path, GameObject::StaticType()));
}

Object* AssetDatabase::LoadAsset(std::string_view path, const TypeInfo& wanted) {
    std::string error;
    Object* result = TryLoadAsset(path, wanted, error);
    if (!result) Log::Error(error);
    return result;
}

Object* AssetDatabase::TryLoadAsset(std::string_view pathView, const TypeInfo& wanted, std::string& error) {
    Database& db = D();
    std::string path(pathView);
    auto check = [&](Object* o) -> Object* {
        if (o->GetType().IsA(wanted)) return o;
        error = path + ": is a " + o->GetType().FullName() + ", not a " + wanted.FullName();
        return nullptr;
    };
    // A hit is still checked, because the same path may be requested as another type. It needs no
    // path test: only paths that passed InsideRoot get into the table.
    if (auto it = db.loaded.find(path); it != db.loaded.end()) return check(it->second.get());
    if (path.empty()) {
        error = "empty asset path";
        return nullptr;
    }
    if (!InsideRoot(path)) {
        error = path + ": outside the assets folder (references are relative to it and stay inside)";
        return nullptr;
    }
    // If template A has a child that instantiates A, the inner request finds A still in the set
    // and fails here instead of recursing without end.
    if (db.loading.count(path)) {
        error = path + ": refers to itself through its references";
        return nullptr;
    }
    db.loading.insert(path);
    std::unique_ptr<Object> made;
    bool handled = false;
    // A loader must not call RegisterLoader, since the list is being walked while it runs.
    for (auto& [suffix, loader] : db.loaders) {
        if (EndsWith(path, suffix)) {
            std::filesystem::path file = db.root / path;
            if (!std::filesystem::exists(file))
                error = path + ": file not found";
            else
                made = loader(file, error);
            handled = true;
            break;
        }
    }
    if (!handled) {
        // Tested before ".json", which also matches every template path.
        if (EndsWith(path, ".template.json"))
            made = LoadTemplateFile(path, error);
        else if (EndsWith(path, ".json"))
            made = LoadConfigFile(path, error);
        else
            error = path + ": unknown kind of asset";
    }
    // Erased on failure too, so a path that failed can be tried again.
    db.loading.erase(path);
    if (!made) return nullptr;
    if (auto* asset = dynamic_cast<Asset*>(made.get())) {
        // The path is set before OnLoaded runs, so that the hook can already read AssetPath.
        AssetDatabaseAccess::SetPath(*asset, path);
        std::string why;
        if (!AssetDatabaseAccess::Loaded(*asset, why)) {
            error = path + ": " + why;
            return nullptr;
        }
    }
    Object* result = made.get();
    db.loaded.emplace(path, std::move(made));
    // On a type mismatch the caller gets none, but the object stays in the table and serves later
    // requests for its real type.
    return check(result);
}

std::filesystem::path AssetDatabase::ScenePath(std::string_view name) {
    return std::filesystem::path("scenes") / (std::string(name) + ".scene.json");
}

bool AssetDatabase::ReadScene(std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots,
                              std::string& error) {
    std::string path = ScenePath(name).string();
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "..") {
        error = path + ": not a scene name";
        return false;
    }
    Json json;
    if (!AssetDatabase::ReadJson(path, json, error)) return false;
    LoadContext context(path);
    JsonView view(&json);
    std::vector<std::unique_ptr<GameObject>> built;
    // The first segment picks the root and the rest is searched below it: "Level/Door/Handle"
    // looks for "Door/Handle" under "Level". Among roots of the same name the first wins.
    context.findObject = [&](std::string_view objectPath) -> GameObject* {
        size_t slash = objectPath.find('/');
        std::string_view rootName = objectPath.substr(0, slash);
        for (auto& r : built)
            if (r->GetName() == rootName)
                return slash == std::string_view::npos ? r.get() : r->Find(objectPath.substr(slash + 1));
        return nullptr;
    };
    if (!view.IsObject()) {
        Detail::FailKind(context, "an object", view);
        error = context.Error();
        return false;
    }
    bool ok = true;
    view.ForEachMember([&](const std::string& key, JsonView) {
        if (ok && key != "objects") {
            context.SetField(key);
            ok = context.Fail("unknown field");
        }
    });
    JsonView objects = view.Find("objects");
    if (ok && !objects.IsArray()) {
        context.SetField("objects");
        ok = Detail::FailKind(context, "an array", objects);
    }
    // One loader serves all roots, so ReadFields runs after the last is built and a field can
    // refer to an object under any of them.
    HierarchyLoader loader(context);
    for (size_t i = 0; ok && i < objects.Size(); ++i) {
        auto root = loader.Build(objects[i], {});
        if (!root) {
            ok = false;
            break;
        }
        built.push_back(std::move(root));
    }
    if (ok) ok = loader.ReadFields();
    if (!ok) {
        error = context.Error();
        return false;
    }
    // The caller's list is replaced only on success; a failure leaves it as it was. Scenes aren't
    // kept in the table, so each call builds new objects.
    roots = std::move(built);
    return true;
}

void AssetDatabase::RegisterLoader(std::string suffix, Loader loader) {
    D().loaders.emplace_back(std::move(suffix), std::move(loader));
}

bool AssetDatabase::IsLoaded(std::string_view path) {
    return D().loaded.count(std::string(path)) > 0;
}

// Pointers handed out earlier dangle after this. The root and the registered loaders stay.
void AssetDatabase::UnloadAll() {
    D().loaded.clear();
}

}  // namespace Engine
