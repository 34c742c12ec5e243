#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace Engine {

// A ribbon behind a moving object. While emitting, the object's position is recorded after the
// late phase whenever it has moved `minVertexDistance` since the last point; points older than
// `time` seconds (scaled) fall off the end. The ribbon faces the camera, narrows from
// `startWidth` at the object to `endWidth` and fades from `startColor` to `endColor`.
// Enabling the renderer starts an empty trail (a pooled object does not drag a line from where
// it was despawned).
class TrailRenderer : public Renderer {
    ENGINE_OBJECT(TrailRenderer, Renderer)
public:
    TrailRenderer() = default;

    bool IsEmitting() const { return _emitting; }
    void SetEmitting(bool emitting) { _emitting = emitting; }
    void Clear() { _points.clear(); }
    int PositionCount() const { return int(_points.size()); }
    Vector3 GetPosition(int index) const { return _points[size_t(index)].position; }
    float GetTime() const { return _time; }
    void SetTime(float seconds) { _time = seconds; }
    void SetWidths(float start, float end) {
        _startWidth = start;
        _endWidth = end;
    }
    // Records the position now and drops expired points (the late phase does it every frame).
    void Sample();

    void BuildQuads(const Vector3& eye, const Vector3& right, const Vector3& up,
                    std::vector<QuadVertex>& out) const override;

protected:
    void LateUpdate() override;
    void OnRendererEnable() override { _points.clear(); }
    const Material& DefaultMaterial() const override;

private:
    struct Point {
        Vector3 position;
        double birth;
    };
    float _time = 1.0f;
    float _startWidth = 0.3f;
    float _endWidth = 0.0f;
    Color _startColor = Color::White();
    Color _endColor{1, 1, 1, 0};
    float _minVertexDistance = 0.1f;
    bool _emitting = true;
    std::vector<Point> _points;
};

}  // namespace Engine
