/*
 * Gives the async tests a fresh application for each test, whose frames advance only when the test
 * steps it, and a log sink they can count errors in.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/Time.h"
#include "engine/core/VirtualClock.h"

// A headless application on a virtual clock, with the log captured.
class AsyncFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override {
        log = std::make_shared<Engine::MemoryLogSink>();
        // Added before the application exists, so errors during its construction are counted too.
        Engine::Log::AddSink(log);
        app = std::make_unique<Engine::Application>();
    }
    void TearDown() override {
        // The application goes before the sink, so what it logs while shutting down is still
        // captured. A test may have reset it already; a second reset does nothing.
        app.reset();
        Engine::Log::RemoveSink(log);
    }
    void RunFrames(int n, float dt = DT) {
        for (int i = 0; i < n; ++i)
            app->Step(dt);
    }
    // Moves real time on without a frame.
    void AdvanceRealTime(double seconds) { app->GetVirtualClock()->Advance(seconds); }
    int Errors() const { return log->Count(Engine::LogLevel::Error); }

    std::shared_ptr<Engine::MemoryLogSink> log;
    std::unique_ptr<Engine::Application> app;
};
