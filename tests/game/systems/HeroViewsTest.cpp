/*
 * Checks how a hero's level and view state turn into active models, animator states and particles,
 * without the main scene. Place instantiates a hero from a template, sets its level and runs the
 * frame that registers it with the two view systems. From then on a test writes to the hero's
 * Level or State and reads the result straight from the models or the animator, often with no
 * frame in between, because the systems are expected to react at once. Expected values come from
 * the loaded HeroProgressionConfig rather than from fixed names, apart from the two weaponless
 * clips.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "game/components/CHero.h"
#include "game/components/CHeroView.h"
#include "game/components/CMergeHeroView.h"
#include "game/components/CMergeable.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/configs/WeaponAnimationsPreset.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "game/systems/ESHeroView.h"
#include "game/systems/ESMergeHeroView.h"
#include "support/DataFolderFixture.h"
#include "support/WorldManagers.h"

namespace {

using Engine::GameObject;
using Strings = std::vector<std::string>;
using Ambrel::Core::ManagersCore::Managers;
using Tarnwick::Components::CHero;
using Tarnwick::Components::CHeroView;
using Tarnwick::Components::CMergeable;
using Tarnwick::Components::CMergeHeroView;
using Tarnwick::Components::MergeHeroViewState;
using Tarnwick::Configs::HeroProgressionConfig;
using Tarnwick::Systems::ESMergeHeroView;

// MConfig on the game's assets and the two hero view systems, as the main scene has them.
class HeroViews : public DataFolderFixture {
protected:
    // The config manager is placed before the systems, and two frames run before the progression
    // is fetched from it. A missing progression stops the test here, since the helpers below use
    // the pointer unchecked.
    void SetUp() override {
        DataFolderFixture::SetUp();
        GameTests::PlaceMConfig();
        GameObject* systems = GameObject::Create("Systems");
        systems->AddComponent<Tarnwick::Systems::ESHeroView>();
        systems->AddComponent<ESMergeHeroView>();
        RunFrames(2);
        progression = Managers::Resolve<Tarnwick::AppManagers::MConfig>()->HeroProgression();
        ASSERT_NE(progression, nullptr);
    }
    // Returns null, with a failed expectation, when the template cannot be loaded. The level is
    // set before the first frame runs, so the hero is registered with that level and not with the
    // template's own.
    GameObject* Place(const char* templatePath, int level) {
        GameObject* source = Engine::AssetDatabase::LoadTemplate(templatePath);
        EXPECT_NE(source, nullptr) << templatePath;
        if (!source) return nullptr;
        GameObject* hero = Engine::Object::Instantiate(*source);
        hero->GetComponent<CHero>()->Level.SetValue(level);
        RunFrames(1);  // registered at the end of the frame
        return hero;
    }
    // Names of the active body, head and weapon models of a hero.
    static Strings ActiveParts(GameObject* hero) {
        Strings active;
        const HeroPartsLinksContainer* links = hero->GetComponent<CHeroView>()->Links.Get();
        // Walks the links of every hero type, not just the expected one, so a part left on from an
        // earlier level shows up as an extra name. The parent's name is put in front to tell apart
        // models that share a name.
        for (const auto& [type, parts] : links->HeroPartLinks)
            for (const auto& m : {parts.BodyModel, parts.HeadModel})
                if (m && m->IsActiveSelf())
                    active.push_back(m->GetTransform().GetParent()->GetGameObject().GetName() + "/" +
                                     m->GetName());
        for (const auto& [type, parts] : links->WeaponLinks)
            for (const auto& m : {parts.WeaponModel1, parts.WeaponModel2})
                if (m && m->IsActiveSelf()) active.push_back(m->GetName());
        return active;
    }
    // Builds the list in the order ActiveParts uses: body, head, then the weapon's models. The
    // vectors are compared element by element, so the two orders must stay the same. Body and head
    // are required for the type; a weapon may have a single model.
    Strings ExpectedParts(GameObject* hero, int level) {
        const HeroPartsLinksContainer* links = hero->GetComponent<CHeroView>()->Links.Get();
        const HeroPartsLinks& parts = links->HeroPartLinks.At(progression->GetTypeByLevel(level));
        const WeaponLinks& weapon = links->WeaponLinks.At(progression->GetInfoByLevel(level).WeaponModelType);
        Strings expected;
        for (const auto& m : {parts.BodyModel, parts.HeadModel})
            expected.push_back(m->GetTransform().GetParent()->GetGameObject().GetName() + "/" + m->GetName());
        for (const auto& m : {weapon.WeaponModel1, weapon.WeaponModel2})
            if (m) expected.push_back(m->GetName());
        return expected;
    }
    static Engine::Animator& Anim(GameObject* hero) { return *hero->GetComponent<CMergeHeroView>()->Anim; }

    HeroProgressionConfig* progression = nullptr;
};

// --- Parts by level ---

class PartsByLevel : public HeroViews, public ::testing::WithParamInterface<const char*> {};

// One hero is taken through the levels in turn, so each step also has to switch off the parts of
// the level before.
TEST_P(PartsByLevel, EveryLevelShowsOnlyItsBodyHeadAndWeaponAndAChangeSwitchesAtOnce) {
    GameObject* hero = Place(GetParam(), 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(ActiveParts(hero), ExpectedParts(hero, 0));
    for (int level = 1; level < progression->LevelCount(); ++level) {
        hero->GetComponent<CHero>()->Level.SetValue(level);  // no frame in between
        EXPECT_EQ(ActiveParts(hero), ExpectedParts(hero, level)) << "level " << level;
    }
    // A warning here would mean that a valid level was treated as lying outside the progression.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Templates, PartsByLevel,
                         ::testing::Values("templates/MergeHero.template.json",
                                           "templates/SquadHero.template.json"),
                         [](const auto& info) {
                             // The path itself cannot serve as a test name, as gtest allows only
                             // letters, digits and underscores there.
                             return std::string(info.param).find("Merge") != std::string::npos ? "MergeHero"
                                                                                               : "SquadHero";
                         });

TEST_F(HeroViews, AHeroLeavingTheSystemKeepsItsPartsAndNoLongerFollowsItsLevel) {
    GameObject* hero = Place("templates/SquadHero.template.json", 4);
    hero->GetComponent<CHeroView>()->Disable();
    RunFrames(1);  // it leaves the system in the frame's registration step
    // Nobody listens to the level now, so the parts must stay those of level 4 although the hero
    // already holds 9.
    hero->GetComponent<CHero>()->Level.SetValue(9);
    EXPECT_EQ(ActiveParts(hero), ExpectedParts(hero, 4));
    hero->GetComponent<CHeroView>()->Enable();
    RunFrames(1);
    EXPECT_EQ(ActiveParts(hero), ExpectedParts(hero, 9)) << "registered again with its current level";
}

// A stored level from a build with more heroes, or a corrupt store: repaired as the data load,
// and a level that reaches a view unrepaired is shown as the nearest hero, never used as an index.
TEST_F(HeroViews, AStoredLevelOutsideTheProgressionGivesTheNearestHero) {
    // The value has to be in the store before MData is created, because the load is what repairs
    // it.
    Engine::Prefs::Main().SetInt("SquadMember_0", 99);
    Engine::GameObject::Create("MData")->AddComponent<Tarnwick::AppManagers::MData>();
    RunFrames(1);
    auto* data = Managers::Resolve<Tarnwick::AppManagers::MData>();
    ASSERT_NE(data, nullptr);
    int top = progression->LevelCount() - 1;
    EXPECT_EQ(data->CurrentSquad[0].Value(), top);
    EXPECT_TRUE(LogSink().Contains("Stored level 99 of squad slot 0 is outside the hero levels"));
    GameObject* hero = Place("templates/MergeHero.template.json", data->CurrentSquad[0].Value());
    EXPECT_EQ(ActiveParts(hero), ExpectedParts(hero, top));

    // Both sides are tried, just past the edge and far beyond it: 250 is shown as the top hero and
    // -40 as level 0.
    for (int wrong : {top + 1, 250, -1, -40}) {
        hero->GetComponent<CHero>()->Level.SetValue(wrong);
        EXPECT_EQ(ActiveParts(hero), ExpectedParts(hero, wrong < 0 ? 0 : top)) << wrong;
        // The text contains the number, so each wrong level is counted by itself and must be
        // reported exactly once.
        EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning,
                                  "ESHeroView: hero level " + std::to_string(wrong) + " is outside"),
                  1);
    }
    // The hero still holds -40 here, so whole frames also run with a level outside the
    // progression.
    RunFrames(2);
}

// --- Merge hero animation ---

struct FadeCase {
    const char* name;
    int level;
    MergeHeroViewState state;
    const char* fixedState;  // or nullptr: the weapon's clip
    // Seconds, in multiples of the 0.05 s step the test runs with; otherwise the frame counts
    // around the end of the fade would not fit.
    float fade;
};

class MergeHeroFades : public HeroViews, public ::testing::WithParamInterface<FadeCase> {
protected:
    // Gives the controller state a row should reach: the fixed one if named, else the clip of the
    // weapon held at that level. Rows without a fixed name are Idle or Walking, so whatever is not
    // Idle takes the run clip.
    std::string Target(const FadeCase& c) {
        if (c.fixedState) return c.fixedState;
        const auto* anims = progression->GetWeaponAnimationsByLevel(c.level);
        return c.state == MergeHeroViewState::Idle ? anims->IdleAnim : anims->RunAnim;
    }
};

TEST_P(MergeHeroFades, EachStateCrossFadesToItsControllerStateInItsTime) {
    const FadeCase& c = GetParam();
    GameObject* hero = Place("templates/MergeHero.template.json", c.level);
    auto* view = hero->GetComponent<CMergeHeroView>();
    // Start from a state the case does not use, settled.
    view->State.SetValue(c.state == MergeHeroViewState::Merging ? MergeHeroViewState::Dangling
                                                                : MergeHeroViewState::Merging);
    // One second, longer than the longest fade in the table, so the starting state has fully
    // arrived.
    RunFrames(20, 0.05f);
    view->State.SetValue(c.state);
    Engine::Animator& anim = Anim(hero);
    // No frame has run since the state was set: the fade has to start inside SetValue.
    ASSERT_TRUE(anim.IsInTransition(0));
    EXPECT_EQ(anim.GetNextAnimatorStateInfo(0).name, Target(c));
    // Half a step before the fade ends it is still fading, half a step after it has arrived.
    RunFrames(int(c.fade / 0.05f + 0.5f) - 1, 0.05f);
    // Adding 0.5 before the cast rounds the step count, so a float quotient just under a whole
    // number does not lose a step. For a fade of 0.1 s this look falls at 0.05 s and the next at
    // 0.15 s; for 0.25 s they fall at 0.20 s and 0.30 s.
    EXPECT_TRUE(anim.IsInTransition(0)) << "fade shorter than " << c.fade;
    RunFrames(2, 0.05f);
    EXPECT_FALSE(anim.IsInTransition(0)) << "fade longer than " << c.fade;
    EXPECT_EQ(anim.GetCurrentAnimatorStateInfo(0).name, Target(c));
}

// Levels 0 and 9 hold different weapons (checked below).
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeHeroFades,
    ::testing::Values(FadeCase{"Idle", 0, MergeHeroViewState::Idle, nullptr, 0.1f},
                      FadeCase{"IdleOtherWeapon", 9, MergeHeroViewState::Idle, nullptr, 0.1f},
                      FadeCase{"Walking", 0, MergeHeroViewState::Walking, nullptr, 0.25f},
                      FadeCase{"Dangling", 0, MergeHeroViewState::Dangling, "JumpAir_NoWeapon_Anim", 0.1f},
                      FadeCase{"DanglingOtherWeapon", 9, MergeHeroViewState::Dangling,
                               "JumpAir_NoWeapon_Anim", 0.1f},
                      FadeCase{"Merging", 0, MergeHeroViewState::Merging, "DashBWD_NoWeapon_Anim", 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroViews, ARegisteredMergeHeroIdlesAtItsSpeedAndShowsItsSpawnParticles) {
    GameObject* hero = Place("templates/MergeHero.template.json", 2);
    auto* view = hero->GetComponent<CMergeHeroView>();
    // Guards the fade table above: with equal weapons at levels 0 and 9 its OtherWeapon rows would
    // prove nothing new.
    EXPECT_NE(progression->GetInfoByLevel(0).WeaponModelType, progression->GetInfoByLevel(9).WeaponModelType);
    EXPECT_EQ(view->State.Value(), MergeHeroViewState::Idle);
    Engine::Animator& anim = Anim(hero);
    EXPECT_FLOAT_EQ(anim.GetFloat(ESMergeHeroView::SPEED), 1.0f);
    // The fade into the idle clip is still under way after the single frame Place ran, so the clip
    // is found as the next state, not the current one.
    EXPECT_EQ(anim.GetNextAnimatorStateInfo(0).name, progression->GetWeaponAnimationsByLevel(2)->IdleAnim);
    EXPECT_TRUE(view->SpawnPS->IsPlaying());
    EXPECT_FALSE(view->MergePS->IsPlaying());
    // The merge particles wait for this signal and start within the call; registration alone must
    // not play them.
    view->PlayMergeVisuals.OnNext();
    EXPECT_TRUE(view->MergePS->IsPlaying());
}

TEST_F(HeroViews, SettingTheStateToItsCurrentValueDoesNotRestartTheAnimation) {
    GameObject* hero = Place("templates/MergeHero.template.json", 0);
    auto* view = hero->GetComponent<CMergeHeroView>();
    view->State.SetValue(MergeHeroViewState::Walking);
    // Half a second, past the 0.25 s walking fade. Otherwise the transition check below would see
    // the first fade and not a new one.
    RunFrames(10, 0.05f);
    Engine::Animator& anim = Anim(hero);
    float before = anim.GetCurrentAnimatorStateInfo(0).normalizedTime;
    // Forcing the notification makes the system hear Walking a second time, which is the case
    // under test. No frame runs before the checks, so the clip time must be exactly unchanged.
    view->State.SetValueAndForceNotify(MergeHeroViewState::Walking);
    EXPECT_FALSE(anim.IsInTransition(0));
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, before);
}

TEST_F(HeroViews, AMergeKeepsTheHeroRegisteredSoNoSpawnParticlesReplay) {
    GameObject* hero = Place("templates/MergeHero.template.json", 1);
    auto* view = hero->GetComponent<CMergeHeroView>();
    // The spawn particles start at registration, so they must have ended before their replay can
    // be noticed.
    RunFrames(60);  // the spawn burst is over
    ASSERT_FALSE(view->SpawnPS->IsPlaying());
    // Only the CMergeable is switched off. The view components stay enabled, so the hero stays in
    // the view systems; leaving and coming back would count as a new registration and play the
    // spawn particles again.
    hero->GetComponent<CMergeable>()->Disable();  // out of the board during the merge run-up
    RunFrames(1);
    hero->GetComponent<CMergeable>()->Enable();
    hero->GetComponent<CHero>()->Level.SetValue(2);
    RunFrames(1);
    EXPECT_FALSE(view->SpawnPS->IsPlaying());
    EXPECT_EQ(ActiveParts(hero), ExpectedParts(hero, 2));
}

TEST_F(HeroViews, TheMergeableSwitchesItsDragColliderWithItself) {
    GameObject* hero = Place("templates/MergeHero.template.json", 0);
    auto* mergeable = hero->GetComponent<CMergeable>();
    ASSERT_NE(mergeable->DragCollider.Get(), nullptr);
    EXPECT_TRUE(mergeable->DragCollider->IsEnabled());
    EXPECT_EQ(mergeable->DragCollider->GetGameObject().GetLayer(), 8) << "the drop-search layer";
    EXPECT_EQ(mergeable->MainDraggable->GetGameObject().GetTransform().GetParent(), &hero->GetTransform())
        << "the entity is found on the collider's parent";
    EXPECT_FALSE(mergeable->SelectionCircleSR->IsEnabled()) << "shown only while carried or targeted";
    // No frame runs before the check, so the collider has to follow within Disable itself. A
    // collider left on would let a hero that is out of play still be found under a finger or a
    // drop.
    mergeable->Disable();
    EXPECT_FALSE(mergeable->DragCollider->IsEnabled());
    mergeable->Enable();
    EXPECT_TRUE(mergeable->DragCollider->IsEnabled());
}

// TargetState is static, so neither a scene nor the fixture is needed.
TEST(MergeHeroTargets, AValueOutsideTheStatesIsAnError) {
    float fade = 0;
    // The cast makes a value that names no state. It must throw and not fall back to some clip.
    EXPECT_THROW(ESMergeHeroView::TargetState(MergeHeroViewState(7), nullptr, fade), std::out_of_range);
    // With no clips given, Idle yields an empty name instead of reading through the null pointer.
    EXPECT_EQ(ESMergeHeroView::TargetState(MergeHeroViewState::Idle, nullptr, fade), "")
        << "no weapon clips known";
}

}  // namespace
