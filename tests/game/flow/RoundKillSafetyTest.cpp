#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/Prefs.h"
#include "storage/TempFolder.h"
#include "support/RoundFixture.h"

namespace {

namespace fs = std::filesystem;

// What a kill leaves: the store's files as they are on disk between two frames (the database and
// its write-ahead log; the shared-memory index is rebuilt on open).
void CopyStoreFiles(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const char* suffix : {"", "-wal"}) {
        const fs::path file = from / (std::string(Engine::Prefs::DEFAULT_FILE_NAME) + suffix);
        if (fs::exists(file)) fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing);
    }
}

std::pair<int, int> MoneyAndLevel(const fs::path& folder) {
    Engine::Prefs store(folder / Engine::Prefs::DEFAULT_FILE_NAME);
    return {store.GetInt("Money", -1), store.GetInt("Level", -1)};
}

// The round flow on a real data folder: the won round is ended and left while, between every two
// frames from the round-end window's opening to the next merge phase, the store is saved and its
// files are copied as a kill would leave them.
class RoundKillSafety : public GameTests::RoundFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        dataDir = folder / "data";
        RoundFixture::SetUp();
    }
    StorageTests::TempFolder folder;
};

TEST_F(RoundKillSafety, AKillAtAnyStepOfTheRoundEndKeepsTheRewardAndTheLevelTogether) {
    data->Money.SetValue(200);
    data->Level.SetValue(3);  // saved at once, with the money
    const int reward = game->RoundReward();
    ASSERT_GT(reward, 0);
    Launch();
    EndRound(true);
    ASSERT_TRUE(WindowShown());

    std::vector<fs::path> snapshots;
    auto snapshot = [&] {
        // The store may be saved at any moment (the app paused or quit, another key's own save).
        ASSERT_TRUE(Engine::Prefs::Main().Save());
        snapshots.push_back(folder / ("kill-" + std::to_string(snapshots.size())));
        CopyStoreFiles(dataDir, snapshots.back());
    };
    snapshot();  // the window up, the reward not taken yet
    TapButton(window->ContinueButton());
    for (int i = 0; i < 150; ++i) {
        snapshot();
        RunFrames(1);
    }
    snapshot();
    ASSERT_EQ(data->Money.Value(), 200 + reward);
    ASSERT_EQ(data->Level.Value(), 4);

    const std::pair<int, int> before{200, 3}, after{200 + reward, 4};
    std::set<std::pair<int, int>> seen;
    for (const fs::path& s : snapshots) {
        const auto state = MoneyAndLevel(s);
        EXPECT_TRUE(state == before || state == after)
            << s.filename() << ": money " << state.first << ", level " << state.second;
        seen.insert(state);
    }
    EXPECT_EQ(MoneyAndLevel(snapshots.front()), before);
    EXPECT_EQ(MoneyAndLevel(snapshots[1]), after) << "stored in the step of the tap";

#ifdef TARNWICK_EXECUTABLE
    // Restarting the game on what a kill left, just before and just after the tap, and once the
    // merge phase is back: each start finds the state it was killed in and pays nothing more.
    for (const fs::path& s : {snapshots[0], snapshots[1], snapshots.back()}) {
        const auto killedIn = MoneyAndLevel(s);
        const std::string command = std::string("'") + TARNWICK_EXECUTABLE +
                                    "' --headless --frames 120 --data-dir '" + s.string() + "' > '" +
                                    (s / "run.out").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << StorageTests::ReadBytes(s / "run.out");
        EXPECT_EQ(MoneyAndLevel(s), killedIn) << s.filename();
    }
#endif
}

}  // namespace
