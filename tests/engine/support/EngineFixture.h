#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/Screen.h"
#include "engine/core/VirtualClock.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/render/Graphics.h"

// Boots a headless application on a virtual clock with the test assets and captures the log.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // CTest's ENVIRONMENT property splits its list on ';' in gtest discovery and keeps only the
        // first variable, so the headless drivers are made sure of here (an explicit choice wins).
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Engine::Log::SetEnabled(true);
        _log = std::make_shared<Engine::MemoryLogSink>();
        Engine::Log::AddSink(_log);
        Engine::AssetDatabase::UnloadAll();
        Engine::Screen::SetSize(1920, 1080);
        Engine::Screen::ResetSafeArea();
        Engine::ApplicationSettings settings;
        settings.headless = true;
        settings.assetsDir = TARNWICK_TEST_ASSETS_DIR;
        settings.seed = 1234;
        settings.fixedDeltaTime = 0.02f;
        settings.dataDir = dataDir;
        _app = std::make_unique<Engine::Application>(settings);
        // Pumped from the first frame, as at start-up, whether or not anything asks.
        Engine::Input::Install();
        // Headless: the Null renderer (nothing drawn; the UI draw list still emptied every frame).
        Engine::Graphics::Start(*_app, true);
    }
    void TearDown() override {
        _app.reset();
        Engine::AssetDatabase::UnloadAll();
        Engine::Log::RemoveSink(_log);
    }

    // The application's data folder (its store lives there); empty: the store is memory-only. Set it
    // before SetUp.
    std::filesystem::path dataDir;

    Engine::Application& App() { return *_app; }
    Engine::MemoryLogSink& LogSink() { return *_log; }
    void RunFrames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            _app->Step(dt);
    }
    // Moves real time on without running a frame.
    void AdvanceRealTime(double seconds) { _app->GetVirtualClock()->Advance(seconds); }

    // Touch injection. Touches enter Input's event queue exactly like the platform's finger
    // events and take effect at the next frame's Input phase, so the UI and gestures see them
    // as a real finger. Screen pixels, origin lower left.
    void PressTouch(int fingerId, Engine::Vector2 position) { Engine::Input::QueuePress(fingerId, position); }
    void MoveTouch(int fingerId, Engine::Vector2 position) { Engine::Input::QueueMove(fingerId, position); }
    void ReleaseTouch(int fingerId) { Engine::Input::QueueRelease(fingerId); }
    void CancelTouch(int fingerId) { Engine::Input::QueueCancel(fingerId); }
    // A press in one frame and the release in the next, both run.
    void Tap(Engine::Vector2 position, int fingerId = 1) {
        PressTouch(fingerId, position);
        RunFrames(1);
        ReleaseTouch(fingerId);
        RunFrames(1);
    }
    // The timetable of touches and keys (frames count from the next one).
    Engine::ScriptedTouches& Script() { return Engine::Input::Script(); }

    // What the headless audio backend was asked to play.
    Engine::NullAudioBackend& AudioRecorder() { return *Engine::Audio::Recorder(); }

private:
    std::unique_ptr<Engine::Application> _app;
    std::shared_ptr<Engine::MemoryLogSink> _log;
};
