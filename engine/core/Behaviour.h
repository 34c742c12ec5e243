#pragma once

#include "engine/core/GameObject.h"

namespace Engine {

// A component with an enabled flag and per-frame handlers:
//   Start        once, before the first Update/FixedUpdate of this behaviour, at the start of a
//                frame phase (never inside the call that created or enabled it)
//   Update       once per frame;  FixedUpdate once per physics step;  LateUpdate after all updates
// A class that does not override a per-frame handler costs nothing per frame for it (the first
// call of the empty base handler takes the class off that list); overrides must not call the base.
class Behaviour : public Component {
    ENGINE_OBJECT(Behaviour, Component)
public:
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }
    bool HasStarted() const { return _started; }

protected:
    Behaviour() = default;

    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();

private:
    friend class Application;
    friend class BehaviourList;
    void EnterActive() override;
    void LeaveActive() override;
    bool IsListed() const { return (_listIndex[0] & _listIndex[1] & _listIndex[2]) != -1; }

    bool _started = false;
    bool _startQueued = false;
    bool _frameless = false;  // the class overrides none of the per-frame handlers
    int _listIndex[3] = {-1, -1, -1};
};

}  // namespace Engine
