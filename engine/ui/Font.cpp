/*
 * Turns characters into textured quads' data: GetGlyph looks up a cached glyph, or has FreeType
 * render it, finds room on the current shelf and copies the bitmap into the atlas. The cache, the
 * shelf cursor and the pixels describe one another, so ClearAtlas resets all three together and
 * raises the generation. That clear can happen inside any GetGlyph call that misses the cache,
 * which makes earlier glyph references and their UVs invalid.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

constexpr int ATLAS_SIZE = 1024;
constexpr int PADDING = 1;  // empty texels between glyphs, so filtering never bleeds
constexpr int WHITE_SIZE = 4;

// The initialiser runs once, on the first call. A failed start is stored as null, and the
// constructor then leaves both faces null.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// Bit 0 holds the cut, bits 1 to 23 the size and the bits from 24 up the character, so the parts
// never overlap. Character 65 at size 16 in bold gives 65 * 2^24 + 33.
uint64_t GlyphKey(char32_t code, int size, bool bold) {
    return (uint64_t(code) << 24) | (uint64_t(size & 0x7fffff) << 1) | (bold ? 1u : 0u);
}

}  // namespace

struct Font::Impl {
    FT_Face faces[2] = {nullptr, nullptr};
    Texture atlas{ATLAS_SIZE, ATLAS_SIZE};
    std::unordered_map<uint64_t, Glyph> glyphs;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    unsigned generation = 0;

    ~Impl() {
        for (FT_Face& f : faces)
            if (f) FT_Done_Face(f);
    }

    // Falls back to the regular face when no bold one is loaded; the result is null if that is
    // missing too.
    FT_Face Face(bool bold) { return bold && faces[1] ? faces[1] : faces[0]; }

    Impl() { ClearAtlas(); }

    void ClearAtlas() {
        // Destroys the cached glyphs, so references handed out by GetGlyph dangle from here on.
        glyphs.clear();
        shelfX = shelfY = shelfHeight = 0;
        std::memset(atlas.Pixels(), 0, size_t(ATLAS_SIZE) * ATLAS_SIZE * 4);
        // The white block for plain-colour geometry comes first.
        int x = 0, y = 0;
        // Must follow the shelf reset: only then does the block land at (0, 0), where WhiteUV
        // expects it. The first glyph after it starts at x = 5.
        Allocate(WHITE_SIZE, WHITE_SIZE, x, y);
        for (int row = 0; row < WHITE_SIZE; ++row)
            std::memset(atlas.Pixels() + size_t(row) * ATLAS_SIZE * 4, 255, WHITE_SIZE * 4);
        atlas.MarkChanged();
        ++generation;
    }

    // A free spot of w x h texels, or false when the atlas is full.
    bool Allocate(int w, int h, int& x, int& y) {
        if (w + PADDING > ATLAS_SIZE || h + PADDING > ATLAS_SIZE) return false;
        // Opens a new shelf above the tallest item of the current one. With shelfX at 1000, a
        // glyph 30 wide needs 1031 texels and wraps.
        if (shelfX + w + PADDING > ATLAS_SIZE) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + h + PADDING > ATLAS_SIZE) return false;
        x = shelfX;
        y = shelfY;
        shelfX += w + PADDING;
        shelfHeight = std::max(shelfHeight, h + PADDING);
        return true;
    }
};

Font* Font::Default() {
    // A failed load is kept as null as well, so later calls do not try again.
    static std::unique_ptr<Font> font = [] {
        const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
        auto f = std::make_unique<Font>(dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf");
        if (!f->IsValid()) {
            Log::Error("Can't load the default font from " + dir.string() + " (install fonts-dejavu-core)");
            f.reset();
        }
        return f;
    }();
    return font.get();
}

Font::Font(const std::filesystem::path& regular, const std::filesystem::path& bold)
    : _impl(std::make_unique<Impl>()) {
    _impl->atlas.SetName("GlyphAtlas");
    FT_Library lib = Library();
    if (!lib) return;
    // Null is the mark for "no face" that Face, IsValid and the destructor test, so a failed load
    // resets the pointer.
    if (FT_New_Face(lib, regular.string().c_str(), 0, &_impl->faces[0]) != 0) _impl->faces[0] = nullptr;
    if (!bold.empty() && FT_New_Face(lib, bold.string().c_str(), 0, &_impl->faces[1]) != 0)
        _impl->faces[1] = nullptr;
}

Font::~Font() = default;

bool Font::IsValid() const {
    return _impl->faces[0] != nullptr;
}
const Texture& Font::Atlas() const {
    return _impl->atlas;
}
unsigned Font::Generation() const {
    return _impl->generation;
}
Vector2 Font::WhiteUV() const {
    // Two texels in from the block's edges (2 / 1024), so linear filtering samples only white.
    const float c = 0.5f * float(WHITE_SIZE) / float(ATLAS_SIZE);
    return {c, c};
}

Font::Metrics Font::GetMetrics(int pixelSize, bool bold) {
    Metrics m;
    FT_Face face = _impl->Face(bold);
    if (!face || pixelSize <= 0) return m;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    // FreeType gives these in 1/64 pixel: 960 becomes 15.
    m.ascender = float(face->size->metrics.ascender) / 64.0f;
    m.descender = float(face->size->metrics.descender) / 64.0f;
    m.lineHeight = float(face->size->metrics.height) / 64.0f;
    return m;
}

const Font::Glyph& Font::GetGlyph(char32_t code, int pixelSize, bool bold) {
    static const Glyph NONE{};
    Impl& im = *_impl;
    FT_Face face = im.Face(bold);
    if (!face || pixelSize <= 0) return NONE;
    // Without a bold face, a bold request shares the regular entry instead of storing the same
    // bitmap twice.
    bool realBold = bold && im.faces[1];
    uint64_t key = GlyphKey(code, pixelSize, realBold);
    if (auto it = im.glyphs.find(key); it != im.glyphs.end()) return it->second;

    // The size is state of the face that GetMetrics and other glyph sizes also change, so it is
    // set before each load.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0 &&
        FT_Load_Glyph(face, 0, FT_LOAD_RENDER) != 0)
        return NONE;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    Glyph g;
    g.advance = float(slot->advance.x) / 64.0f;
    g.left = float(slot->bitmap_left);
    g.width = float(bmp.width);
    g.height = float(bmp.rows);
    // The bitmap's top is measured up from the baseline: a top of 12 with 16 rows puts the bottom
    // at -4.
    g.bottom = float(slot->bitmap_top) - g.height;
    int w = int(bmp.width), h = int(bmp.rows);
    // Glyphs without pixels, such as a space, take no atlas room but are still cached for their
    // advance.
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!im.Allocate(w, h, x, y)) {
            im.ClearAtlas();
            if (!im.Allocate(w, h, x, y)) return NONE;
            // The clear dropped the face's size; the slot still holds this glyph's bitmap.
        }
        uint8_t* pixels = im.atlas.Pixels();
        // FreeType rows go top to bottom, the texture's bottom to top.
        for (int row = 0; row < h; ++row) {
            const unsigned char* src = bmp.buffer + row * bmp.pitch;
            // With y = 5 and h = 10, source row 0 goes to texel row 14 and row 9 to row 5.
            uint8_t* dst = pixels + (size_t(y + (h - 1 - row)) * ATLAS_SIZE + size_t(x)) * 4;
            for (int col = 0; col < w; ++col) {
                dst[col * 4 + 0] = 255;
                dst[col * 4 + 1] = 255;
                dst[col * 4 + 2] = 255;
                // Mono bitmaps pack eight pixels per byte, highest bit first: column 10 is bit 5
                // of byte 1.
                dst[col * 4 + 3] = bmp.pixel_mode == FT_PIXEL_MODE_MONO
                                       ? ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255
                                       : src[col];
            }
        }
        im.atlas.MarkChanged();
        const float inv = 1.0f / float(ATLAS_SIZE);
        g.uv = {float(x) * inv, float(y) * inv, float(w) * inv, float(h) * inv};
    }
    // Inserted only after a possible ClearAtlas, which would otherwise drop the new entry.
    return im.glyphs.emplace(key, g).first->second;
}

}  // namespace Engine
