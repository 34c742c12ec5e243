/*
 * Owns the loaded scenes and replaces or adds to them on request. A load reads the root objects
 * first, unloads the old scenes in single mode, attaches the roots to a new scene, then activates
 * them and calls the listeners. Asynchronous requests wait in a queue until ProcessPendingLoads
 * passes them to the same LoadScene. Unloaded scenes move to a retired list and stay in memory
 * until ReleaseRetired.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

struct SceneManager::PendingLoad {
    std::string name;
    LoadSceneMode mode;
    int requestedFrame;
    std::shared_ptr<AsyncOperation> operation;
};

SceneManager::SceneManager() {
    _persistentStorage = std::make_unique<Scene>("DontDestroyOnLoad", true);
    _persistent = _persistentStorage.get();
    // Objects made by code before any scene loads go into an empty starting scene.
    _active = &CreateScene("Untitled");
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Instance() {
    return Application::Current()->Scenes();
}

Scene& SceneManager::CreateScene(const std::string& name) {
    _scenes.push_back(std::make_unique<Scene>(name));
    return *_scenes.back();
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : _scenes)
        if (s->GetName() == name) return s.get();
    return nullptr;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Reading into a local list lets a failed load return before any loaded scene is touched.
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string error;
    if (!AssetDatabase::ReadScene(name, roots, error)) {
        Log::Error("Can't load scene \"" + name + "\": " + error);
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        // UnloadScene erases from _scenes, so the loop runs over a copy of the pointers.
        std::vector<Scene*> old;
        for (auto& s : _scenes)
            old.push_back(s.get());
        for (Scene* s : old)
            UnloadScene(*s);
    }
    Scene& scene = CreateScene(name);
    _active = &scene;
    // All roots are attached before the first is activated, so code that runs on activation finds
    // the whole scene. The Refs let the second loop skip roots destroyed in the meantime.
    std::vector<Ref<GameObject>> added;
    for (auto& root : roots) {
        GameObject* g = root.get();
        g->AttachTo(nullptr, &scene, std::move(root));
        added.emplace_back(g);
    }
    for (auto& ref : added)
        if (GameObject* g = ref.Get()) g->UpdateActiveInHierarchy();
    // Copied because a listener may add another one, which could reallocate the vector during the
    // loop.
    auto listeners = _loadedListeners;
    for (auto& listener : listeners)
        listener(scene);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back(std::make_unique<PendingLoad>(PendingLoad{name, mode, Time::FrameCount(), op}));
    return op;
}

void SceneManager::ProcessPendingLoads() {
    if (_pending.empty()) return;
    int frame = Time::FrameCount();
    // Due loads leave the queue before any of them runs, so a LoadSceneAsync call made during a
    // load can't upset the iteration.
    std::vector<std::unique_ptr<PendingLoad>> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        // A request made in frame 10 is due from frame 11 on.
        if ((*it)->requestedFrame < frame) {
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& load : due) {
        bool ok = LoadScene(load->name, load->mode);
        load->operation->Complete(ok ? std::string() : "Can't load scene \"" + load->name + "\"");
    }
}

void SceneManager::DestroyRoots(Scene& scene) {
    Application* app = Application::Current();
    // Handlers may create objects in the scene being torn down; take those too.
    for (int pass = 0; pass < 8 && !scene._roots.empty(); ++pass) {
        // Refs rather than plain pointers, since tearing down one root may destroy another.
        std::vector<Ref<GameObject>> roots;
        for (auto& r : scene._roots)
            roots.emplace_back(r.get());
        for (auto& ref : roots) {
            GameObject* g = ref.Get();
            if (!g) continue;
            auto owned = Object::TearDown(*g);
            if (app && owned) app->Bury(std::move(owned));
        }
    }
}

void SceneManager::UnloadScene(Scene& scene) {
    if (&scene == _persistent) return;
    scene._loaded = false;
    DestroyRoots(scene);
    RemoveScene(scene);
}

void SceneManager::RemoveScene(Scene& scene) {
    // The most recently added scene that remains takes over below; with none left, the active
    // scene stays null.
    if (_active == &scene) _active = nullptr;
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == &scene; });
    if (it != _scenes.end()) {
        // Keep the scene's memory until the frame ends: callers up the stack may still hold it.
        _retired.push_back(std::move(*it));
        _scenes.erase(it);
    }
    if (!_active && !_scenes.empty()) _active = _scenes.back().get();
}

void SceneManager::UnloadAll() {
    std::vector<Scene*> all;
    for (auto& s : _scenes)
        all.push_back(s.get());
    for (Scene* s : all)
        UnloadScene(*s);
    // UnloadScene refuses the persistent scene, so it is emptied here, after the others.
    _persistent->_loaded = false;
    DestroyRoots(*_persistent);
}

void SceneManager::ReleaseRetired() {
    _retired.clear();
}

void SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    _loadedListeners.push_back(std::move(listener));
}

}  // namespace Engine
