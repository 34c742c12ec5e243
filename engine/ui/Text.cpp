/*
 * Lays out a label and writes one textured quad for each glyph that has a bitmap. Parse flattens
 * the UTF-8 string and its tags into styled code points; PopulateMesh then breaks these into
 * lines, places the block by the alignment and walks each line with a pen. Layout is done in
 * pixels, and only the finished quads are scaled back to canvas units. Nothing but the line count
 * is kept between calls.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <string_view>

#include "engine/ui/Font.h"
#include "engine/ui/UIMeshBuilder.h"

namespace Engine {

ENGINE_REGISTER(Text, t) {
    t.Field("text", &Text::_text);
    t.Field("fontSize", &Text::_fontSize);
    t.Field("alignment", &Text::_alignment);
    t.Field("fontStyle", &Text::_fontStyle);
    t.Field("richText", &Text::_richText);
    t.Field("wrap", &Text::_wrap);
    t.Field("lineSpacing", &Text::_lineSpacing);
}

namespace {

// Next code point of UTF-8 text; a malformed byte reads as U+FFFD and is skipped alone.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of bytes that follow: 0xE2 >> 4 is 14, so two
    // follow. A stray continuation byte gives -1. The caller must pass i below s.size().
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A longer sequence needs its last byte, at i + extra, inside the string. The added 1 keeps a
    // plain ASCII byte at the very end from failing this test.
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for one, two or three following
    // bytes. E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (cc & 0x3F);
    }
    i += size_t(extra) + 1;
    return code;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leaves out untouched when it returns false, and the caller then shows the tag as text.
bool ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
        float ch[4] = {1, 1, 1, 1};
        // Reads three pairs of digits for length 7 and four for length 9; alpha stays 1 without a
        // fourth pair. "#FF8000" gives 1, 128/255 and 0.
        for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
            int hi = HexDigit(v[1 + k * 2]), lo = HexDigit(v[2 + k * 2]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = float(hi * 16 + lo) / 255.0f;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    static const std::pair<std::string_view, Color> NAMES[] = {
        {"red", {1, 0, 0, 1}},          {"green", {0, 1, 0, 1}}, {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}}, {"yellow", {1, 0.92f, 0.016f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    for (auto& [name, c] : NAMES)
        if (v == name) {
            out = c;
            return true;
        }
    return false;
}

}  // namespace

Font* Text::GetFont() const {
    return _font ? _font : Font::Default();
}

std::vector<Text::Run> Text::Parse(const std::string& text, bool rich, bool bold, const Color& color) {
    std::vector<Run> runs;
    // Bold is a depth and colours are a stack, so a closing tag returns to the enclosing style. A
    // closing tag with nothing open is not taken.
    int boldDepth = 0;
    std::vector<Color> colors;
    std::string_view s(text);
    size_t i = 0;
    while (i < s.size()) {
        if (rich && s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                bool taken = true;
                Color c;
                if (tag == "b")
                    ++boldDepth;
                else if (tag == "/b" && boldDepth > 0)
                    --boldDepth;
                else if (tag.substr(0, 6) == "color=" && ParseColor(tag.substr(6), c))
                    colors.push_back(c);
                else if (tag == "/color" && !colors.empty())
                    colors.pop_back();
                else
                    taken = false;
                // When the tag is not taken, i still points at '<', which is emitted as a
                // character, and scanning goes on just after it. In "<x<b>" the "<x" is shown and
                // the <b> still works.
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        char32_t code = NextCodePoint(s, i);
        Color runColor = colors.empty() ? color : colors.back();
        // Untagged text already carries the label's alpha in color, so only tagged colours are
        // multiplied by it.
        if (!colors.empty()) runColor.a *= color.a;
        runs.push_back({code, bold || boldDepth > 0, runColor});
    }
    return runs;
}

void Text::PopulateMesh(UIMeshBuilder& mesh, const Rect& rect) {
    // Reset before the early returns, so a label that draws nothing reports zero lines.
    _lineCount = 0;
    Font* font = GetFont();
    if (!font || _text.empty() || _fontSize <= 0) return;
    const float ppu = mesh.PixelsPerUnit();
    // Glyphs are requested at whole pixel sizes: font size 14 at 1.5 pixels per unit gives 21.
    const int pixelSize = int(std::lround(_fontSize * ppu));
    if (pixelSize <= 0) return;
    const float unit = 1.0f / ppu;  // canvas units per pixel
    const bool baseBold = _fontStyle == FontStyle::Bold;
    std::vector<Run> runs = Parse(_text, _richText, baseBold, GetColor());
    mesh.SetTexture(&font->Atlas());
    mesh.SetSnapQuadsToPixels(true);

    // Break into lines of [begin, end) with their widths in pixels.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    const float maxWidth = rect.width * ppu;
    // SIZE_MAX means the current line has no space to break at yet.
    size_t lineStart = 0, lastSpace = SIZE_MAX;
    float pen = 0, widthAtSpace = 0;
    auto advance = [&](size_t k) { return font->GetGlyph(runs[k].code, pixelSize, runs[k].bold).advance; };
    for (size_t k = 0; k < runs.size(); ++k) {
        char32_t code = runs[k].code;
        if (code == '\n') {
            lines.push_back({lineStart, k, pen});
            lineStart = k + 1;
            pen = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        float a = advance(k);
        if (code == ' ') {
            lastSpace = k;
            // The width is taken before the space's own advance, so a line broken here does not
            // count it.
            widthAtSpace = pen;
        } else if (_wrap && pen + a > maxWidth && lastSpace != SIZE_MAX && lastSpace >= lineStart) {
            // Ends the line before the last space, drops that space and measures again what moves
            // down. With a width of 50 and advances of 10, "aaa bbb" overflows at the second b:
            // the first line is 30 wide, and the pen restarts at 10 for the b already passed.
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            lineStart = lastSpace + 1;
            pen = 0;
            for (size_t j = lineStart; j < k; ++j)
                pen += advance(j);
            lastSpace = SIZE_MAX;
        }
        pen += a;
    }
    // Pushed even when empty, so there is at least one line and lines.size() - 1 below cannot wrap
    // around.
    lines.push_back({lineStart, runs.size(), pen});
    // Trailing spaces do not count for alignment.
    for (Line& l : lines)
        while (l.end > l.begin && runs[l.end - 1].code == ' ') {
            l.width -= advance(l.end - 1);
            --l.end;
        }
    _lineCount = int(lines.size());

    // Metrics follow the label's own style, so bold tags do not change the line spacing.
    Font::Metrics m = font->GetMetrics(pixelSize, baseBold);
    const float lineHeight = m.lineHeight * _lineSpacing;
    // The line height counts only between baselines. Ascender 15, descender -4 and line height 20
    // give 19 + 40 = 59 for three lines.
    const float blockHeight = m.ascender - m.descender + lineHeight * float(lines.size() - 1);
    // Relies on TextAnchor listing its values in rows of three: MiddleRight is 5, so column 2, row
    // 1.
    const int column = int(_alignment) % 3, row = int(_alignment) / 3;
    const float top = rect.YMax() * ppu;
    float firstBaseline;
    if (row == 0)
        firstBaseline = top - m.ascender;
    else if (row == 1)
        firstBaseline = rect.Center().y * ppu + blockHeight * 0.5f - m.ascender;
    else
        firstBaseline = rect.YMin() * ppu - m.descender + lineHeight * float(lines.size() - 1);

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = column == 0   ? rect.XMin() * ppu
                  : column == 1 ? rect.Center().x * ppu - l.width * 0.5f
                                : rect.XMax() * ppu - l.width;
        const float baseline = firstBaseline - lineHeight * float(li);
        for (size_t k = l.begin; k < l.end; ++k) {
            const Font::Glyph& g = font->GetGlyph(runs[k].code, pixelSize, runs[k].bold);
            if (g.width > 0 && g.height > 0) {
                // Only the quad's position is rounded; x keeps its fraction, so rounding errors do
                // not add up along the line.
                float x0 = std::round(x + g.left), y0 = std::round(baseline) + g.bottom;
                Rect quad{x0 * unit, y0 * unit, g.width * unit, g.height * unit};
                mesh.AddRect(quad, g.uv, runs[k].color);
            }
            x += g.advance;
        }
    }
}

}  // namespace Engine
