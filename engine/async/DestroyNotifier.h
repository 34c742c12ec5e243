#pragma once

#include <functional>
#include <vector>

#include "engine/async/CancellationTokenSource.h"
#include "engine/core/Component.h"

namespace Engine {

class GameObject;

// Tells others when its object is destroyed: cancels a token and runs listeners, once, from its
// OnDestroy (when the destroy takes effect; for an object that never became active, when its
// memory goes at the end of that frame). Added on demand by the helpers below; one per object.
class DestroyNotifier final : public Component {
    ENGINE_OBJECT(DestroyNotifier, Component)
public:
    ~DestroyNotifier() override;
    // Canceled when the object is destroyed (already canceled once it was).
    CancellationToken Token() const { return _source.Token(); }
    bool HasFired() const { return _fired; }
    // Runs `listener` when the object is destroyed (at once if it already was). Returns an id for
    // RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);

    static DestroyNotifier& Of(GameObject& object);

protected:
    void OnDestroy() override;

private:
    void Fire();
    CancellationTokenSource _source;
    std::vector<std::pair<int, std::function<void()>>> _listeners;
    int _nextId = 1;
    bool _fired = false;
};

// A token canceled when the object (or the component's object) is destroyed. A destroyed or
// missing object gives a token that is already canceled.
CancellationToken GetCancellationTokenOnDestroy(GameObject& object);
CancellationToken GetCancellationTokenOnDestroy(const Component& component);

}  // namespace Engine
