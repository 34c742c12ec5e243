// Choosing the backend, screenshots and the PNG files they make.
#include <stb/stb_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/render/PngFile.h"
#include "engine/render/UIDrawList.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Color;
using Engine::Graphics;
namespace fs = std::filesystem;

// The process id keeps test processes that run at the same time from sharing a file. Within one
// process only the name tells files apart, so each test needs a name of its own.
fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("tarnwick-render-" + std::to_string(::getpid()) + "-" + name);
}

class NullGraphicsTest : public EngineFixture {
protected:
    // Graphics was started with App(), so it stops before the base fixture tears down. This also
    // runs after a test whose Shutdown has already stopped graphics, so Stop has to accept being
    // called again.
    void TearDown() override {
        Graphics::Stop();
        EngineFixture::TearDown();
    }
};

TEST_F(NullGraphicsTest, HeadlessDrawsNothingButStillEmptiesTheUIList) {
    ASSERT_TRUE(Graphics::Start(App(), true));
    EXPECT_TRUE(Graphics::IsNull());
    const Engine::Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // One quad is queued in each Render phase, so the list can be empty after three frames only if
    // the frame takes the quads out even without a screen. The hook holds corners by reference, so
    // frames may run only inside this test body.
    App().AddHook(
        Engine::FramePhase::Render,
        [&] { Engine::UIDrawList::Current().AddQuad(corners, corners, Color::White(), nullptr); }, -100);
    RunFrames(3);
    EXPECT_TRUE(Engine::UIDrawList::Current().Commands().empty());
    std::vector<uint8_t> pixels;
    int w = -1, h = -1;
    EXPECT_FALSE(Graphics::ReadPixels(pixels, w, h));
    std::string error;
    EXPECT_FALSE(Graphics::SaveScreenshot(TempFile("null.png"), error));
    // The message has to give the reason, not merely be non-empty.
    EXPECT_NE(error.find("no screen"), std::string::npos) << error;
}

TEST_F(NullGraphicsTest, TheApplicationsQuitStopsGraphics) {
    ASSERT_TRUE(Graphics::Start(App(), true));
    // The test makes no call to Graphics::Stop before the check, so Shutdown alone must have
    // stopped it.
    App().Shutdown();
    EXPECT_FALSE(Graphics::IsStarted());
}

class ScreenshotTest : public RenderFixture {
protected:
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so the base teardown is still reached. A file
        // that was never written, like early.png, is no error here.
        for (const fs::path& f : files)
            fs::remove(f, ec);
        RenderFixture::TearDown();
    }
    // The path is registered before anything is written to it, so TearDown removes the file even
    // when an assertion ends the test early. It is returned by value, so a later push_back cannot
    // invalidate it.
    fs::path File(const std::string& name) {
        files.push_back(TempFile(name));
        return files.back();
    }
    std::vector<fs::path> files;
};

TEST_F(ScreenshotTest, NoFrameYetIsAnErrorNotAnEmptyFile) {
    std::string error;
    fs::path file = File("early.png");
    EXPECT_FALSE(Graphics::SaveScreenshot(file, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(file));
}

// Decoded by a plain PNG reader, the first row of the file is the top of the screen, and
// the picture is opaque even where the camera's background is not.
TEST_F(ScreenshotTest, PngHasTheTopOfTheScreenFirstAndIsOpaque) {
    // The blue background has alpha 0.25, so the alpha check on the bottom row fails if the
    // camera's own alpha reaches the file.
    AddCamera({0, 0, -10}, {0, 0, 0}, {0, 0, 1, 0.25f});
    app->AddHook(
        Engine::FramePhase::Render,
        [] {
            // UI y grows upwards: the strip from HEIGHT - 20 to HEIGHT is the top 20 rows of the
            // screen.
            const Engine::Vector2 c[4] = {{0, HEIGHT - 20.0f},
                                          {float(WIDTH), HEIGHT - 20.0f},
                                          {float(WIDTH), float(HEIGHT)},
                                          {0, float(HEIGHT)}};
            Engine::UIDrawList::Current().AddQuad(c, c, Color::Red(), nullptr);
        },
        -100);
    Frame();
    fs::path file = File("top.png");
    std::string error;
    ASSERT_TRUE(Graphics::SaveScreenshot(file, error)) << error;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels per pixel whatever the file stores, which the byte
    // offsets below rely on; n receives the file's own channel count.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, WIDTH);
    EXPECT_EQ(h, HEIGHT);
    const unsigned char* first = data;                                  // top left
    const unsigned char* last = data + size_t(HEIGHT - 1) * WIDTH * 4;  // bottom left
    // Byte 0 of a pixel is red and byte 2 is blue: the top row must show the quad and the bottom
    // row the background.
    EXPECT_EQ(int(first[0]), 255);
    EXPECT_EQ(int(first[2]), 0);
    EXPECT_EQ(int(last[0]), 0);
    EXPECT_EQ(int(last[2]), 255);
    EXPECT_EQ(int(last[3]), 255);
    stbi_image_free(data);
    // Our own reader gives rows back bottom up.
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(Engine::PngFile::Read(file, w, h, rgba, error)) << error;
    // The first pixel is now the bottom left one, so it is background blue where stb gave the red
    // of the quad.
    EXPECT_EQ(int(rgba[0]), 0);
    EXPECT_EQ(int(rgba[2]), 255);
}

TEST_F(ScreenshotTest, CaptureOnStopWritesTheLastFrameAtShutdown) {
    AddCamera({0, 0, -10}, {0, 0, 0}, Color::Green());
    fs::path file = File("stop.png");
    // The request comes before any frame is drawn, yet the file must hold the green frame that
    // follows.
    Graphics::CaptureOnStop(file);
    Frame();
    app->Shutdown();
    EXPECT_TRUE(Graphics::CaptureSucceeded());
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(Engine::PngFile::Read(file, w, h, rgba, error)) << error;
    EXPECT_EQ(int(rgba[1]), 255);
}

TEST_F(ScreenshotTest, UnwritablePathReportsAnError) {
    AddCamera({0, 0, -10});
    // With a frame drawn, the save cannot fail merely for want of a picture.
    Frame();
    // A regular file cannot act as a folder, so the path below it is unwritable whatever rights
    // the user has. The stream is a temporary and closes at the end of its statement.
    fs::path blocker = File("blocker");
    { std::ofstream(blocker) << "a file where a folder should be"; }
    std::string error;
    EXPECT_FALSE(Graphics::SaveScreenshot(blocker / "shot.png", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
