#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/VirtualClock.h"
#include "engine/storage/Prefs.h"
#include "storage/TempFolder.h"

// A headless application with the game's assets and a data folder of its own, so the
// application's store (Prefs::Main) is a real SQLite file in a fresh folder. Restart() ends the
// run (the store is saved and closed as at a normal quit) and starts another on the same folder.
class DataFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetEnabled(true);
        _log = std::make_shared<Engine::MemoryLogSink>();
        Engine::Log::AddSink(_log);
        Start();
    }
    void TearDown() override {
        Stop();
        Engine::Log::RemoveSink(_log);
    }

    void Start() {
        Engine::AssetDatabase::UnloadAll();
        Engine::ApplicationSettings settings;
        settings.headless = true;
        settings.assetsDir = TARNWICK_ASSETS_DIR;
        settings.dataDir = _folder.Path();
        settings.seed = 1234;
        _app = std::make_unique<Engine::Application>(settings);
    }
    void Stop() {
        _app.reset();
        Engine::Prefs::CloseMain();
        Engine::AssetDatabase::UnloadAll();
    }
    void Restart() {
        Stop();
        Start();
    }

    // The store file as another process would see it now: only what reached the disk.
    std::unique_ptr<Engine::Prefs> OpenSecondStore() const {
        return std::make_unique<Engine::Prefs>(StoreFile());
    }
    std::filesystem::path StoreFile() const { return _folder.Path() / Engine::Prefs::DEFAULT_FILE_NAME; }

    Engine::Application& App() { return *_app; }
    Engine::MemoryLogSink& LogSink() { return *_log; }
    void RunFrames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            _app->Step(dt);
    }
    void AdvanceRealTime(double seconds) { _app->GetVirtualClock()->Advance(seconds); }

private:
    StorageTests::TempFolder _folder;
    std::unique_ptr<Engine::Application> _app;
    std::shared_ptr<Engine::MemoryLogSink> _log;
};
