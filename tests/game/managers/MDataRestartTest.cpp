/*
 * Runs the built game twice on one data folder and edits the stored progress in between, to show
 * that a second start keeps what it finds and does not write defaults over it. The test exists
 * only when TARNWICK_EXECUTABLE is defined. The game and the test take turns with the store, since
 * std::system returns only after the command has ended.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/storage/Prefs.h"
#include "storage/TempFolder.h"

#ifdef TARNWICK_EXECUTABLE

namespace {

// Runs the game headless for a few seconds of game time on `dataDir`; returns its exit status.
int RunGame(const std::filesystem::path& dataDir) {
    // The quotes keep a path with spaces in one piece for the shell. Output and errors both go to
    // run.out, which a later run overwrites.
    std::string command = std::string("'") + TARNWICK_EXECUTABLE + "' --headless --frames 180 --data-dir '" +
                          dataDir.string() + "' > '" + (dataDir / "run.out").string() + "' 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MDataRestart, ASecondRunOfTheGameOnTheSameDataFolderKeepsLevelMoneyAndSquad) {
    StorageTests::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::filesystem::path file = folder / Engine::Prefs::DEFAULT_FILE_NAME;

    ASSERT_EQ(RunGame(folder.Path()), 0) << StorageTests::ReadBytes(folder / "run.out");
    {
        // The enclosing block closes this store before the second run opens the same file.
        Engine::Prefs store(file);
        ASSERT_TRUE(store.HasKey("Level")) << "the first run wrote the defaults";
        EXPECT_EQ(store.GetInt("SquadMember_0"), -1);
        // Progress as a played session leaves it.
        store.SetInt("Level", 3);
        store.SetInt("Money", 480);
        store.SetInt("SquadMember_0", 2);
        store.SetInt("SquadMember_5", 7);
        ASSERT_TRUE(store.Save());
    }

    ASSERT_EQ(RunGame(folder.Path()), 0) << StorageTests::ReadBytes(folder / "run.out");
    Engine::Prefs store(file);
    // The fallback of -9 tells a missing key from a stored one; -1 could not, as it is the value
    // of an empty slot.
    EXPECT_EQ(store.GetInt("Level", -9), 3);
    EXPECT_EQ(store.GetInt("Money", -9), 480);
    EXPECT_EQ(store.GetInt("SquadMember_0", -9), 2);
    EXPECT_EQ(store.GetInt("SquadMember_5", -9), 7);
    EXPECT_EQ(store.GetInt("SquadMember_1", -9), -1);
    std::string log = StorageTests::ReadBytes(folder / "run.out");
    EXPECT_NE(log.find("Application initialized"), std::string::npos) << log;
}

}  // namespace

#endif
