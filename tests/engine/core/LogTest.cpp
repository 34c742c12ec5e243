/*
 * Covers logging from the call to the written file. The first tests read back the records caught
 * by the fixture's sink: level, unchanged text and the object they concern. The file tests attach
 * their own FileLogSink, write through the shared Log, remove the sink and then inspect what is on
 * disk, including rotation by size. The last test turns rich-text tags into plain text and
 * terminal codes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/FileLogSink.h"
#include "engine/core/GameObject.h"
#include "engine/core/RichText.h"
#include "support/EngineFixture.h"

namespace {

class LogTest : public EngineFixture {};

TEST_F(LogTest, RecordsKeepLevelTextAndContext) {
    Engine::GameObject* go = Engine::GameObject::Create("Speaker");
    Engine::Log::Warning("<b>[MWorld]:</b> careful", go);
    // Fatal, because the next line indexes the first record.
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
    // Outside a frame Destroy acts at once, so the handle kept in the earlier record is already
    // dead.
    EXPECT_FALSE(LogSink().Records()[0].context.IsAlive());
    auto* loose = new Engine::GameObject("Loose");
    Engine::Object::Destroy(loose);  // not owned by a scene: marked destroyed, memory stays ours
    Engine::Log::Error("after", loose);
    EXPECT_EQ(LogSink().Records().back().text, "after");
    // Already destroyed when it was logged, so no name is recorded, though the text still is.
    EXPECT_TRUE(LogSink().Records().back().contextName.empty());
    delete loose;
}

TEST_F(LogTest, TheSwitchSilencesEveryLevel) {
    Engine::Log::SetEnabled(false);
    Engine::Log::Info("i");
    Engine::Log::Warning("w");
    Engine::Log::Error("e");
    // The switch belongs to Log as a whole and not to this fixture, so leaving it off would
    // silence the tests that run afterwards.
    Engine::Log::SetEnabled(true);
    EXPECT_TRUE(LogSink().Records().empty());
}

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed search
// in the caller.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileLogSinkTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        // The process id keeps test processes that run at the same time apart. Ids are reused, so
        // whatever an earlier run left there is removed first.
        _dir = std::filesystem::temp_directory_path() / ("tarnwick-log-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(_dir);
        LogTest::TearDown();
    }
    std::filesystem::path File() const { return _dir / "game.log"; }

private:
    std::filesystem::path _dir;
};

TEST_F(FileLogSinkTest, OneLinePerRecordWithMillisecondsAndPlainText) {
    {
        auto sink = std::make_shared<Engine::FileLogSink>(File());
        Engine::Log::AddSink(sink);
        Engine::Log::Info("<b>[AppCore]:</b> first");
        Engine::Log::Error("second");
        // The sink is taken off the log and the block then drops the test's own reference, so the
        // file is read only once writing is over.
        Engine::Log::RemoveSink(sink);
    }
    const std::string text = ReadFile(File());
    // The level is padded to eight characters, which is why four spaces follow Info and three
    // follow Error. Bold tags are gone from the file.
    EXPECT_NE(text.find(" Info    frame 0: [AppCore]: first\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Error   frame 0: second\n"), std::string::npos) << text;
    // "YYYY-MM-DD HH:MM:SS.mmm" opens every line.
    ASSERT_GE(text.size(), 24u);
    // Date and time take up positions 0 to 18, so the point is at 19, the milliseconds at 20 to 22
    // and a space at 23.
    EXPECT_EQ(text[19], '.') << text;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[20])) && std::isdigit(text[21]) &&
                std::isdigit(text[22]) && text[23] == ' ')
        << text;
}

TEST_F(FileLogSinkTest, RotatesIntoABoundedSetOfFiles) {
    constexpr std::uintmax_t MAX_BYTES = 2000;
    constexpr int KEPT = 2;
    const std::string line(100, 'x');
    for (int run = 0; run < 2; ++run) {  // a second run goes on rotating what the first left
        auto sink = std::make_shared<Engine::FileLogSink>(File(), MAX_BYTES, KEPT);
        Engine::Log::AddSink(sink);
        // 200 records of more than 100 characters come to over 20'000 bytes per run, far beyond
        // the three files of about 2000 that may remain, so old ones must be dropped.
        for (int i = 0; i < 200; ++i)
            Engine::Log::Info(line + " " + std::to_string(run) + "/" + std::to_string(i));
        Engine::Log::RemoveSink(sink);
    }
    for (int n = 0; n <= KEPT; ++n) {
        const auto path = n == 0 ? File() : Engine::FileLogSink::RotatedPath(File(), n);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        // The slack lets a file run over by one record: about 148 bytes with its time, level and
        // frame.
        EXPECT_LE(std::filesystem::file_size(path), MAX_BYTES + 200) << path;
    }
    // One number past the kept range; a file here would mean that the set keeps growing.
    EXPECT_FALSE(std::filesystem::exists(Engine::FileLogSink::RotatedPath(File(), KEPT + 1)));
    // The newest record is in the current file, whole.
    EXPECT_NE(ReadFile(File()).find(line + " 1/199\n"), std::string::npos);
}

TEST_F(FileLogSinkTest, AFileAlreadyFullIsRotatedWhenOpened) {
    // The directory is made by hand because the file has to exist before any sink does.
    std::filesystem::create_directories(File().parent_path());
    std::ofstream(File()) << std::string(5000, 'o') << "\n";
    {
        auto sink = std::make_shared<Engine::FileLogSink>(File(), 4096, 1);
        Engine::Log::AddSink(sink);
        Engine::Log::Info("fresh");
        Engine::Log::RemoveSink(sink);
    }
    // 5000 letters and a line feed, already over the limit of 4096. The old content moves away
    // whole and "fresh" starts a new file.
    EXPECT_EQ(std::filesystem::file_size(Engine::FileLogSink::RotatedPath(File(), 1)), 5001u);
    EXPECT_NE(ReadFile(File()).find("fresh"), std::string::npos);
    EXPECT_LT(std::filesystem::file_size(File()), 100u);
}

TEST(RichTextTest, TagsAreRenderedForPlainTextAndTerminals) {
    struct Case {
        const char* text;
        const char* plain;
        const char* terminal;
    };
    // Code 1 turns bold on and 22 turns it off. Nested bold emits only the outer pair, bold left
    // open is closed at the end of the text, and known colours are dropped from both forms.
    const Case cases[] = {
        {"<b>[AppCore]:</b> Loading", "[AppCore]: Loading", "\033[1m[AppCore]:\033[22m Loading"},
        {"<b>a <b>b</b> c</b>", "a b c", "\033[1ma b c\033[22m"},
        {"<color=#ff0000>red</color> <color=grey>x</color>", "red x", "red x"},
        {"<b>never closed", "never closed", "\033[1mnever closed\033[22m"},
        // Malformed or unknown tags stay as written, like on a label.
        {"a < b and c > d", "a < b and c > d", "a < b and c > d"},
        {"<i>x</i> </b> <color=nope>y</color>", "<i>x</i> </b> <color=nope>y</color>",
         "<i>x</i> </b> <color=nope>y</color>"},
        {"<b", "<b", "<b"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::RichText::ToPlain(c.text), c.plain) << c.text;
        EXPECT_EQ(Engine::RichText::ToTerminal(c.text), c.terminal) << c.text;
    }
}

}  // namespace
