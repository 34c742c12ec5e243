#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/LogRecord.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/core/Managers.h"
#include "framework/ecs/Entity.h"
#include "framework/ui/UIManager.h"
#include "game/components/CHero.h"
#include "game/components/CMergeHeroView.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/managers/Events.h"
#include "game/managers/MData.h"
#include "game/managers/MGame.h"
#include "game/ui/UIPHeroPreview.h"
#include "game/ui/UIWMergeGameplay.h"
#include "game/ui/UIWRoundEnd.h"
#include "storage/TempFolder.h"
#include "support/MainSceneFixture.h"

namespace {

namespace fs = std::filesystem;
using Ambrel::Core::ECS::Entity;
using Ambrel::Core::ManagersCore::Managers;
using Tarnwick::AppManagers::MData;
using Tarnwick::Components::CHero;
using Tarnwick::Components::CMergeHeroView;

// A hero on the merge board: its squad slot and its level.
using Placed = std::pair<int, int>;

// A new player's first rounds, played with scripted touches on the real main scene, on a data
// folder of its own that starts empty (a fresh install) and survives restarts.
class FirstRounds : public GameTests::MainSceneFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        dataDir = folder / "data";
        Start();
    }
    // Starts the game on the data folder and waits until the merge window can be used.
    void Start() {
        MainSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        ui = Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
        data = Managers::Resolve<MData>();
        game = Managers::Resolve<Tarnwick::AppManagers::MGame>();
        ASSERT_TRUE(ui && data && game);
        RunFrames(90);  // the start-up fade lifted: it takes every touch while it covers the screen
        merge = ui->ResolveUIEntity<Tarnwick::UI::UIWMergeGameplay>();
        roundEnd = ui->ResolveUIEntity<Tarnwick::UI::UIWRoundEnd>();
        preview = ui->ResolveUIEntity<Tarnwick::UI::UIPHeroPreview>();
        ASSERT_TRUE(merge && roundEnd && preview);
        ASSERT_TRUE(Showing(merge));
    }
    // Quits the game as a player would (the application torn down, its store closed).
    void Quit() { MainSceneFixture::TearDown(); }

    // --- What the player does ---

    void TapBuy() {
        TapButton(Part<Engine::Button>(merge, "Content/Bottom/BuyButton"));
        RunFrames(10);
    }
    // Drags `carried` onto `target` and lets go; waits until the merge (or bump) is over.
    void DragOnto(const Entity* carried, const Entity* target) {
        Carry(1, carried->GetTransform().GetPosition(), target->GetTransform().GetPosition());
        ReleaseTouch(1);
        RunFrames(70);
    }
    // Waits for the hero preview's continue button to fade in, taps it, and waits until the merge
    // window is back.
    void LeavePreview() {
        RunFrames(100);
        TapButton(Part<Engine::Button>(preview, "Content/ButtonGroup/ContinueButton"));
        RunFrames(40);
    }
    // Taps BATTLE and waits until the launch's fades are over and the battle stands.
    void TapBattle() {
        TapButton(Part<Engine::Button>(merge, "Content/Bottom/BattleButton"));
        RunFrames(90);
    }
    // The battle's end: the battle systems report the end condition.
    void EndBattle(bool won) {
        Tarnwick::Events::RoundEndConditionsReached.OnNext(won);
        RunFrames(40);  // the round-end window's show is over
    }
    // Taps CONTINUE (won) or TRY AGAIN (lost) and waits until the merge board is back.
    void LeaveRoundEnd(bool won) {
        TapButton(won ? roundEnd->ContinueButton() : roundEnd->RestartButton());
        RunFrames(150);
    }

    // --- What the player sees ---

    template <class T>
    static T* Part(const Engine::Component* window, const std::string& path) {
        Engine::Transform* t = window->GetTransform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetGameObject().GetComponent<T>() : nullptr;
    }
    static std::string TextOf(const Engine::Component* window, const std::string& path) {
        auto* t = Part<Engine::Text>(window, path);
        return t ? t->GetText() : "<none>";
    }
    std::string MoneyShown() const { return TextOf(merge, "Content/Money/MoneyText"); }
    std::string LevelShown() const { return TextOf(merge, "Content/LevelBadge/LevelText"); }
    bool Showing(const Engine::Component* window) const {
        return ui->CurrentWindow().Value().Get() == window;
    }
    // The merge heroes standing on the board, by slot.
    static std::vector<Placed> Board() {
        std::vector<Placed> placed;
        for (CHero* h : CHero::GetAllComponents())
            if (h->GetGameObject().IsActiveInHierarchy() && h->GetEntity()->EComponent<CMergeHeroView>())
                placed.emplace_back(h->OrderID, h->Level.Value());
        std::sort(placed.begin(), placed.end());
        return placed;
    }
    static Entity* OnBoard(int slot) {
        for (CHero* h : CHero::GetAllComponents())
            if (h->OrderID == slot && h->GetGameObject().IsActiveInHierarchy() &&
                h->GetEntity()->EComponent<CMergeHeroView>())
                return h->GetEntity();
        ADD_FAILURE() << "no merge hero in slot " << slot;
        return nullptr;
    }
    std::vector<int> Slots() const {
        std::vector<int> s;
        for (const auto& v : data->CurrentSquad)
            s.push_back(v.Value());
        return s;
    }
    // Errors in the log, each reported; the round-end window's transition is not configured yet
    // (it opens without one), which is the only error left out.
    int Errors() {
        int n = 0;
        for (const auto& r : LogSink().Records())
            if (r.level == Engine::LogLevel::Error &&
                r.text.find(std::string("\"") + Tarnwick::AppManagers::MGame::ROUND_END_TRANSITION +
                            "\" not found") == std::string::npos) {
                ADD_FAILURE() << r.text;
                ++n;
            }
        return n;
    }

    // A fresh install's first purchases and merge: three heroes of the lowest level in the first
    // three slots, then the first carried onto the second.
    void BuyThreeAndMergeTwo() {
        EXPECT_EQ(Board(), std::vector<Placed>{});
        EXPECT_EQ(MoneyShown(), "0");
        EXPECT_EQ(LevelShown(), "LEVEL 1");
        for (int i = 0; i < 3; ++i)
            TapBuy();
        ASSERT_EQ(Board(), (std::vector<Placed>{{0, 0}, {1, 0}, {2, 0}}));
        EXPECT_EQ(TextOf(merge, "Content/Bottom/Squad/SquadText"), "3/6");
        DragOnto(OnBoard(0), OnBoard(1));
        ASSERT_EQ(Board(), (std::vector<Placed>{{0, 1}, {2, 0}})) << "the carried hero took the merge";
        EXPECT_TRUE(Showing(preview)) << "the first hero of a new level is presented";
        LeavePreview();
        ASSERT_TRUE(Showing(merge));
        EXPECT_EQ(TextOf(merge, "Content/Bottom/Squad/SquadText"), "2/6");
    }

    StorageTests::TempFolder folder;
    Ambrel::Core::UI::Manager::UIManager* ui = nullptr;
    MData* data = nullptr;
    Tarnwick::AppManagers::MGame* game = nullptr;
    Tarnwick::UI::UIWMergeGameplay* merge = nullptr;
    Tarnwick::UI::UIWRoundEnd* roundEnd = nullptr;
    Tarnwick::UI::UIPHeroPreview* preview = nullptr;
};

