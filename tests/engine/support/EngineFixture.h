#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/VirtualClock.h"

// Boots a headless application on a virtual clock with the test assets and captures the log.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetEnabled(true);
        _log = std::make_shared<Engine::MemoryLogSink>();
        Engine::Log::AddSink(_log);
        Engine::AssetDatabase::UnloadAll();
        Engine::ApplicationSettings settings;
        settings.headless = true;
        settings.assetsDir = TARNWICK_TEST_ASSETS_DIR;
        settings.seed = 1234;
        settings.fixedDeltaTime = 0.02f;
        _app = std::make_unique<Engine::Application>(settings);
    }
    void TearDown() override {
        _app.reset();
        Engine::AssetDatabase::UnloadAll();
        Engine::Log::RemoveSink(_log);
    }

    Engine::Application& App() { return *_app; }
    Engine::MemoryLogSink& LogSink() { return *_log; }
    void RunFrames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            _app->Step(dt);
    }
    // Moves real time on without running a frame.
    void AdvanceRealTime(double seconds) { _app->GetVirtualClock()->Advance(seconds); }

private:
    std::unique_ptr<Engine::Application> _app;
    std::shared_ptr<Engine::MemoryLogSink> _log;
};
