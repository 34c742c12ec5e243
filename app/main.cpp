// The tarnwick executable: parses the command line, boots the engine and plays from the project's
// first scene.
//
// Its own status lines ("Stopped after N frames", the screenshot's outcome, what it does without a
// display) are printed to the terminal, not logged: a release build switches the game log off once
// the start-up is done, and these lines must reach the player all the same.

#include <dlfcn.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The game is laid out for a portrait phone screen of this size; a window of this shape is shrunk
// to fit the desktop, screenshots are taken at it.
constexpr int REFERENCE_WIDTH = 1080;
constexpr int REFERENCE_HEIGHT = 1920;
constexpr int MIN_SIZE = 32;
constexpr int MAX_SIZE = 8192;

// Frames run before a screenshot is taken when --frames is not given: one second of game time,
// long enough for particles and trails to show.
constexpr int SCREENSHOT_FRAMES = 60;

const char* const LOG_FILE = "tarnwick.log";

struct Options {
    bool headless = false;
    bool keepLog = false;
    bool help = false;
    int frames = -1;
    uint64_t seed = 0;
    int width = 0;  // 0: the reference portrait size
    int height = 0;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir = TARNWICK_ASSETS_DIR;
    std::string scene;
    std::filesystem::path screenshot;
};

const char* const USAGE =
    "usage: tarnwick [--headless] [--frames N] [--seed N] [--size WxH] [--scene NAME] [--screenshot "
    "FILE.png]\n"
    "                [--data-dir DIR] [--assets-dir DIR] [--log] [--help]\n";

void PrintUsageError(const std::string& message) {
    std::fprintf(stderr, "tarnwick: %s\n%sTry 'tarnwick --help' for more.\n", message.c_str(), USAGE);
}

// A whole decimal number without sign or spaces, at most `max`.
bool ParseWhole(std::string_view text, uint64_t max, uint64_t& out) {
    if (text.empty()) return false;
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = uint64_t(c - '0');
        if (n > (max - digit) / 10) return false;
        n = n * 10 + digit;
    }
    out = n;
    return true;
}

// "WxH" with both sides within [MIN_SIZE, MAX_SIZE].
bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    uint64_t w = 0, h = 0;
    if (!ParseWhole(text.substr(0, x), MAX_SIZE, w) || !ParseWhole(text.substr(x + 1), MAX_SIZE, h))
        return false;
    if (w < MIN_SIZE || h < MIN_SIZE) return false;
    width = int(w);
    height = int(h);
    return true;
}