const std::vector<Placed> kBoardAfterMerge{{0, 1}, {2, 0}};

TEST_F(FirstRounds, AWonThenALostRoundPayOnceAdvanceOnceAndKeepTheSquadAcrossARestart) {
    BuyThreeAndMergeTwo();
    // The merged hero and the one left over, in the slots the squad keeps; every other slot empty.
    std::vector<int> squadAfterMerge(data->CurrentSquad.size(), -1);
    ASSERT_GE(squadAfterMerge.size(), 3u);
    squadAfterMerge[0] = 1;
    squadAfterMerge[2] = 0;
    ASSERT_EQ(Slots(), squadAfterMerge);
    const int reward = game->RoundReward();
    ASSERT_GT(reward, 0);

    // Won: the reward is paid once, the next level comes, the same heroes are back on the board.
    TapBattle();
    EXPECT_FALSE(Showing(merge));
    EXPECT_EQ(Board(), std::vector<Placed>{}) << "the merge heroes leave the board for the battle";
    EndBattle(true);
    ASSERT_TRUE(Showing(roundEnd));
    EXPECT_EQ(data->Money.Value(), 0) << "paid when the player leaves the window";
    LeaveRoundEnd(true);
    ASSERT_TRUE(Showing(merge));
    EXPECT_EQ(data->Money.Value(), reward);
    EXPECT_EQ(MoneyShown(), std::to_string(reward));
    EXPECT_EQ(data->Level.Value(), 1);
    EXPECT_EQ(LevelShown(), "LEVEL 2");
    EXPECT_EQ(Slots(), squadAfterMerge);
    EXPECT_EQ(Board(), kBoardAfterMerge);
    RunFrames(120);
    EXPECT_EQ(data->Money.Value(), reward) << "paid once";

    // Lost: nothing paid, the level stays, the same heroes are back.
    TapBattle();
    EndBattle(false);
    ASSERT_TRUE(Showing(roundEnd));
    LeaveRoundEnd(false);
    ASSERT_TRUE(Showing(merge));
    EXPECT_EQ(data->Money.Value(), reward);
    EXPECT_EQ(MoneyShown(), std::to_string(reward));
    EXPECT_EQ(data->Level.Value(), 1);
    EXPECT_EQ(LevelShown(), "LEVEL 2");
    EXPECT_EQ(Slots(), squadAfterMerge);
    EXPECT_EQ(Board(), kBoardAfterMerge);
    EXPECT_EQ(Errors(), 0);

    // The player quits; the game runs once more on its data folder, then is started again.
    Quit();
    auto storedSquad = [&] {
        Engine::Prefs store(dataDir / Engine::Prefs::DEFAULT_FILE_NAME);
        std::vector<int> s;
        for (size_t i = 0; i < squadAfterMerge.size(); ++i)
            s.push_back(store.GetInt(MData::SQUAD_MEMBER_KEY_PREFIX + std::to_string(i), -2));
        return std::make_tuple(store.GetInt("Money", -1), store.GetInt("Level", -1), s);
    };
    const auto stored = std::make_tuple(reward, 1, squadAfterMerge);
    EXPECT_EQ(storedSquad(), stored);
#ifdef TARNWICK_EXECUTABLE
    const fs::path out = folder / "run.out";
    const std::string command = std::string("'") + TARNWICK_EXECUTABLE +
                                "' --headless --frames 120 --data-dir '" + dataDir.string() + "' > '" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << StorageTests::ReadBytes(out);
    EXPECT_EQ(storedSquad(), stored) << "the executable found and kept the same state";
#endif
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(data->Money.Value(), reward);
    EXPECT_EQ(MoneyShown(), std::to_string(reward));
    EXPECT_EQ(data->Level.Value(), 1);
    EXPECT_EQ(LevelShown(), "LEVEL 2");
    EXPECT_EQ(Slots(), squadAfterMerge);
    EXPECT_EQ(Board(), kBoardAfterMerge) << "the merge heroes are placed again";
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
