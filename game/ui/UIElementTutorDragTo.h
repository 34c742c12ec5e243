#pragma once

#include "engine/async/Routine.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
class RectTransform;
}

namespace Tarnwick::UI {

// The drag hint: while enabled, the finger slides along its parent's width and back, a fraction f
// of the width meaning anchored x = f × width (the finger's anchor sits at the parent's left edge):
// to 1 in half a half-cycle, to 0 in a half-cycle, to 0.5 in half a half-cycle, and again. Each move
// starts from where the finger is and interpolates linearly; it ends after the first frame past its
// duration. y is left alone. The width is the parent's size delta x; a parent without width keeps the
// finger where it is. Our choice: the time is unscaled, like every finger hint.
class UIElementTutorDragTo : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(UIElementTutorDragTo, Ambrel::Utilities::MBWithLog)
public:
    UIElementTutorDragTo() = default;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine Loop();
    Engine::Routine MoveToFraction(float fraction, float duration);

    Engine::Ref<Engine::RectTransform> _fingerRT;
    float _fingerHalfCycleTime = 0.75f;
    Engine::Ref<Engine::RectTransform> _tutorFingerParent;
    Engine::CompositeDisposable _tutorDisposables;
};

}  // namespace Tarnwick::UI
