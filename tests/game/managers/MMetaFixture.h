#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "framework/data/PrefsCodec.h"
#include "game/app/AppCore.h"
#include "game/components/CHero.h"
#include "game/components/CMergeHeroView.h"
#include "game/configs/CoreConfig.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "game/managers/MMeta.h"
#include "game/managers/MWorld.h"
#include "support/DataFolderFixture.h"

namespace GameTests {

// The game's main scene on a store of its own, with the spawning manager's wall clock driven by the
// application's virtual clock: the wall clock reads `wallStart` plus the clock's time, so
// AdvanceRealTime moves it without running a frame (the game "closed"), and Restart starts a new
// run on the same store with the wall clock going on from where it was (plus any closed period).
class MMetaFixture : public DataFolderFixture {
protected:
    // 2026-06-01 12:00:00 UTC, far from any clock change in the zones used here.
    static Engine::DateTime DefaultStart() {
        return Engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0, Engine::DateTimeKind::Utc);
    }

    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) _savedTz = tz;
        DataFolderFixture::SetUp();
        wallStart = DefaultStart();
    }
    void TearDown() override {
        DataFolderFixture::TearDown();
        if (_savedTz)
            setenv("TZ", _savedTz->c_str(), 1);
        else
            unsetenv("TZ");
    }
    static void SetZone(const char* tz) { setenv("TZ", tz, 1); }

    // Writes what a previous run left in the store (`stored`, may be empty), then starts the main
    // scene and runs until the game is initialized.
    void StartGame(const std::function<void(Engine::Prefs&)>& stored = {}) {
        Engine::Input::Install();
        Engine::Graphics::Start(App(), true);
        Engine::Screen::SetSize(1080, 1920);
        // A fresh store would take the device's clock for the charge time; this run's clock is the
        // virtual wall clock.
        Engine::Prefs& prefs = Engine::Prefs::Main();
        if (!prefs.HasKey("LastTimeGainedSpawnCharge"))
            Ambrel::Modules::Data::PrefsCodec::SetDateTime(prefs, "LastTimeGainedSpawnCharge", WallNow());
        if (stored) stored(prefs);
        ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
        meta = Engine::Object::FindObjectOfType<Tarnwick::AppManagers::MMeta>(true);
        ASSERT_NE(meta, nullptr);
        meta->SetWallClock([this] { return WallNow(); });
        RunFrames(3);
        ASSERT_TRUE(Tarnwick::AppCore::AppCore::AppInitialized().Value());
        Engine::Log::SetEnabled(true);  // start-up switches it off in a release build
        using Ambrel::Core::ManagersCore::Managers;
        ASSERT_EQ(Managers::Resolve<Tarnwick::AppManagers::MMeta>(), meta);
        data = Managers::Resolve<Tarnwick::AppManagers::MData>();
        world = Managers::Resolve<Tarnwick::AppManagers::MWorld>();
        core = Managers::Resolve<Tarnwick::AppManagers::MConfig>()->Core();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(world, nullptr);
    }
    // Quits (the store is saved), lets `closedSeconds` of wall-clock time pass, starts again.
    void RestartGame(double closedSeconds, const std::function<void(Engine::Prefs&)>& stored = {}) {
        wallStart = WallNow();
        wallStart = Engine::DateTime(wallStart.Ticks() + Ticks(closedSeconds), Engine::DateTimeKind::Utc);
        Restart();
        StartGame(stored);
    }

    Engine::DateTime WallNow() const {
        return Engine::DateTime(wallStart.Ticks() + Ticks(Engine::Time::GetClock().Now()),
                                Engine::DateTimeKind::Utc);
    }
    // `seconds` after (or before, when negative) the wall clock's now, as a UTC time.
    Engine::DateTime WallIn(double seconds) const {
        return Engine::DateTime(WallNow().Ticks() + Ticks(seconds), Engine::DateTimeKind::Utc);
    }
    static int64_t Ticks(double seconds) {
        return int64_t(std::llround(seconds * double(Engine::DateTime::TICKS_PER_SECOND)));
    }
    // Seconds from the stored charge time to the wall clock's now.
    double StoredChargeAge() const {
        return double(WallNow().Ticks() - data->LastTimeGainedSpawnCharge.Value().ToUniversalTime().Ticks()) /
               double(Engine::DateTime::TICKS_PER_SECOND);
    }

    // The merge heroes on the board as (slot, level), in slot order.
    std::vector<std::pair<int, int>> MergeHeroes() const {
        std::vector<std::pair<int, int>> out;
        const auto& views = Tarnwick::Components::CMergeHeroView::GetAllComponents();
        for (int i = 0; i < views.Count(); ++i) {
            auto* hero = views[i]->GetComponent<Tarnwick::Components::CHero>();
            out.emplace_back(hero->OrderID, hero->Level.Value());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The battle squad heroes as (order id, level), in order.
    std::vector<std::pair<int, int>> SquadHeroes() const {
        std::vector<std::pair<int, int>> out;
        const auto& heroes = Tarnwick::Components::CHero::GetAllComponents();
        for (int i = 0; i < heroes.Count(); ++i) {
            if (heroes[i]->GetComponent<Tarnwick::Components::CMergeHeroView>()) continue;
            if (heroes[i]->GetGameObject().GetName().find("SquadHero") == std::string::npos) continue;
            out.emplace_back(heroes[i]->OrderID, heroes[i]->Level.Value());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<int> Slots() const {
        std::vector<int> out;
        for (const auto& slot : data->CurrentSquad)
            out.push_back(slot.Value());
        return out;
    }

    Engine::DateTime wallStart;
    Tarnwick::AppManagers::MMeta* meta = nullptr;
    Tarnwick::AppManagers::MData* data = nullptr;
    Tarnwick::AppManagers::MWorld* world = nullptr;
    Tarnwick::Configs::CoreConfig* core = nullptr;

private:
    std::optional<std::string> _savedTz;
};

}  // namespace GameTests
