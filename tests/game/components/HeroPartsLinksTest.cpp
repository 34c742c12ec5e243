/*
 * Exercises the part tables that switch a hero's looks and weapons, first on bare objects and then
 * on the hero template from the data folder. The template tests share one instantiated hero: a
 * level goes through the progression to a hero type and weapon model, ShowOnly applies the pair,
 * and frames run before active flags and transforms are read. Because the same instance is dressed
 * again and again inside a test, parts left on from an earlier level are caught too. The rest
 * covers the animator's states, the showcase's handling of an unknown level, the hero scenes and
 * aiming.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseRig.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/components/HeroShowcase.h"
#include "game/configs/HeroProgressionConfig.h"
#include "support/DataFolderFixture.h"

namespace {

using Engine::GameObject;
using Tarnwick::Configs::HeroProgressionConfig;
using Tarnwick::Utilities::HeroType;
using Tarnwick::Utilities::WeaponModelType;

// Adds nothing to the base fixture, because these tests need its frames and log but no hero
// instance.
class PartTables : public DataFolderFixture {};

TEST_F(PartTables, SetStateSwitchesEveryModelThatExistsAndSkipsTheRest) {
    GameObject* body = GameObject::Create("Body");
    GameObject* head = GameObject::Create("Head");
    GameObject* gun = GameObject::Create("Gun");
    // Held through a Ref, which reads as false once its object is destroyed; a plain pointer would
    // still look set.
    Engine::Ref<GameObject> gone = GameObject::Create("Gone");
    Engine::Object::Destroy(gone.Get());
    // The frame lets the destruction finish before the reference is expected to read as empty.
    RunFrames(1);
    ASSERT_FALSE(gone);

    HeroPartsLinks both{body, head};
    both.SetState(false);
    EXPECT_FALSE(body->IsActiveSelf());
    EXPECT_FALSE(head->IsActiveSelf());
    both.SetState(true);
    EXPECT_TRUE(body->IsActiveSelf() && head->IsActiveSelf());

    HeroPartsLinks headless{body, nullptr};
    headless.SetState(false);  // no head: only the body
    EXPECT_FALSE(body->IsActiveSelf());

    // The null in the middle stands for a weapon with a single model.
    WeaponLinks oneModel{gun, nullptr, &gun->GetTransform()};
    oneModel.SetState(false);
    EXPECT_FALSE(gun->IsActiveSelf());
    // No expectation follows: getting through SetState without touching the dead models is the
    // check.
    WeaponLinks destroyed{gone, gone, nullptr};
    destroyed.SetState(true);  // destroyed models read as none and are skipped
}

// The hero template: one object with every hero type's body and head and every weapon.
class HeroTemplate : public DataFolderFixture {
protected:
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests can use hero,
    // links and progression without testing them for null again.
    void SetUp() override {
        DataFolderFixture::SetUp();
        GameObject* source = Engine::AssetDatabase::LoadTemplate("templates/Hero.template.json");
        ASSERT_NE(source, nullptr);
        // The tests switch parts on an instance, so the loaded template keeps its authored state.
        hero = Engine::Object::Instantiate(*source);
        links = hero->GetComponent<HeroPartsLinksContainer>();
        ASSERT_NE(links, nullptr);
        progression =
            Engine::AssetDatabase::Load<HeroProgressionConfig>("configs/HeroProgressionConfig.json");
        ASSERT_NE(progression, nullptr);
        // Level lookups throw until Init has run, so it belongs here, ahead of every test body.
        progression->Init();
    }
    // A null object counts as outside the hero, so a missing part fails the expectation instead of
    // being dereferenced.
    bool InHero(const GameObject* go) const {
        return go && go->GetTransform().IsChildOf(hero->GetTransform());
    }
    // Reads activity in the hierarchy and not the object's own flag, so a body under a
    // switched-off parent does not count as shown.
    std::vector<GameObject*> ActiveBodies() const {
        std::vector<GameObject*> out;
        for (const auto& [type, parts] : links->HeroPartLinks)
            if (parts.BodyModel->IsActiveInHierarchy()) out.push_back(parts.BodyModel.Get());
        return out;
    }

    GameObject* hero = nullptr;
    HeroPartsLinksContainer* links = nullptr;
    HeroProgressionConfig* progression = nullptr;
};

TEST_F(HeroTemplate, EveryHeroTypeAndWeaponHasItsPartsInsideTheInstance) {
    for (auto& [type, name] : Engine::EnumTraits<HeroType>::entries) {
        const HeroPartsLinks* parts = links->HeroPartLinks.Find(type);
        ASSERT_NE(parts, nullptr) << name;
        EXPECT_TRUE(InHero(parts->BodyModel.Get())) << name;
        EXPECT_TRUE(InHero(parts->HeadModel.Get())) << name;
        // As a descendant of its body, the head drops out of the active hierarchy together with
        // it.
        EXPECT_TRUE(parts->HeadModel->GetTransform().IsChildOf(parts->BodyModel->GetTransform())) << name;
        // Animation and other code reach bones by path, as the tests below do for the right arm,
        // the body and the torso, so each look needs the same names and nesting.
        for (const char* bone :
             {"Body", "Body/Torso", "Body/Torso/Head", "Body/Torso/LeftArm", "Body/Torso/RightArm",
              "Body/Torso/RightArm/RightHand", "Body/LeftLeg", "Body/RightLeg"})
            EXPECT_NE(parts->BodyModel->Find(bone), nullptr) << name << " has no " << bone;
    }
    for (auto& [weapon, name] : Engine::EnumTraits<WeaponModelType>::entries) {
        const WeaponLinks* w = links->WeaponLinks.Find(weapon);
        ASSERT_NE(w, nullptr) << name;
        ASSERT_TRUE(InHero(w->WeaponModel1.Get())) << name;
        ASSERT_TRUE(w->BulletOrigin) << name;
        // The muzzle has to hang under the weapon's model to follow it when the hand moves.
        EXPECT_TRUE(w->BulletOrigin->IsChildOf(w->WeaponModel1->GetTransform())) << name;
    }
}

TEST_F(HeroTemplate, EachLevelShowsOneBodyAndWeaponCarriedInItsHandPointingForward) {
    for (int level = 0; level < progression->LevelCount(); ++level) {
        HeroType type = progression->GetTypeByLevel(level);
        WeaponModelType weapon = progression->GetInfoByLevel(level).WeaponModelType;
        links->ShowOnly(type, weapon);
        // The state is read after two frames, so whatever the hero's components do per frame is
        // included.
        RunFrames(2);
        std::vector<GameObject*> bodies = ActiveBodies();
        // Fatal, because bodies[0] is read from here on.
        ASSERT_EQ(bodies.size(), 1u) << "level " << level;
        EXPECT_EQ(bodies[0], links->HeroPartLinks.At(type).BodyModel.Get());
        int weapons = 0;
        // Counting over the whole table also finds a weapon left on by the previous level.
        for (const auto& [key, w] : links->WeaponLinks)
            weapons += w.WeaponModel1->IsActiveInHierarchy() ? 1 : 0;
        EXPECT_EQ(weapons, 1) << "level " << level;

        const WeaponLinks& shown = links->WeaponLinks.At(weapon);
        // The arm is looked up in the body now shown, so a weapon still attached to the previous
        // body's arm fails.
        EXPECT_TRUE(shown.WeaponModel1->GetTransform().IsChildOf(
            *bodies[0]->GetTransform().Find("Body/Torso/RightArm")))
            << "level " << level << ": the weapon is in the shown body's hand";
        Engine::Vector3 muzzle = shown.BulletOrigin->GetPosition();
        // The limits are fixed positions, not offsets from the hero, so they rely on the instance
        // standing where the template puts it and facing +z.
        EXPECT_GT(muzzle.z, 0.15f) << "level " << level << ": the muzzle points ahead of the hero";
        EXPECT_GT(muzzle.y, 0.3f) << "level " << level;
    }
}

TEST_F(HeroTemplate, LaterLevelsStandTaller) {
    // Dresses the hero for the level and returns the height of the shown head, so each call
    // changes which look is active.
    auto height = [&](int level) {
        links->ShowOnly(progression->GetTypeByLevel(level),
                        progression->GetInfoByLevel(level).WeaponModelType);
        RunFrames(1);
        return links->HeroPartLinks.At(progression->GetTypeByLevel(level))
            .HeadModel->GetTransform()
            .GetPosition()
            .y;
    };
    // With 15 levels this compares the mean of levels 0, 1 and 2 with that of 14, 13 and 12.
    // Averaging leaves room for one odd-sized hero; a low mean of 1.0 needs a high mean above
    // 1.15.
    int top = progression->LevelCount() - 1;
    float low = (height(0) + height(1) + height(2)) / 3,
          high = (height(top) + height(top - 1) + height(top - 2)) / 3;
    EXPECT_GT(high, low * 1.15f);
}

TEST_F(HeroTemplate, ControllerHasEveryStateTheHeroViewsPlay) {
    auto* animator = hero->GetComponent<Engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const Engine::AnimatorController* c = animator->GetController();
    ASSERT_NE(c, nullptr);
    // Idle and shot states are looked up on layer 1 below, so a second layer must exist.
    ASSERT_GE(c->LayerCount(), 2);
    int speed = c->FindParameter(Engine::Animator::StringToHash("speed"));
    // The lookup gives an index, negative when the parameter is missing, so it is checked before
    // it is used as a subscript.
    ASSERT_GE(speed, 0);
    EXPECT_EQ(c->Parameters()[size_t(speed)].type, Engine::AnimatorParameterType::Float);

    auto has = [&](int layer, const std::string& state) {
        return c->FindState(layer, Engine::Animator::StringToHash(state)) >= 0;
    };
    for (auto& [weapon, preset] : progression->WeaponAnims) {
        ASSERT_TRUE(preset);
        // The base layer needs all three clips, while the upper-body layer is asked only for idle
        // and shot.
        for (const std::string& clip : {preset->IdleAnim, preset->RunAnim, preset->ShotAnim})
            EXPECT_TRUE(has(0, clip)) << clip;
        EXPECT_TRUE(has(1, preset->IdleAnim)) << preset->IdleAnim << " on the upper-body layer";
        EXPECT_TRUE(has(1, preset->ShotAnim)) << preset->ShotAnim << " on the upper-body layer";
    }
    // These states belong to no weapon preset checked above, so they are listed by name.
    for (const char* state : {"JumpAir_NoWeapon_Anim", "DashBWD_NoWeapon_Anim", "Rifle Idle", "Sweep Fall",
                              "Rejected", "Chicken Dance", "Ymca Dance", "Samba Dancing"})
        EXPECT_TRUE(has(0, state)) << state;
    EXPECT_NE(hero->GetComponent<Engine::PoseRig>(), nullptr);
}

TEST_F(HeroTemplate, ShowcaseBringsALevelOutsideTheProgressionToTheNearestWithAWarning) {
    GameObject* dresser = GameObject::Create("Dresser");
    auto* showcase = dresser->AddComponent<Tarnwick::Components::HeroShowcase>();
    // Dress works from these fields, so they are filled in before the call.
    showcase->Links = links;
    showcase->Anim = hero->GetComponent<Engine::Animator>();
    showcase->Progression = progression;
    // The last level is 14, so 99 is brought down to 14 and reported once.
    showcase->Level = 99;
    showcase->Dress();
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning, "no hero level 99, showing level 14"), 1);
    std::vector<GameObject*> bodies = ActiveBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], links->HeroPartLinks.At(progression->GetTypeByLevel(14)).BodyModel.Get());
    EXPECT_EQ(showcase->StateName(14), progression->GetWeaponAnimationsByLevel(14)->IdleAnim);
}

TEST_F(PartTables, HeroScenesLoadWithoutErrors) {
    for (const char* scene : {"Heroes", "HeroesStates", "HeroesSpecialStates", "HeroesSilhouette"}) {
        ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene(scene)) << scene;
        RunFrames(2);
    }
    // Counted after the loop, so one check covers the loading and the first two frames of all four
    // scenes.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0);
}

}  // namespace

namespace {

TEST_F(HeroTemplate, AimingTurnsTheSharedLegsAndTorsoOfWhicheverLookIsShown) {
    // Both turn objects are found from the hero itself and not inside a body, which is why one
    // pair can steer whichever look is shown.
    Engine::Transform* legs = hero->GetTransform().Find("LegsTurn");
    Engine::Transform* torso = hero->GetTransform().Find("TorsoTurn");
    ASSERT_TRUE(legs && torso);
    // Gives the compass angle of the forward axis in degrees: forward (0, 0, 1) is 0 and forward
    // (1, 0, 0) is 90.
    auto heading = [](const Engine::Transform& t) {
        Engine::Vector3 f = t.GetRotation() * Engine::Vector3(0, 0, 1);
        return std::atan2(f.x, f.z) * Engine::Math::RAD2DEG;
    };
    legs->SetEulerAngles({0, 90, 0});
    // The 60 degrees between legs and torso exceed the tolerance of 25 below, so a torso that
    // merely follows the legs at 90 fails the accepted 125 to 175.
    torso->SetEulerAngles({0, 150, 0});
    // The angles are set once before the loop, so each newly shown body has to pick up the
    // existing aim.
    for (int level : {0, 9, 14}) {
        HeroType type = progression->GetTypeByLevel(level);
        links->ShowOnly(type, progression->GetInfoByLevel(level).WeaponModelType);
        RunFrames(1);
        GameObject* body = links->HeroPartLinks.At(type).BodyModel.Get();
        EXPECT_NEAR(heading(*body->GetTransform().Find("Body")), 90.0f, 0.5f) << "level " << level;
        EXPECT_NEAR(heading(*body->GetTransform().Find("Body/Torso")), 150.0f, 25.0f)
            << "level " << level << ": the torso faces the aim (give or take the weapon's stance)";
    }
}

}  // namespace
