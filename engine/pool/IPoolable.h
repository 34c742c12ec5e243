#pragma once

namespace Engine {

// Implemented by components that want to hear about pool reuse (next to Behaviour:
// `class Bullet : public Behaviour, public IPoolable`). OnSpawned runs after the instance was
// placed and activated (after its OnEnable handlers); OnDespawned runs before it is deactivated.
class IPoolable {
public:
    virtual void OnSpawned() = 0;
    virtual void OnDespawned() = 0;

protected:
    ~IPoolable() = default;
};

}  // namespace Engine
