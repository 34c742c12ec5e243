#pragma once

#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
class RectTransform;
}

namespace Tarnwick::UI {

// The steering hint: while enabled, the finger traces a figure eight (a lemniscate of Bernoulli)
// around its anchor, at once and then every frame: a = time × _speedCoef, r = _lemniscateRadius,
// anchored position = (r√2·cos a ÷ (1 + sin²a), _heightCoef · r√2·cos a·sin a ÷ (1 + sin²a)).
// One loop takes 2π ÷ _speedCoef seconds. Our choice: the time is unscaled, like every finger hint,
// so the hint keeps moving while the game is paused.
class UIElementTutor8 : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(UIElementTutor8, Ambrel::Utilities::MBWithLog)
public:
    UIElementTutor8() = default;
    static Engine::Vector2 PointAt(float a, float radius, float heightCoef);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Place();

    Engine::Ref<Engine::RectTransform> _fingerRT;
    float _lemniscateRadius = 200.0f;
    float _heightCoef = 1.0f;
    float _speedCoef = 2.0f;
    Engine::CompositeDisposable _tutorDisposables;
};

}  // namespace Tarnwick::UI