// Returns false (after printing why) on a bad command line.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const char* v = nullptr;
        // The option's value; a missing or empty one is a usage error.
        auto value = [&] {
            if (i + 1 >= argc) {
                PrintUsageError(std::string(a) + " needs a value");
                return false;
            }
            v = argv[++i];
            if (*v == '\0') {
                PrintUsageError(std::string(a) + " needs a value, not an empty one");
                return false;
            }
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--log") {
            o.keepLog = true;
        } else if (a == "--frames") {
            uint64_t n = 0;
            if (!value()) return false;
            if (!ParseWhole(v, uint64_t(std::numeric_limits<int>::max()), n) || n < 1) {
                PrintUsageError("--frames takes a whole number from 1 to " +
                                std::to_string(std::numeric_limits<int>::max()) + ", not \"" + v + "\"");
                return false;
            }
            o.frames = int(n);
        } else if (a == "--seed") {
            if (!value()) return false;
            if (!ParseWhole(v, std::numeric_limits<uint64_t>::max(), o.seed)) {
                PrintUsageError("--seed takes a whole number from 0 to " +
                                std::to_string(std::numeric_limits<uint64_t>::max()) + ", not \"" + v + "\"");
                return false;
            }
        } else if (a == "--size") {
            if (!value()) return false;
            if (!ParseSize(v, o.width, o.height)) {
                PrintUsageError("--size takes WIDTHxHEIGHT in pixels, each from " + std::to_string(MIN_SIZE) +
                                " to " + std::to_string(MAX_SIZE) + " (for example 540x960), not \"" + v +
                                "\"");
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value()) return false;
            o.dataDir = v;
        } else if (a == "--assets-dir") {
            if (!value()) return false;
            o.assetsDir = v;
        } else if (a == "--screenshot") {
            if (!value()) return false;
            o.screenshot = v;
        } else if (a == "--scene") {
            if (!value()) return false;
            o.scene = v;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            PrintUsageError("unknown option \"" + std::string(a) + "\"");
            return false;
        }
    }
    if (!o.screenshot.empty() && o.headless) {
        PrintUsageError("--screenshot renders, so it can't be combined with --headless");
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

// The scenes of the assets folder, by the name --scene takes.
std::vector<std::string> SceneNames(const std::filesystem::path& assetsDir) {
    std::vector<std::string> names;
    std::error_code ec;
    constexpr std::string_view SUFFIX = ".scene.json";
    for (const auto& entry : std::filesystem::directory_iterator(assetsDir / "scenes", ec)) {
        const std::string file = entry.path().filename().string();
        if (file.size() > SUFFIX.size() && file.ends_with(SUFFIX))
            names.push_back(file.substr(0, file.size() - SUFFIX.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void PrintHelp(const Options& o) {
    std::printf(
        "%s\n"
        "Plays Tarnwick. Without a display it renders offscreen; without a sound device it plays silently.\n"
        "\n"
        "  --headless         no window and no sound device; frames advance by a fixed frame time\n"
        "  --frames N         stop after N frames (1 to %d); default: play until the window closes\n"
        "  --seed N           seed of the game's random numbers (0 to %llu); default 0\n"
        "  --size WxH         window and screenshot size in pixels (%d to %d each); default %dx%d,\n"
        "                     the window shrunk to fit the desktop\n"
        "  --scene NAME       start in scene NAME instead of the project's first scene\n"
        "  --screenshot FILE  render offscreen, write the last frame to FILE (PNG) and stop; runs %d\n"
        "                     frames unless --frames says otherwise; exits 1 when the file can't be written\n"
        "  --data-dir DIR     folder for the player's data and the log (default below)\n"
        "  --assets-dir DIR   folder the game's assets are read from (default below)\n"
        "  --log              keep the game log on after start-up in a release build (for bug reports)\n"
        "  -h, --help         show this help and exit\n"
        "\n",
        USAGE, std::numeric_limits<int>::max(), (unsigned long long)std::numeric_limits<uint64_t>::max(),
        MIN_SIZE, MAX_SIZE, REFERENCE_WIDTH, REFERENCE_HEIGHT, SCREENSHOT_FRAMES);
    // The project's first scene is the one played without --scene.
    Engine::AssetDatabase::SetRoot(o.assetsDir);
    Engine::ProjectSettings project;
    std::string error;
    if (!Engine::ProjectSettings::Load(project, error)) project.firstScene.clear();
    std::string list;
    for (const std::string& s : SceneNames(o.assetsDir))
        list += (list.empty() ? "" : ", ") + s + (s == project.firstScene ? " (the first)" : "");
    std::printf("Scenes:      %s\n", list.empty() ? "(none found)" : list.c_str());
    std::printf("Assets:      %s\n", o.assetsDir.c_str());
    std::printf("Player data: %s\n", o.dataDir.c_str());
    std::printf(
        "Log:         %s\n"
        "             older ones in %s.1 to .%d; a release build stops logging once the game has\n"
        "             started, unless --log is given\n",
        (o.dataDir / LOG_FILE).c_str(), LOG_FILE, Engine::FileLogSink::DEFAULT_KEPT_FILES);
}

// No X11 or Wayland display to open and no driver named: SDL would probe them (Wayland's client
// library prints an error) before falling back to its offscreen driver. Go there directly.
bool NoDisplay() {
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
}

// ALSA prints a line to stderr for every step of failing to open a card that isn't there; the
// failure itself reaches the log as "No sound device". SDL loads ALSA at run time, so the library is
// loaded here first (the same instance SDL gets) and its error printer silenced.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver && std::string_view(driver) != "alsa") return;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (!set) return;
    set(IgnoreAlsaError);
    // The library stays loaded: SDL uses it, and the handler must outlive every use.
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
    if (options.help) {
        PrintHelp(options);
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "tarnwick: can't create the data folder %s: %s\n", options.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    Engine::Log::AddSink(std::make_shared<Engine::ConsoleLogSink>());
    Engine::Log::AddSink(std::make_shared<Engine::FileLogSink>(options.dataDir / LOG_FILE));

    // A screenshot run is deterministic like a headless one (fixed frame time on the virtual clock,
    // no sound device) but draws through OpenGL into a hidden window.
    const bool screenshot = !options.screenshot.empty();
    if (screenshot && options.frames < 0) options.frames = SCREENSHOT_FRAMES;
    const bool noDisplay = !options.headless && !screenshot && NoDisplay();
    if (noDisplay) std::fputs("tarnwick: no display: running offscreen\n", stderr);
    if (!options.headless && !screenshot) SilenceAlsa();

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
    settings.keepLogOn = options.keepLog;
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
    const bool sized = options.width > 0;
    graphics.width = sized ? options.width : REFERENCE_WIDTH;
    graphics.height = sized ? options.height : REFERENCE_HEIGHT;
    graphics.fitToDesktop = !sized;
    graphics.offscreen = screenshot || noDisplay;
    if (!Engine::Graphics::Start(app, options.headless, graphics)) {
        std::fprintf(stderr,
                     "tarnwick: can't %s (see the log above); use --headless to run without a screen\n",
                     graphics.offscreen ? "render offscreen" : "open a window");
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
    std::printf("Stopped after %d frames\n", Engine::Time::FrameCount());
    std::fflush(stdout);  // before any failure line on stderr
    if (screenshot) {
        if (!Engine::Graphics::CaptureSucceeded()) {
            std::fprintf(stderr, "tarnwick: screenshot not written: %s\n",
                         Engine::Graphics::CaptureError().empty() ? "the run ended before it was taken"
                                                                  : Engine::Graphics::CaptureError().c_str());
            return 1;
        }
        std::printf("Screenshot written to %s\n", options.screenshot.c_str());
    }
    std::fflush(stdout);
    return app.ExitCode();
}
