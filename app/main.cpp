// The tarnwick executable: parses the command line, boots the engine and plays from the project's
// first scene.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/ConsoleLogSink.h"
#include "engine/core/FileLogSink.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StartupHooks.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    unsigned long long seed = 0;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir = TARNWICK_ASSETS_DIR;
    std::string scene;
    std::filesystem::path screenshot;
};

// Frames run before a screenshot is taken when --frames is not given: one second of game time,
// long enough for particles and trails to show.
constexpr int SCREENSHOT_FRAMES = 60;

const char* const USAGE =
    "usage: tarnwick [--headless] [--frames N] [--seed N] [--data-dir DIR] [--assets-dir DIR] [--scene "
    "NAME] [--screenshot FILE.png]\n";

bool ParseNumber(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

// Returns false (after printing why) on a bad command line.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tarnwick: %s needs a value\n%s", argv[i], USAGE);
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames" || a == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber(v, n) || n < 0) {
                std::fprintf(stderr, "tarnwick: %s takes a whole number, not \"%s\"\n", a.data(), v);
                return false;
            }
            if (a == "--frames")
                o.frames = int(n);
            else
                o.seed = (unsigned long long)n;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            o.dataDir = v;
        } else if (a == "--assets-dir") {
            if (!value(v)) return false;
            o.assetsDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            o.scene = v;
        } else if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "tarnwick: unknown option \"%s\"\n%s", argv[i], USAGE);
            return false;
        }
    }
    if (!o.screenshot.empty() && o.headless) {
        std::fprintf(stderr, "tarnwick: --screenshot renders, so it can't be combined with --headless\n%s",
                     USAGE);
        return false;
    }
    return true;
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tarnwick";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tarnwick";
    return std::filesystem::current_path() / "tarnwick-data";
}

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "tarnwick: can't create the data folder %s: %s\n", options.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    Engine::Log::AddSink(std::make_shared<Engine::ConsoleLogSink>());
    Engine::Log::AddSink(std::make_shared<Engine::FileLogSink>(options.dataDir / "tarnwick.log"));

    // A screenshot run is deterministic like a headless one (fixed frame time on the virtual clock,
    // no sound device) but draws through OpenGL into a hidden window.
    const bool screenshot = !options.screenshot.empty();
    if (screenshot && options.frames < 0) options.frames = SCREENSHOT_FRAMES;

    Engine::AssetDatabase::SetRoot(options.assetsDir);
    Engine::ProjectSettings project;
    std::string error;
    if (!Engine::ProjectSettings::Load(project, error)) {
        std::fprintf(stderr, "tarnwick: %s\n", error.c_str());
        return 1;
    }

    Engine::ApplicationSettings settings;
    settings.headless = options.headless || screenshot;
    settings.assetsDir = options.assetsDir;
    settings.dataDir = options.dataDir;
    settings.seed = options.seed;
    settings.fixedDeltaTime = project.fixedDeltaTime;
#ifndef NDEBUG
    settings.developmentBuild = true;
#endif
    Engine::Application app(settings);
    // Touches, mouse and keys are pumped from the first frame on; the sound device (or, headless
    // or without one, the recording backend) is chosen now.
    Engine::Input::Install();
    Engine::Audio::Open(Engine::Audio::Mode::Automatic);
    app.SetTargetFrameRate(project.targetFrameRate);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    app.AddHook(Engine::FramePhase::FrameStart, [&] {
        if (g_stop) app.Quit(0);
    });

    Engine::GraphicsSettings graphics;
    graphics.offscreen = screenshot;
    if (!Engine::Graphics::Start(app, options.headless, graphics)) {
        std::fprintf(stderr,
                     "tarnwick: can't %s (see the log above); use --headless to run without a screen\n",
                     screenshot ? "render offscreen" : "open a window");
        return 1;
    }
    if (screenshot) Engine::Graphics::CaptureOnStop(options.screenshot);

    std::string first = options.scene.empty() ? project.firstScene : options.scene;
    if (!app.Scenes().LoadScene(first)) {
        std::fprintf(stderr, "tarnwick: can't start: scene \"%s\" could not be loaded (see the log above)\n",
                     first.c_str());
        return 1;
    }
    Engine::Log::Info("Started with scene \"" + first + "\"");
    Engine::StartupHooks::RunAfterFirstSceneLoad();
    app.Run(options.frames);
    Engine::Log::Info("Stopped after " + std::to_string(Engine::Time::FrameCount()) + " frames");
    if (screenshot && !Engine::Graphics::CaptureSucceeded()) return 1;
    return app.ExitCode();
}
