#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Managers.h"
#include "framework/ecs/Entity.h"
#include "game/app/AppCore.h"
#include "game/components/CHero.h"
#include "game/components/CMergeHeroView.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/managers/MCamera.h"
#include "game/systems/ESHeroMerge.h"
#include "support/OffscreenGameFixture.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Engine::Vector2;
using Engine::Vector3;

// The merge board drawn through real OpenGL offscreen while one level-1 hero is carried onto
// another and the two become a level-2 hero. The pictures are written beside the test run:
// merge-1-carried.png (lifted over the target, both circles lit), merge-2-run-up.png (the two
// pulling together), merge-3-flash.png (the merge particles as the survivor appears),
// merge-4-pop.png (the survivor popping up) and merge-5-settled.png (the new hero standing).
class HeroMergeScreenshot : public OffscreenGameFixture {
protected:
    void SetUp() override {
        seed = 11;
        OffscreenGameFixture::SetUp();
        if (IsSkipped()) return;
        Engine::Input::Install();
    }
    void Shot(const char* name) {
        std::string error;
        EXPECT_TRUE(Engine::Graphics::SaveScreenshot(name, error)) << error;
    }
    Vector2 Body(const Tarnwick::AppManagers::MCamera& camera, Vector3 ground) const {
        Vector3 s = camera.MergeCamera()->WorldToScreenPoint(ground + Vector3(0, 0.6f, 0));
        return {s.x, s.y};
    }
};

TEST_F(HeroMergeScreenshot, TwoHeroesPullTogetherFlashAndANewHeroPopsUp) {
    Engine::Prefs& prefs = Engine::Prefs::Main();
    prefs.SetInt("SquadMember_0", 1);
    prefs.SetInt("SquadMember_1", 1);
    prefs.SetInt("SquadMember_2", 0);
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    Frames(40);
    ASSERT_TRUE(Tarnwick::AppCore::AppCore::AppInitialized().Value());
    auto* camera = Managers::Resolve<Tarnwick::AppManagers::MCamera>();
    auto* system = Engine::Object::FindObjectOfType<Tarnwick::Systems::ESHeroMerge>();
    ASSERT_TRUE(camera && system);
    system->MinMaxWalkDelayTime = {1000.0f, 1000.0f};
    std::vector<Ambrel::Core::ECS::Entity*> ones;
    for (auto* h : Tarnwick::Components::CHero::GetAllComponents()) {
        if (h->Level.Value() == 1) ones.push_back(h->GetEntity());
        if (h->Level.Value() == 0) h->GetTransform().SetPosition({1.7f, 0, 1.4f});
        system->LoopWalkingWithDelay(*h->GetEntity());  // the long pause from now on
    }
    ASSERT_EQ(ones.size(), 2u);
    Ambrel::Core::ECS::Entity* a = ones[0];
    Ambrel::Core::ECS::Entity* b = ones[1];
    a->GetTransform().SetPosition({-1.3f, 0, -0.6f});
    b->GetTransform().SetPosition({0.9f, 0, 0.2f});
    Frames(30);  // the heroes stand still at their places, the pop-up of the start is over

    const Vector2 from = Body(*camera, a->GetTransform().GetPosition());
    const Vector2 to = Body(*camera, b->GetTransform().GetPosition() + Vector3(-0.15f, 0, 0.1f));
    Engine::Input::QueuePress(1, from);
    Frames(1);
    for (int i = 1; i <= 8; ++i) {
        Engine::Input::QueueMove(1, from + (to - from) * (float(i) / 8.0f));
        Frames(1);
    }
    Frames(8);
    Shot("merge-1-carried.png");
    Engine::Input::QueueRelease(1);
    Frames(11);  // the face-to-face is over, a third of the run-up done
    Shot("merge-2-run-up.png");
    auto* view = a->EComponent<Tarnwick::Components::CMergeHeroView>();
    while (view->State.Value() == Tarnwick::Components::MergeHeroViewState::Merging)
        Frames(1);
    Frames(2);
    Shot("merge-3-flash.png");
    Frames(6);
    Shot("merge-4-pop.png");
    Frames(30);
    Shot("merge-5-settled.png");
    EXPECT_EQ(a->EComponent<Tarnwick::Components::CHero>()->Level.Value(), 2);
    EXPECT_FALSE(b->GetGameObject().IsActiveInHierarchy());
}

}  // namespace
