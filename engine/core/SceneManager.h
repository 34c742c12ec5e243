#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AsyncOperation;
class GameObject;
class Scene;

enum class LoadSceneMode { Single, Additive };

// Loads scenes by name from "scenes/<Name>.scene.json" under the assets folder.
//
// A load first reads and checks the whole file; a bad file leaves everything as it was and logs
// one error. Single mode then unloads every loaded scene except the persistent one: their objects
// are disabled and destroyed at once (memory is freed at the end of the frame). The new scene's
// objects are then all created and enabled before any of them gets Start. The new scene becomes
// the active scene (the one objects created by code go into).
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    static SceneManager& Instance();  // of the running application

    bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Completes at the start of a later frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadScene(Scene& scene);

    Scene* GetActiveScene() const { return _active; }
    void SetActiveScene(Scene* scene) { _active = scene; }
    Scene* GetSceneByName(const std::string& name) const;
    Scene& PersistentScene() { return *_persistent; }
    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return _scenes; }
    int SceneCount() const { return int(_scenes.size()); }

    // Called after a scene has loaded and its objects are enabled.
    void AddSceneLoadedListener(std::function<void(Scene&)> listener);

    // The application's side.
    void ProcessPendingLoads();
    void UnloadAll();
    void ReleaseRetired();

private:
    struct PendingLoad;
    Scene& CreateScene(const std::string& name);
    void RemoveScene(Scene& scene);
    void DestroyRoots(Scene& scene);

    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistentStorage;
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    std::vector<std::unique_ptr<PendingLoad>> _pending;
    std::vector<std::unique_ptr<Scene>> _retired;
    std::vector<std::function<void(Scene&)>> _loadedListeners;
};

}  // namespace Engine
