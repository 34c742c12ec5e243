#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

// A loaded scene: a name and the root objects it owns. The persistent scene holds the objects
// kept across single-mode loads.
class Scene {
public:
    explicit Scene(std::string name, bool persistent = false)
        : _name(std::move(name)), _persistent(persistent) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return _name; }
    bool IsPersistent() const { return _persistent; }
    bool IsLoaded() const { return _loaded; }
    const std::vector<std::unique_ptr<GameObject>>& GetRootGameObjects() const { return _roots; }
    size_t RootCount() const { return _roots.size(); }

private:
    friend class GameObject;
    friend class SceneManager;
    std::string _name;
    bool _persistent;
    bool _loaded = true;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Engine
