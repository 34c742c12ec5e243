#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

// A directional light shining along its transform's forward (+z). The renderer lights the world
// with the first active and enabled light; without one, a soft white light falls from above.
class Light : public Behaviour {
    ENGINE_OBJECT(Light, Behaviour)
public:
    Light() = default;

    static Light* Main();

    Color GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float GetIntensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    Vector3 Direction() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color = Color::White();
    float _intensity = 1.0f;
};

}  // namespace Engine
