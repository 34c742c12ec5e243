#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A rectangle of colour, optionally textured with a sprite (the whole texture), optionally with
// rounded corners of one radius (canvas units, clamped to half the shorter side) and optionally
// filled to a fraction for bars and timers.
//
// Filled: Horizontal grows from the left (fillOrigin 0) or the right (1); Vertical from the
// bottom (0) or the top (1); Radial360 sweeps around the centre starting at the bottom (0),
// right (1), top (2) or left (3), clockwise unless fillClockwise is off. Only the filled part
// is drawn and takes touches. A sprite is stretched over the rectangle; the fill cuts it, it
// never squeezes it.
class Image : public Graphic {
    ENGINE_OBJECT(Image, Graphic)
public:
    const Texture* GetSprite() const { return _sprite.Get(); }
    void SetSprite(Texture* sprite) { _sprite = sprite; }
    ImageType GetImageType() const { return _type; }
    void SetImageType(ImageType t) { _type = t; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    int GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; }
    bool GetFillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v) { _fillClockwise = v; }
    float GetFillAmount() const { return _fillAmount; }
    void SetFillAmount(float f) { _fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
    float GetCornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float r) { _cornerRadius = r > 0 ? r : 0.0f; }

    void PopulateMesh(UIMeshBuilder& mesh, const Rect& rect) override;
    bool HitTest(Vector2 localPoint, const Rect& rect) const override;

    // The outline (counter-clockwise) of the drawn shape before filling: the rectangle, or the
    // rounded rectangle with corner arcs of `segments` steps.
    static std::vector<Vector2> Outline(const Rect& rect, float radius, int segments);

private:
    float EffectiveRadius(const Rect& rect) const;
    std::vector<Vector2> FilledShape(const Rect& rect, int segments) const;

    Ref<Texture> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    float _cornerRadius = 0.0f;
};

}  // namespace Engine

#include "engine/reflect/EnumTraits.h"
ENGINE_ENUM_NAMES(Engine::ImageType, {Engine::ImageType::Simple, "Simple"},
                  {Engine::ImageType::Filled, "Filled"});
ENGINE_ENUM_NAMES(Engine::FillMethod, {Engine::FillMethod::Horizontal, "Horizontal"},
                  {Engine::FillMethod::Vertical, "Vertical"}, {Engine::FillMethod::Radial360, "Radial360"});
