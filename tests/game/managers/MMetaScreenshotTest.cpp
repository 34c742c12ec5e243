#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/reactive/Unit.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "game/app/AppCore.h"
#include "game/components/CPlayer.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/managers/Events.h"
#include "game/managers/MCamera.h"
#include "game/managers/MMeta.h"
#include "game/managers/MWorld.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;

// The main scene drawn through real OpenGL offscreen at the start of a battle: a squad of four
// from the stored slots, the level live, the battle camera on, the player's first input given and
// the first enemy groups out. The pictures are written beside the test run: battle-start.png
// through the battle camera, battle-start-overview.png from high above, battle-start-near.png
// beside the enemy nearest the squad.
class MMetaScreenshot : public ::testing::Test {
protected:
    static constexpr int WIDTH = 540;
    static constexpr int HEIGHT = 960;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::AssetDatabase::UnloadAll();
        Engine::ApplicationSettings settings;
        settings.assetsDir = TARNWICK_ASSETS_DIR;
        settings.seed = 7;
        app = std::make_unique<Engine::Application>(settings);
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        Engine::GraphicsSettings graphics;
        graphics.width = WIDTH;
        graphics.height = HEIGHT;
        graphics.offscreen = true;
        if (!Engine::Graphics::Start(*app, false, graphics)) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
    }
    void TearDown() override {
        app.reset();
        Engine::AssetDatabase::UnloadAll();
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app->Step(1.0f / 30.0f);
    }
    std::unique_ptr<Engine::Application> app;
};

TEST_F(MMetaScreenshot, TheFirstEnemyGroupsSurroundTheSquad) {
    Engine::Prefs& prefs = Engine::Prefs::Main();
    prefs.SetInt("SquadMember_0", 3);
    prefs.SetInt("SquadMember_2", 2);
    prefs.SetInt("SquadMember_5", 1);
    prefs.SetInt("SquadMember_9", 0);
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    Frames(40);  // started up, the screen fade lifted
    ASSERT_TRUE(Tarnwick::AppCore::AppCore::AppInitialized().Value());
    auto* meta = Managers::Resolve<Tarnwick::AppManagers::MMeta>();
    auto* world = Managers::Resolve<Tarnwick::AppManagers::MWorld>();
    auto* camera = Managers::Resolve<Tarnwick::AppManagers::MCamera>();
    ASSERT_NE(meta, nullptr);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(camera, nullptr);

    // What the round flow does at a launch, then the player's first touch.
    Engine::Task<void> activation = world->ActivateLevel();
    camera->SetToMergeCamera(false);
    Frames(20);
    ASSERT_TRUE(activation.IsCompletedSuccessfully());
    EXPECT_EQ(meta->SquadSize(), 4);
    Tarnwick::Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    const int startGroup = meta->ActiveEnemyCount();
    EXPECT_GE(startGroup, 4);
    Frames(180);  // six seconds: the first clusters join the start group
    EXPECT_GT(meta->ActiveEnemyCount(), startGroup);

    std::string error;
    ASSERT_TRUE(Engine::Graphics::SaveScreenshot("battle-start.png", error)) << error;
    // The same moment from high above the squad (a camera of the test's own, drawn last), so both
    // rings show: the start group at twice the spawn distance, the clusters at the spawn distance.
    Engine::GameObject* overview = Engine::GameObject::Create("Overview");
    auto* top = overview->AddComponent<Engine::Camera>();
    top->SetDepth(100);
    top->SetFieldOfView(110);
    top->SetFarClipPlane(400);
    const Engine::Vector3 squad = world->Player()->GetTransform().GetPosition();
    overview->GetTransform().SetPositionAndRotation(squad + Engine::Vector3(0, 45, -0.01f),
                                                    Engine::Math::Euler({90, 0, 0}));
    Frames(1);
    ASSERT_TRUE(Engine::Graphics::SaveScreenshot("battle-start-overview.png", error)) << error;
    int inView = 0;
    for (Engine::Transform* enemy : meta->ActiveEnemies()) {
        const Engine::Vector3 s = top->WorldToScreenPoint(enemy->GetPosition());
        if (s.z > 0 && s.x >= 0 && s.x < WIDTH && s.y >= 0 && s.y < HEIGHT) ++inView;
    }
    EXPECT_GT(inView, meta->ActiveEnemyCount() / 2);

    // Close to the enemy nearest the squad, looking at it from its far side towards the squad.
    Engine::Transform* nearest = nullptr;
    float best = 1e9f;
    for (Engine::Transform* enemy : meta->ActiveEnemies()) {
        const float d = glm::length(enemy->GetPosition() - squad);
        if (d < best) best = d, nearest = enemy;
    }
    ASSERT_NE(nearest, nullptr);
    const Engine::Vector3 at = nearest->GetPosition();
    const Engine::Vector3 from = at + glm::normalize(at - squad) * 4.0f + Engine::Vector3(0, 2.5f, 0);
    top->SetFieldOfView(45);
    overview->GetTransform().SetPosition(from);
    overview->GetTransform().LookAt(at + Engine::Vector3(0, 0.6f, 0));
    Frames(1);
    ASSERT_TRUE(Engine::Graphics::SaveScreenshot("battle-start-near.png", error)) << error;
}

}  // namespace
