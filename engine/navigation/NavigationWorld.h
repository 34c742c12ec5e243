#pragma once

#include <memory>
#include <vector>

namespace Engine {

class NavMeshAgent;
class NavMeshSurface;

// The navigation state of one Application: its enabled surfaces and agents. Created on first
// use, ended by the Application's shutdown. Agents are moved in a FramePhase::Update hook
// (order 0), after the behaviours' Update, by the frame's scaled time: destinations set in Update
// take effect in the same frame, and a time scale of 0 stops the agents.
class NavigationWorld {
public:
    static NavigationWorld* Get();
    static NavigationWorld* Find();
    ~NavigationWorld();

    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    // A surface's mesh is about to be replaced: agents on it leave it.
    void SurfaceChanging(NavMeshSurface& surface);
    // Builds every surface whose build is pending.
    void EnsureBuilt();
    const std::vector<NavMeshSurface*>& Surfaces() const { return _surfaces; }

    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    // Puts an agent that is not on a mesh onto the nearest one; false when none is near. Only
    // surfaces already built are tried unless `build`.
    bool Join(NavMeshAgent& agent, bool build);
    void Leave(NavMeshAgent& agent);
    void Update(float dt);
    size_t AgentCount() const { return _agents.size(); }

private:
    NavigationWorld() = default;
    std::vector<NavMeshSurface*> _surfaces;
    std::vector<NavMeshAgent*> _agents;
    int _runId = 0;
};

}  // namespace Engine
