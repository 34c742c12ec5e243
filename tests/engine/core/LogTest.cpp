#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/FileLogSink.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

namespace {

class LogTest : public EngineFixture {};

TEST_F(LogTest, RecordsKeepLevelTextAndContext) {
    Engine::GameObject* go = Engine::GameObject::Create("Speaker");
    Engine::Log::Warning("<b>[MWorld]:</b> careful", go);
    ASSERT_EQ(LogSink().Records().size(), 1u);
    const auto& r = LogSink().Records()[0];
    EXPECT_EQ(r.level, Engine::LogLevel::Warning);
    EXPECT_EQ(r.text, "<b>[MWorld]:</b> careful");  // rich-text tags pass through unchanged
    EXPECT_EQ(r.context.Get(), go);
    EXPECT_EQ(r.contextName, "Speaker");
}

TEST_F(LogTest, ADestroyedContextIsLeftOutButTheTextIsWritten) {
    Engine::GameObject* go = Engine::GameObject::Create("Gone");
    Engine::Log::Info("before", go);
    Engine::Object::Destroy(go);
    EXPECT_FALSE(LogSink().Records()[0].context.IsAlive());
    auto* loose = new Engine::GameObject("Loose");
    Engine::Object::Destroy(loose);  // not owned by a scene: marked destroyed, memory stays ours
    Engine::Log::Error("after", loose);
    EXPECT_EQ(LogSink().Records().back().text, "after");
    EXPECT_TRUE(LogSink().Records().back().contextName.empty());
    delete loose;
}

TEST_F(LogTest, TheSwitchSilencesEveryLevel) {
    Engine::Log::SetEnabled(false);
    Engine::Log::Info("i");
    Engine::Log::Warning("w");
    Engine::Log::Error("e");
    Engine::Log::SetEnabled(true);
    EXPECT_TRUE(LogSink().Records().empty());
}

TEST_F(LogTest, TheFileSinkAppendsOneLinePerRecord) {
    auto path =
        std::filesystem::temp_directory_path() / ("tarnwick-log-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    {
        auto sink = std::make_shared<Engine::FileLogSink>(path);
        Engine::Log::AddSink(sink);
        Engine::Log::Info("first");
        Engine::Log::Error("second");
        Engine::Log::RemoveSink(sink);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Info    frame 0: first\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Error   frame 0: second\n"), std::string::npos) << text.str();
    std::filesystem::remove(path);
}

}  // namespace
