/*
 * Registers a counting and a throwing start-up hook at namespace scope, then runs the hooks twice
 * and expects one count and one logged error.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/StartupHooks.h"
#include "support/EngineFixture.h"

namespace {

int runs = 0;

ENGINE_AFTER_FIRST_SCENE_LOAD(CountRuns) {
    ++runs;
}
ENGINE_AFTER_FIRST_SCENE_LOAD(Fails) {
    throw std::runtime_error("no luck");
}

class StartupHooksTest : public EngineFixture {};

TEST_F(StartupHooksTest, RunOncePerApplicationAndSurviveAFailingOne) {
    // The counter is global, so the test compares against its earlier value.
    int before = runs;
    Engine::StartupHooks::RunAfterFirstSceneLoad();
    Engine::StartupHooks::RunAfterFirstSceneLoad();
    EXPECT_EQ(runs, before + 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "Unhandled error in start-up hook Fails: no luck"), 1);
}

}  // namespace
