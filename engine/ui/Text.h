#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace Engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };

// A UI label: UTF-8 text in the default font (DejaVu Sans), fontSize canvas units high (the em
// size), aligned inside its rectangle, wrapped at spaces when `wrap` is on (a word longer than
// the line stays whole). Glyphs are rasterised at the pixel size they are drawn at, so text
// stays sharp under any canvas scale.
//
// Rich text (when richText is on): <b>…</b> for bold and <color=#RRGGBB>…</color> (also
// #RRGGBBAA, or one of the names red, green, blue, white, black, yellow, grey) for colour; tags
// nest. A tag that is malformed or unknown is shown as written. The label's own colour applies
// to untagged text; tagged colours replace it (the label's alpha still multiplies).
class Text : public Graphic {
    ENGINE_OBJECT(Text, Graphic)
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float GetFontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size > 0 ? size : 0.0f; }
    TextAnchor GetAlignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    FontStyle GetFontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle s) { _fontStyle = s; }
    bool GetRichText() const { return _richText; }
    void SetRichText(bool v) { _richText = v; }
    bool GetWrap() const { return _wrap; }
    void SetWrap(bool v) { _wrap = v; }
    float GetLineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float v) { _lineSpacing = v; }
    // nullptr: the default font.
    void SetFont(Font* font) { _font = font; }
    Font* GetFont() const;

    // One character to draw, after rich-text parsing.
    struct Run {
        char32_t code;
        bool bold;
        Color color;
    };
    // The characters of `text` with their style; tags removed when `rich`.
    static std::vector<Run> Parse(const std::string& text, bool rich, bool bold, const Color& color);

    // Lines of the last layout (after wrapping).
    int LineCount() const { return _lineCount; }

    void PopulateMesh(UIMeshBuilder& mesh, const Rect& rect) override;
    bool HitTest(Vector2 localPoint, const Rect& rect) const override { return rect.Contains(localPoint); }

private:
    std::string _text;
    float _fontSize = 14.0f;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    FontStyle _fontStyle = FontStyle::Normal;
    bool _richText = true;
    bool _wrap = true;
    float _lineSpacing = 1.0f;
    Font* _font = nullptr;
    int _lineCount = 0;
};

}  // namespace Engine

#include "engine/reflect/EnumTraits.h"
ENGINE_ENUM_NAMES(
    Engine::TextAnchor, {Engine::TextAnchor::UpperLeft, "UpperLeft"},
    {Engine::TextAnchor::UpperCenter, "UpperCenter"}, {Engine::TextAnchor::UpperRight, "UpperRight"},
    {Engine::TextAnchor::MiddleLeft, "MiddleLeft"}, {Engine::TextAnchor::MiddleCenter, "MiddleCenter"},
    {Engine::TextAnchor::MiddleRight, "MiddleRight"}, {Engine::TextAnchor::LowerLeft, "LowerLeft"},
    {Engine::TextAnchor::LowerCenter, "LowerCenter"}, {Engine::TextAnchor::LowerRight, "LowerRight"});
ENGINE_ENUM_NAMES(Engine::FontStyle, {Engine::FontStyle::Normal, "Normal"},
                  {Engine::FontStyle::Bold, "Bold"});
