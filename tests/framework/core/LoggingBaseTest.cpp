/*
 * Checks the prefix, level and context object that the logging base classes attach to a message.
 * Two small component types are registered with the engine, added to game objects and made to log,
 * and the tests then read the captured records in call order.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "framework/core/MBSystemWithLog.h"
#include "support/EngineFixture.h"

namespace FrameworkTests {

// The expected prefix is "Talker" without the namespace, although the class lives in
// FrameworkTests.
class Talker : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(Talker, Ambrel::Utilities::MBWithLog)
};
class Watcher : public Ambrel::Utilities::MBSystemWithLog {
    ENGINE_OBJECT(Watcher, Ambrel::Utilities::MBSystemWithLog)
};
ENGINE_REGISTER(Talker, t) {}
ENGINE_REGISTER(Watcher, t) {}

}  // namespace FrameworkTests

namespace {

using FrameworkTests::Talker;
using FrameworkTests::Watcher;

class LoggingBase : public EngineFixture {};

TEST_F(LoggingBase, PrefixesWithTheShortClassNameAndAttachesTheObject) {
    auto* go = Engine::GameObject::Create("Speaker");
    auto* t = go->AddComponent<Talker>();
    t->Log("LevelsConfig is not stated");
    // An int and a float are passed directly and appear as the plain texts 42 and 2.5.
    t->LogWarning(42);
    t->LogError(2.5f);
    const auto& r = LogSink().Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].text, "<b>[Talker]:</b> LevelsConfig is not stated");
    EXPECT_EQ(r[0].level, Engine::LogLevel::Info);
    // The context is the game object that carries the component, not the component itself.
    EXPECT_EQ(r[0].context.Get(), go);
    EXPECT_EQ(r[1].text, "<b>[Talker]:</b> 42");
    EXPECT_EQ(r[1].level, Engine::LogLevel::Warning);
    EXPECT_EQ(r[2].text, "<b>[Talker]:</b> 2.5");
    EXPECT_EQ(r[2].level, Engine::LogLevel::Error);
}

TEST_F(LoggingBase, SystemsNameTheTargetObject) {
    auto* sys = Engine::GameObject::Create("Systems")->AddComponent<Watcher>();
    auto* enemy = Engine::GameObject::Create("Enemy (3)")->AddComponent<Talker>();
    // The prefix names both the system and the target's object, and the context is the target's
    // object instead of the system's own.
    sys->ELogWarning("hit", *enemy);
    sys->Log("plain");
    const auto& r = LogSink().Records();
    EXPECT_EQ(r[0].text, "<b>[Watcher, Enemy (3)]:</b> hit");
    EXPECT_EQ(r[0].context.Get(), &enemy->GetGameObject());
    EXPECT_EQ(r[1].text, "<b>[Watcher]:</b> plain");
}

}  // namespace
