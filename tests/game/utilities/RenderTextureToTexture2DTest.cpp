/*
 * Checks the conversion of a render texture into a texture that can be read on the CPU, and the
 * ReadPixels call of the render texture itself. Known colours are written into a target, Convert
 * is called, and the size, format and pixels of the result are compared. The formats matter most:
 * each supported target has a matching texture format, while others fall back to 8 bits with an
 * error. The active target is shared static state, so the tests also check that it is empty
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderTexture.h"
#include "game/utilities/RenderTextureToTexture2D.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Color;
using Engine::RenderTexture;
using Engine::RenderTextureFormat;
using Engine::TextureFormat;
using Tarnwick::Utilities::RenderTextureToTexture2D;

class RenderTextureToTexture2DTest : public EngineFixture {};

TEST_F(RenderTextureToTexture2DTest, EightBitTargetGivesATextureOfItsSizeWithTheSamePixels) {
    RenderTexture rt(64, 32, RenderTextureFormat::ARGB32);
    // Red rises along x and green along y, each reaching exactly 1 at the last index, while blue
    // alternates. Swapped axes, flipped rows or a shifted column would therefore change some
    // pixel.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            rt.SetPixel(x, y, Color(x / 63.0f, y / 31.0f, float((x + y) % 2), 1.0f));
    auto texture = RenderTextureToTexture2D::Convert(&rt);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 64);
    EXPECT_EQ(texture->Height(), 32);
    EXPECT_EQ(texture->Format(), TextureFormat::ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(texture->GetPixel(x, y), rt.GetPixel(x, y)) << x << "," << y;
    // The drawable bytes match too (rows from the bottom).
    const uint8_t* p = texture->Pixels() + (size_t(31) * 64 + 63) * 4;
    // The pointer stands at the last pixel, (63, 31), at byte (31 * 64 + 63) * 4 = 8188. Red and
    // green are both 1 there, hence 255.
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(RenderTexture::Active(), nullptr) << "the active target is cleared afterwards";
}

TEST_F(RenderTextureToTexture2DTest, TheTextureFormatFollowsTheTargetsAndKeepsItsPrecision) {
    struct Case {
        RenderTextureFormat target;
        TextureFormat texture;
        // The value put into the target and the value expected from the texture. In the 8-bit row
        // 0.3 * 255 = 76.5 rounds to 77, 1.7 clamps to 1 and -1 to 0. In the integer row 0.4 loses
        // its fraction and reads 0, while 3 is clamped to 1 by the 8-bit texture.
        Color written, read;
    };
    // 8-bit clamps and rounds; half keeps about three decimal digits; float keeps positions as they are.
    for (const Case& c :
         {Case{RenderTextureFormat::ARGB32,
               TextureFormat::ARGB32,
               {0.3f, 1.7f, -1, 1},
               {77 / 255.0f, 1, 0, 1}},
          Case{RenderTextureFormat::ARGBHalf,
               TextureFormat::RGBAHalf,
               {1.5f, -2.25f, 1000, 1},
               {1.5f, -2.25f, 1000, 1}},
          Case{RenderTextureFormat::ARGBFloat,
               TextureFormat::RGBAFloat,
               {123.456f, -7.125e-3f, 3, 1},
               {123.456f, -7.125e-3f, 3, 1}},
          Case{RenderTextureFormat::ARGBInt, TextureFormat::RGBA32, {0.4f, 1, 3, 0}, {0, 1, 1, 0}}}) {
        RenderTexture rt(2, 2, c.target);
        rt.SetPixel(1, 1, c.written);
        auto texture = RenderTextureToTexture2D::Convert(&rt);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Format(), c.texture);
        const Color got = texture->GetPixel(1, 1);
        // The tolerance is far below one 8-bit step (1/255, about 0.004), so a value rounded to
        // the wrong side still fails.
        EXPECT_NEAR(got.r, c.read.r, 1e-4f) << int(c.target);
        EXPECT_NEAR(got.g, c.read.g, 1e-4f) << int(c.target);
        EXPECT_NEAR(got.b, c.read.b, 1e-4f) << int(c.target);
        EXPECT_NEAR(got.a, c.read.a, 1e-4f) << int(c.target);
    }
    // Half precision really is half: 1/3 is not kept exactly.
    RenderTexture half(1, 1, RenderTextureFormat::ARGBHalf);
    // The nearest half to 1/3 is about 0.33325, so an exact match would mean that the value never
    // went through half precision.
    half.SetPixel(0, 0, {1.0f / 3.0f, 0, 0, 0});
    EXPECT_NE(RenderTextureToTexture2D::Convert(&half)->GetPixel(0, 0).r, 1.0f / 3.0f);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

TEST_F(RenderTextureToTexture2DTest, OtherFormatsAreReportedAndReadAsEightBit) {
    // A single-channel float target stands for the formats without a matching texture format.
    // Convert reports it but still returns a texture.
    RenderTexture rt(4, 4, RenderTextureFormat::RFloat);
    rt.SetPixel(0, 0, {0.5f, 0, 0, 1});
    auto texture = RenderTextureToTexture2D::Convert(&rt);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "Unsuported RenderTextureFormat."), 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Format(), TextureFormat::ARGB32);
    // 0.5 * 255 = 127.5, which rounds up to 128.
    EXPECT_NEAR(texture->GetPixel(0, 0).r, 128 / 255.0f, 1e-6f);

    EXPECT_EQ(RenderTextureToTexture2D::Convert(nullptr), nullptr);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "no render texture to convert"), 1);
}

TEST_F(RenderTextureToTexture2DTest, ReadPixelsNeedsAnActiveTargetAndARectangleInsideIt) {
    std::vector<Color> out;
    EXPECT_FALSE(RenderTexture::ReadPixels(0, 0, 1, 1, out));
    {
        // The target lives in its own scope so that it is destroyed while still active, which the
        // last check depends on.
        RenderTexture rt(8, 4, RenderTextureFormat::ARGBFloat);
        rt.SetPixel(7, 3, {9, 8, 7, 6});
        RenderTexture::SetActive(&rt);
        EXPECT_TRUE(RenderTexture::ReadPixels(6, 2, 2, 2, out));
        ASSERT_EQ(out.size(), 4u);
        // The rectangle covers x 6 to 7 and y 2 to 3, stored row by row, so pixel (7, 3) is the
        // last of the four.
        EXPECT_EQ(out[3], Color(9, 8, 7, 6));
        // Column 7 plus a width of 2 goes one past the width of 8. The refused read must also
        // empty the vector, or the caller would see the four old pixels.
        EXPECT_FALSE(RenderTexture::ReadPixels(7, 0, 2, 1, out));
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(RenderTexture::ReadPixels(-1, 0, 1, 1, out));
    }
    EXPECT_EQ(RenderTexture::Active(), nullptr) << "a destroyed target is no longer active";
}

}  // namespace
