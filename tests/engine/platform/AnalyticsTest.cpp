/*
 * Checks the path of analytics events from the static front ends to their backends. EventAnalytics
 * buffers reports until SendBuffer or shutdown, while ProgressionAnalytics holds them only until
 * Initialize and passes them on at once from then on. In a headless application recording backends
 * keep the events in memory; other tests install JSON-lines backends on a temporary folder and
 * read the files back. A backend has to be set before the first report that should reach it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/EventAnalytics.h"
#include "engine/platform/JsonLinesEventAnalytics.h"
#include "engine/platform/JsonLinesProgressionAnalytics.h"
#include "engine/platform/ProgressionAnalytics.h"
#include "engine/platform/RecordingEventAnalytics.h"
#include "engine/platform/RecordingProgressionAnalytics.h"
#include "storage/TempFolder.h"
#include "support/EngineFixture.h"

using namespace Engine;
using Json = nlohmann::ordered_json;

namespace {

// Parses one JSON document per line. A file that can't be opened gives an empty result, so callers
// assert the line count before indexing; a malformed line throws and fails the test.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(Json::parse(line));
    return out;
}

// The keys are deliberately not in alphabetical order, so a backend that sorted them would be
// noticed. The explicit types settle each value's kind as integer, string or boolean.
const AnalyticsParameters LEVEL_START = {
    {"level_number", int32_t(1)}, {"level_name", std::string("Level_Forest")},
    {"level_count", int32_t(1)},  {"level_diff", int32_t(0)},
    {"level_loop", int32_t(0)},   {"level_random", false},
};

class AnalyticsTest : public EngineFixture {
protected:
    // Destroyed with the fixture object, which is after TearDown, so the folder still exists while
    // the application shuts down.
    StorageTests::TempFolder folder;
};

TEST_F(AnalyticsTest, HeadlessRecordsEventsInOrderAndMarksThemSent) {
    RecordingEventAnalytics* rec = EventAnalytics::Recording();
    ASSERT_NE(rec, nullptr);
    EventAnalytics::ReportEvent("level_start", LEVEL_START);
    ASSERT_EQ(rec->Events().size(), 1u);
    // A report alone only buffers; the sent mark changes with SendBuffer.
    EXPECT_FALSE(rec->Events()[0].sent);
    EventAnalytics::SendBuffer();
    EXPECT_TRUE(rec->Events()[0].sent);
    EXPECT_EQ(rec->Events()[0].parameters, LEVEL_START) << "keys, kinds and order as reported";
    // An event without a name is refused with an error and never enters the buffer.
    EventAnalytics::ReportEvent("", {});
    EXPECT_EQ(rec->Events().size(), 1u);
    EXPECT_EQ(LogSink().Count(LogLevel::Error, "needs a name"), 1);
}

TEST_F(AnalyticsTest, JsonLinesAreWrittenOnlyWhenSentAndKeepParameterOrderAndKinds) {
    // Nothing here creates the "analytics" folder; it has to come into being when the backend
    // writes.
    auto file = folder / "analytics" / "events.jsonl";
    EventAnalytics::SetBackend(std::make_unique<JsonLinesEventAnalytics>(file));
    // Moves the frame counter to a known value other than zero, which the first line must carry.
    RunFrames(3);
    EventAnalytics::ReportEvent("level_start", LEVEL_START);
    EventAnalytics::ReportEvent("level_result", {{"Level_Forest", std::string("win")}});
    EXPECT_FALSE(std::filesystem::exists(file)) << "buffered until sent";
    EventAnalytics::SendBuffer();
    EventAnalytics::ReportEvent("level_completed", {{"level", int32_t(0)}});
    EventAnalytics::SendBuffer();
    EventAnalytics::SendBuffer();  // nothing new: nothing written

    auto lines = ReadLines(file);
    // Two events from the first send and one from the second. The third send must neither repeat a
    // line nor add an empty one.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "level_start");
    EXPECT_EQ(lines[0]["frame"], 3);
    std::vector<std::string> keys;
    // The ordered JSON type keeps keys as they stand in the file, so this loop compares the
    // written order.
    for (auto& [k, v] : lines[0]["params"].items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff",
                                              "level_loop", "level_random"}));
    EXPECT_TRUE(lines[0]["params"]["level_number"].is_number_integer());
    EXPECT_TRUE(lines[0]["params"]["level_name"].is_string());
    EXPECT_TRUE(lines[0]["params"]["level_random"].is_boolean());
    EXPECT_EQ(lines[1]["params"]["Level_Forest"], "win");
    EXPECT_EQ(lines[2]["event"], "level_completed");
}

TEST_F(AnalyticsTest, AFailedWriteKeepsTheBatchForTheNextSendAndLogsOnce) {
    auto blocker = folder / "analytics";
    // A plain file takes the place of the parent folder, which makes every write below fail until
    // it is removed.
    StorageTests::WriteBytes(blocker, "a file where the folder should be");
    auto file = blocker / "events.jsonl";
    EventAnalytics::SetBackend(std::make_unique<JsonLinesEventAnalytics>(file));
    EventAnalytics::ReportEvent("a", {});
    EventAnalytics::SendBuffer();
    EventAnalytics::ReportEvent("b", {});
    EventAnalytics::SendBuffer();
    // Two sends have failed by now, but the problem is logged once so that a lasting fault doesn't
    // flood the log.
    EXPECT_EQ(LogSink().Count(LogLevel::Error, "can't write"), 1);
    std::filesystem::remove(blocker);
    EventAnalytics::SendBuffer();
    auto lines = ReadLines(file);
    // The third send writes "a", kept through two failures, followed by "b", kept through one, so
    // order survives the retries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "a");
    EXPECT_EQ(lines[1]["event"], "b");
}

TEST_F(AnalyticsTest, EventsLeftInTheBufferAreWrittenAtShutdown) {
    auto file = folder / "events.jsonl";
    EventAnalytics::SetBackend(std::make_unique<JsonLinesEventAnalytics>(file));
    EventAnalytics::ReportEvent("level_finish", {{"result", std::string("leaveToMenu")}});
    // There is no SendBuffer before this; shutdown itself must flush what is left.
    App().Shutdown();
    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"]["result"], "leaveToMenu");
}

TEST_F(AnalyticsTest, ProgressionEventsBeforeInitializeArriveAtInitializeInOrder) {
    RecordingProgressionAnalytics* rec = ProgressionAnalytics::Recording();
    ASSERT_NE(rec, nullptr);
    ProgressionAnalytics::Report(ProgressionStatus::Start, "level_1");
    // Reports made before Initialize are held back and haven't reached the backend.
    EXPECT_TRUE(rec->Events().empty());
    ProgressionAnalytics::Initialize();
    // The repeated call must neither initialise the backend again nor deliver the held event
    // twice.
    ProgressionAnalytics::Initialize();
    EXPECT_EQ(rec->InitializeCount(), 1);
    ProgressionAnalytics::Report(ProgressionStatus::Complete, "level_1");
    ProgressionAnalytics::Report(ProgressionStatus::Fail, "");
    // Start and Complete arrive; the nameless Fail is refused with an error.
    ASSERT_EQ(rec->Events().size(), 2u);
    EXPECT_EQ(rec->Events()[0].status, ProgressionStatus::Start);
    EXPECT_EQ(rec->Events()[1].status, ProgressionStatus::Complete);
    EXPECT_EQ(rec->Events()[1].progression, "level_1");
    EXPECT_EQ(LogSink().Count(LogLevel::Error, "needs a name"), 1);
}

TEST_F(AnalyticsTest, ProgressionJsonLinesAreWrittenAtOnce) {
    auto file = folder / "progression.jsonl";
    ProgressionAnalytics::SetBackend(std::make_unique<JsonLinesProgressionAnalytics>(file));
    ProgressionAnalytics::Initialize();
    ProgressionAnalytics::Report(ProgressionStatus::Start, "level_3");
    ProgressionAnalytics::Report(ProgressionStatus::Fail, "level_3");
    // Read back without any send call, unlike the buffered events above.
    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["status"], "Start");
    EXPECT_EQ(lines[0]["progression"], "level_3");
    EXPECT_EQ(lines[1]["status"], "Fail");
}

// A windowed application writes both SDKs' files under its data folder.
TEST(AnalyticsStartup, WindowedApplicationsWriteUnderTheDataFolder) {
    // Declared outside the inner block, so it outlives the application that writes into it.
    StorageTests::TempFolder folder;
    {
        ApplicationSettings settings;
        settings.headless = false;
        settings.dataDir = folder.Path();
        // This test builds its own Application and therefore doesn't use the fixture.
        Application app(settings);
        // Null because a windowed application chooses the file backends over the recording ones.
        EXPECT_EQ(EventAnalytics::Recording(), nullptr);
        EventAnalytics::ReportEvent("level_start", LEVEL_START);
        EventAnalytics::SendBuffer();
        ProgressionAnalytics::Initialize();
        ProgressionAnalytics::Report(ProgressionStatus::Start, "level_1");
    }
    // Read only after the application is gone, when its files have had their last writes.
    EXPECT_EQ(ReadLines(folder / "analytics" / "events.jsonl").size(), 1u);
    EXPECT_EQ(ReadLines(folder / "analytics" / "progression.jsonl").size(), 1u);
}

}  // namespace
