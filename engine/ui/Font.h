#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/MathTypes.h"
#include "engine/core/Rect.h"

namespace Engine {

class Texture;

// A typeface in a regular and a bold cut, rasterised by FreeType on demand into one shared
// glyph atlas (a Texture: white, coverage in alpha), so text of both cuts draws with one
// texture. Metrics are in whole pixels of the requested size.
//
// The atlas is 1024 x 1024 pixels, packed in shelves. When it is full it is cleared and
// refilled from the glyphs asked for next (Generation() changes); text lays itself out again
// every time it is drawn, so at worst one frame shows wrong glyphs. A 4 x 4 white block at the
// atlas origin is always kept (WhiteUV).
class Font {
public:
    struct Glyph {
        Rect uv;           // in the atlas, 0..1, origin lower left
        float left = 0;    // bitmap left edge from the pen position, pixels
        float bottom = 0;  // bitmap bottom edge from the baseline (up positive), pixels
        float width = 0;   // bitmap size, pixels
        float height = 0;
        float advance = 0;  // pen movement, pixels
    };
    struct Metrics {
        float ascender = 0;    // above the baseline, pixels
        float descender = 0;   // below the baseline (negative), pixels
        float lineHeight = 0;  // baseline to baseline, pixels
    };

    // DejaVu Sans from fonts-dejavu-core; nullptr (after one logged error) when its files are
    // missing. Lives for the rest of the run.
    static Font* Default();

    // A font from two TrueType files (the bold one may be empty: bold then uses the regular cut).
    Font(const std::filesystem::path& regular, const std::filesystem::path& bold);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool IsValid() const;
    // Rasterises on first use. Never fails for a valid font: unknown characters give the font's
    // missing-glyph box.
    const Glyph& GetGlyph(char32_t code, int pixelSize, bool bold);
    Metrics GetMetrics(int pixelSize, bool bold);
    const Texture& Atlas() const;
    unsigned Generation() const;
    // The centre of a small opaque white block kept in the atlas, so plain-colour UI can be drawn
    // with the atlas bound and batch with text (one texture for a whole canvas).
    Vector2 WhiteUV() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
