/*
 * Drives the camera manager inside the main scene and reads the results back from the scene
 * itself. Scripted touches pass through the engine's input, and a journal records the drag events
 * that reach each hero; the merge and battle setups are told apart by their active cameras, and
 * the preview hero by its active models and animator state. The touch tests queue input, run
 * frames so that it is processed, and then take the journal. The last test leaves the scene out to
 * see start-up fail.
 */
#include "game/managers/MCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/components/CPlayer.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/managers/MConfig.h"
#include "game/managers/MWorld.h"
#include "support/MainSceneFixture.h"
#include "support/WorldManagers.h"

namespace {

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using Strings = std::vector<std::string>;
using Ambrel::Core::ManagersCore::Managers;
using Tarnwick::AppManagers::MCamera;

// --- The touch relay, through scripted touches and the engine's input ---

class TouchRelay : public GameTests::MainSceneFixture {
protected:
    // The base fixture comes first because the heroes are placed in what it sets up, and the
    // journal can watch them only once they exist. A fatal failure in SetUp keeps the test body
    // from running, so the tests use a and b without null checks.
    void SetUp() override {
        MainSceneFixture::SetUp();
        a = PlaceMergeHero({-1.2f, 0, 0.7f});
        b = PlaceMergeHero({1.2f, 0, -0.7f});
        ASSERT_TRUE(a && b);
        journal.Watch("a", a);
        journal.Watch("b", b);
        RunFrames(1);
    }
    // An empty point of the board, well away from both heroes.
    Vector2 Ground() const { return OnScreen(Vector3(0.4f, 0, 2.1f)); }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameTests::DragJournal journal;
};

TEST_F(TouchRelay, ATouchOnAHeroBeginsMovesAndEndsItsDragInTheFramesItHappens) {
    Vector2 at = OnScreen(a);
    PressTouch(1, at);
    RunFrames(1);
    // Take returns the events logged since the previous Take and clears them, so each expectation
    // covers just the frames in between. The recorded positions can still be read afterwards.
    EXPECT_EQ(journal.Take(), Strings{"a begin"});
    ASSERT_EQ(journal.Positions().size(), 1u);
    EXPECT_EQ(journal.Positions()[0], Vector3(at.x, at.y, 0)) << "screen pixels with z = 0";

    MoveTouch(1, at + Vector2(40, 10));
    RunFrames(1);
    EXPECT_EQ(journal.Take(), Strings{"a drag"});
    RunFrames(2);  // held still: stationary frames fire nothing
    EXPECT_EQ(journal.Take(), Strings{});
    MoveTouch(1, OnScreen(b));  // over the other hero: the drag stays with the first
    RunFrames(1);
    ReleaseTouch(1);
    RunFrames(1);
    // The move onto b gives "a drag" and the release gives "a end": the hero is chosen at the
    // first contact, not by what lies under the finger later.
    EXPECT_EQ(journal.Take(), (Strings{"a drag", "a end"}));
    MoveTouch(1, at);
    RunFrames(2);
    EXPECT_EQ(journal.Take(), Strings{}) << "nothing after the release";
}

TEST_F(TouchRelay, ATouchThatBeginsOnEmptyGroundDoesNothingEvenOverAHeroLater) {
    // The drag finishes over hero a and still logs nothing, as only the point of first contact can
    // pick a hero.
    Script().Drag(0, 1, Ground(), OnScreen(a), 6);
    RunFrames(10);
    EXPECT_EQ(journal.Take(), Strings{});
}

TEST_F(TouchRelay, ATouchOnASelectedButtonOverAHeroDoesNotGrabTheHero) {
    GameObject* canvasGo = GameObject::Create("TestCanvas");
    // The canvas is built inactive and switched on when complete, so its components first become
    // active with the sorting order, the rect and the button in place.
    canvasGo->SetActive(false);
    canvasGo->AddComponent<Engine::RectTransform>();
    canvasGo->AddComponent<Engine::Canvas>()->SetSortingOrder(50);
    canvasGo->AddComponent<Engine::GraphicRaycaster>();
    GameObject* buttonGo = GameObject::Create("Button", &canvasGo->GetTransform());
    auto* rect = buttonGo->AddComponent<Engine::RectTransform>();
    // With both anchors in the lower left corner, the anchored position can be the hero's own
    // screen point, which puts the 240 by 240 button over it.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetSizeDelta({240, 240});
    rect->SetAnchoredPosition(OnScreen(a));
    buttonGo->AddComponent<Engine::Image>();
    buttonGo->AddComponent<Engine::Button>();
    canvasGo->SetActive(true);
    RunFrames(1);

    Script().Drag(0, 1, OnScreen(a), OnScreen(a) + Vector2(200, 0), 4);
    RunFrames(2);
    EXPECT_EQ(Engine::EventSystem::GetCurrentSelected(), buttonGo) << "the press selected the button";
    // The rest of the drag runs out before the journal is read, so a grab that came late would
    // show as well.
    RunFrames(6);
    EXPECT_EQ(journal.Take(), Strings{});

    // The same touch beside the button reaches the other hero (pressing there drops the selection).
    Script().Tap(0, 2, OnScreen(b), 2);
    RunFrames(4);
    EXPECT_EQ(journal.Take(), (Strings{"b begin", "b end"}));
}

// A finger lifting must not hand its neighbour's hero to anyone else: slots follow finger ids.
struct LiftCase {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must differ from the other cases.
    const char* name;
    bool firstHoldsAHero;  // finger 1 on hero a, or on empty ground
    Strings afterTheLift;  // finger 2 (on hero b) moves, then lifts, after finger 1 lifted
};

class MultiTouch : public TouchRelay, public ::testing::WithParamInterface<LiftCase> {};

// Once finger 1 is gone, finger 2 may stand first in the list of touches. A relay that remembered
// heroes by place in that list would then drop b or end its drag early, which the expected drag,
// drag, end would reveal.
TEST_P(MultiTouch, TheSecondFingerKeepsItsHeroWhenTheFirstLiftsFirst) {
    // Two fingers have to be down together, so this comes before the first press.
    App().SetMultiTouchEnabled(true);
    const LiftCase& c = GetParam();
    PressTouch(1, c.firstHoldsAHero ? OnScreen(a) : Ground());
    RunFrames(1);
    PressTouch(2, OnScreen(b));
    RunFrames(1);
    ReleaseTouch(1);
    RunFrames(1);
    // Throws away the events of the set-up: "b begin" alone when finger 1 was on the ground, with
    // "a begin" and "a end" as well when it held a hero.
    journal.Take();
    // Each move gets a frame of its own, which is why two "b drag" entries are expected and not
    // one.
    MoveTouch(2, OnScreen(b) + Vector2(-60, 30));
    RunFrames(1);
    MoveTouch(2, OnScreen(b) + Vector2(-90, 50));
    RunFrames(1);
    ReleaseTouch(2);
    RunFrames(1);
    EXPECT_EQ(journal.Take(), c.afterTheLift);
}

// Both cases expect the same events, since what finger 1 held must make no difference to finger 2.
INSTANTIATE_TEST_SUITE_P(Cases, MultiTouch,
                         ::testing::Values(LiftCase{"FirstOnGround", false, {"b drag", "b drag", "b end"}},
                                           LiftCase{"FirstOnAHero", true, {"b drag", "b drag", "b end"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchRelay, BothFingersGetTheirOwnHeroAndTheirOwnEnds) {
    App().SetMultiTouchEnabled(true);
    PressTouch(1, OnScreen(a));
    PressTouch(2, OnScreen(b));
    RunFrames(1);
    EXPECT_EQ(journal.Take(), (Strings{"a begin", "b begin"}));
    MoveTouch(2, OnScreen(b) + Vector2(30, 0));
    ReleaseTouch(1);
    RunFrames(1);
    // Finger 2 was moved before finger 1 was released, yet "a end" comes first: within a frame the
    // events follow the fingers, not the order of the calls above.
    EXPECT_EQ(journal.Take(), (Strings{"a end", "b drag"}));
}

// --- The two setups ---

TEST_F(TouchRelay, TheBattleSetupSwitchesTheCamerasAndStopsTheRelay) {
    auto* squadCamera = camera->SquadCamera();
    // The squad camera is the real camera, while this one is virtual and places it through the
    // brain on the squad camera's object. The battle setup therefore needs both of them active.
    auto* follow = camera->TopDownFollowCamera();
    ASSERT_TRUE(squadCamera && follow);
    EXPECT_TRUE(camera->MergeCamera()->GetGameObject().IsActiveSelf())
        << "the game starts in the merge setup";
    EXPECT_FALSE(squadCamera->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(follow->GetGameObject().IsActiveSelf());
    EXPECT_EQ(Engine::Camera::Main(), camera->MergeCamera());
    EXPECT_TRUE(camera->IsRelayRunning());

    // A drag in progress when the battle starts is forgotten, also after coming back.
    PressTouch(1, OnScreen(a));
    RunFrames(1);
    journal.Take();
    camera->SetToMergeCamera(false);
    EXPECT_FALSE(camera->MergeCamera()->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(squadCamera->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(follow->GetGameObject().IsActiveSelf() && follow->IsEnabled());
    EXPECT_FALSE(camera->IsRelayRunning());
    // The active flags and the relay change inside the call, as the checks above show without a
    // frame. A frame is run before asking which camera is the main one and which virtual camera is
    // live.
    RunFrames(1);
    EXPECT_EQ(Engine::Camera::Main(), squadCamera);
    EXPECT_EQ(follow->GetFollow(), camera->PinTransform());
    EXPECT_EQ(follow->GetLookAt(), camera->PinTransform());
    auto* brain = squadCamera->GetGameObject().GetComponent<Engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->LiveCamera(), follow);

    // Tries both ways an event could leak out: the old finger going on with its drag, and a new
    // finger tapping a hero.
    MoveTouch(1, OnScreen(a) + Vector2(50, 0));
    RunFrames(1);
    Script().Tap(0, 2, OnScreen(b));
    RunFrames(3);
    EXPECT_EQ(journal.Take(), Strings{}) << "no drag event in the battle setup";

    camera->SetToMergeCamera(true);
    EXPECT_TRUE(camera->MergeCamera()->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(squadCamera->GetGameObject().IsActiveSelf());
    MoveTouch(1, OnScreen(a) + Vector2(80, 0));
    ReleaseTouch(1);
    RunFrames(2);
    EXPECT_EQ(journal.Take(), Strings{}) << "the finger held before the battle holds nothing now";
    // A fresh touch proves that the relay is running again, so the silence just before does not
    // come from a relay left stopped.
    Script().Tap(0, 3, OnScreen(b));
    RunFrames(3);
    EXPECT_EQ(journal.Take(), (Strings{"b begin", "b end"}));
}

TEST_F(TouchRelay, TheFollowPointTracksTheSquadAndTheBattleCameraFollowsIt) {
    auto* world = Managers::Resolve<Tarnwick::AppManagers::MWorld>();
    ASSERT_NE(world, nullptr);
    Engine::Transform& squad = world->Player()->GetTransform();
    Engine::Transform* pin = camera->PinTransform();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetGameObject().GetName(), MCamera::PIN_NAME);
    EXPECT_EQ(pin->GetParent(), &camera->GetTransform());

    squad.SetPosition({3, 0, 5});
    RunFrames(1);
    EXPECT_EQ(pin->GetPosition(), Vector3(3, 0, 5)) << "tracked in the merge setup too";

    camera->SetToMergeCamera(false);
    RunFrames(1);  // the first placement of a newly enabled follow camera is rigid
    auto* follow = camera->TopDownFollowCamera();
    // A rigid placement puts the camera exactly at the pin plus the follow offset, so the distance
    // to this point must be almost zero.
    Vector3 expected = Vector3(3, 0, 5) + follow->GetFollowOffset();
    EXPECT_LT(glm::distance(camera->SquadCamT()->GetPosition(), expected), 1e-3f);
    squad.SetPosition({3, 0, 15});
    RunFrames(1);
    EXPECT_EQ(pin->GetPosition(), Vector3(3, 0, 15)) << "in the same frame";
    // The squad has jumped 10 units along z. A camera locked to it would now stand at expected.z +
    // 10 and a camera left behind at expected.z, so the result has to lie strictly between the
    // two.
    float z = camera->SquadCamT()->GetPosition().z;
    EXPECT_GT(z, expected.z) << "the battle camera moves after the squad";
    EXPECT_LT(z, expected.z + 10) << "smoothly, not at once";
}

TEST_F(TouchRelay, FollowingATargetEndsWhenItIsDestroyed) {
    GameObject* target = GameObject::Create("Target");
    target->GetTransform().SetPosition({-4, 0, 2});
    // The new target takes the place of the squad root, so the pin has one transform to follow at
    // a time.
    camera->FollowTransformTopDown(&target->GetTransform());
    RunFrames(1);
    EXPECT_EQ(camera->PinTransform()->GetPosition(), Vector3(-4, 0, 2));
    Engine::Object::Destroy(target);
    RunFrames(2);
    auto* world = Managers::Resolve<Tarnwick::AppManagers::MWorld>();
    // Moving the squad tells the two outcomes apart: a pin that went back to the squad would read
    // (9, 0, 9), while one that stopped keeps (-4, 0, 2).
    world->Player()->GetTransform().SetPosition({9, 0, 9});
    RunFrames(1);
    EXPECT_EQ(camera->PinTransform()->GetPosition(), Vector3(-4, 0, 2))
        << "the squad root was replaced, not resumed";
}

// --- The shader clock ---

TEST_F(TouchRelay, TheCustomTimeFollowsTheScaledGameTime) {
    int id = Engine::Shader::PropertyToID("_CustomTime");
    RunFrames(1);
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat(id), float(Engine::Time::TimeSinceStart()));
    float before = Engine::Shader::GetGlobalFloat(id);
    Engine::Time::SetTimeScale(0.5f);
    // Ten frames of 0.1 s make one second, which at a scale of 0.5 moves the clock on by 0.5. A
    // clock running on unscaled time would show 1.
    RunFrames(10, 0.1f);
    // The time scale is global to the engine, so it goes back to 1 for whatever runs next.
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_NEAR(Engine::Shader::GetGlobalFloat(id) - before, 0.5f, 1e-3f);
}

// --- The preview hero ---

class PreviewHero : public GameTests::MainSceneFixture {
protected:
    Tarnwick::Configs::HeroProgressionConfig& Progression() {
        return *Managers::Resolve<Tarnwick::AppManagers::MConfig>()->HeroProgression();
    }
    // The names of the active models among the preview hero's parts.
    Strings ActiveParts() {
        // Bodies and heads are gathered before weapons, the same order ExpectedParts uses, so the
        // two lists compare directly and a model left on from an earlier level makes this one
        // longer. Each model's own flag is read, so the result does not depend on the hero itself
        // being shown.
        Strings active;
        HeroPartsLinksContainer* hero = camera->PreviewHero();
        for (const auto& [type, links] : hero->HeroPartLinks)
            for (const auto& model : {links.BodyModel, links.HeadModel})
                if (model && model->IsActiveSelf()) active.push_back(model->GetName());
        for (const auto& [type, links] : hero->WeaponLinks)
            for (const auto& model : {links.WeaponModel1, links.WeaponModel2})
                if (model && model->IsActiveSelf()) active.push_back(model->GetName());
        return active;
    }
    // Body and head are looked up by the level's hero type, the weapon by the weapon type in the
    // level's info. The two lookups are independent, so heroes of one type may carry different
    // weapons.
    Strings ExpectedParts(int level) {
        HeroPartsLinksContainer* hero = camera->PreviewHero();
        const HeroPartsLinks& parts = hero->HeroPartLinks.At(Progression().GetTypeByLevel(level));
        const WeaponLinks& weapon = hero->WeaponLinks.At(Progression().GetInfoByLevel(level).WeaponModelType);
        Strings expected{parts.BodyModel->GetName(), parts.HeadModel->GetName(),
                         weapon.WeaponModel1->GetName()};
        // A second weapon model is optional; reading its name without this check would go through
        // a null pointer for a weapon with a single model.
        if (weapon.WeaponModel2) expected.push_back(weapon.WeaponModel2->GetName());
        return expected;
    }
    // Gives the name of the current state on layer 0, which the tests compare with the idle
    // configured for the level's weapon.
    std::string PlayingState() {
        auto* anim = camera->PreviewHero()->GetComponent<Engine::Animator>();
        return std::string(anim->GetCurrentAnimatorStateInfo(0).name);
    }
};

TEST_F(PreviewHero, IsHiddenAtStartAndShownWithItsCamera) {
    ASSERT_NE(camera->PreviewCamera(), nullptr);
    EXPECT_FALSE(camera->PreviewCamera()->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(camera->PreviewHero()->GetGameObject().IsActiveSelf());
    // One call switches the camera and the hero together, and it takes effect without a frame.
    camera->SetPreviewCameraState(true);
    EXPECT_TRUE(camera->PreviewCamera()->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(camera->PreviewHero()->GetGameObject().IsActiveSelf());
    camera->SetPreviewCameraState(false);
    EXPECT_FALSE(camera->PreviewHero()->GetGameObject().IsActiveSelf());
}

TEST_F(PreviewHero, ALevelThreeHeroShowsOnlyItsPartsAndPlaysItsIdle) {
    camera->SetPreviewCameraState(true);
    camera->SetPreviewHeroTypeView(3);
    EXPECT_EQ(ActiveParts(), ExpectedParts(3));
    EXPECT_EQ(PlayingState(), Progression().GetWeaponAnimationsByLevel(3)->IdleAnim);
    // Another weapon: the parts and the idle change together.
    camera->SetPreviewHeroTypeView(8);
    EXPECT_EQ(ActiveParts(), ExpectedParts(8));
    EXPECT_EQ(PlayingState(), Progression().GetWeaponAnimationsByLevel(8)->IdleAnim);
    // Makes sure that the two levels really use different weapons; otherwise the change checked
    // above would prove nothing.
    EXPECT_NE(Progression().GetInfoByLevel(3).WeaponModelType,
              Progression().GetInfoByLevel(8).WeaponModelType);
}

TEST_F(PreviewHero, DressedWhileHiddenItPlaysItsIdleOnceShown) {
    // The merge board dresses the preview first and shows the panel after.
    camera->SetPreviewHeroTypeView(8);
    // The level was set while the hero's object was inactive, so the choice of idle has to survive
    // until this activation. A frame follows before the state is read.
    camera->SetPreviewCameraState(true);
    RunFrames(1);
    EXPECT_EQ(ActiveParts(), ExpectedParts(8));
    EXPECT_EQ(PlayingState(), Progression().GetWeaponAnimationsByLevel(8)->IdleAnim);
}

TEST_F(PreviewHero, ALevelOutsideTheProgressionShowsTheNearestHeroWithAWarning) {
    // Levels count from 0, so the top one is the count less one. With 15 levels that is 14, and
    // the call below asks for 54.
    int top = Progression().LevelCount() - 1;
    camera->SetPreviewCameraState(true);
    camera->SetPreviewHeroTypeView(top + 40);
    EXPECT_EQ(ActiveParts(), ExpectedParts(top));
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Warning, "hero level " + std::to_string(top + 40) + " is outside"),
        1);
    // Below the range the view goes to level 0, the nearest one at that end.
    camera->SetPreviewHeroTypeView(-3);
    EXPECT_EQ(ActiveParts(), ExpectedParts(0));
}

// --- Start-up without what it needs ---

class MCameraStartUp : public EngineFixture {};

TEST_F(MCameraStartUp, WithoutAMergeCameraItReportsAndNeverRegisters) {
    // The asset root is shared by the whole process, so the last line of the test puts the test
    // assets back for the tests that follow.
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    // The world managers are placed so that the merge camera is what start-up lacks.
    GameTests::PlaceWorldManagers();
    GameObject::Create("MCamera")->AddComponent<MCamera>();
    RunFrames(3);
    EXPECT_EQ(Managers::Resolve<MCamera>(), nullptr);
    // The count is 1 after three frames, so the fault is reported once and not again in each
    // frame.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "[CameraManager]: Main camera is not stated"), 1);
    Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
}

}  // namespace
