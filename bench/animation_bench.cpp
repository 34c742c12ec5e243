// Posing the hero model: sixteen heroes of different levels animated for a frame (animators,
// then the procedural pose rigs and the carried weapons), headless. Each hero object carries the
// looks of every level and shows one; the second case removes the hidden looks, so the ratio of
// the two is what carrying them all costs the pose pass.
// Posing an enemy crowd: a battle's worth of enemies of the three tiers chasing, a tenth of them
// flinching from a hit (the flash writes their renderers' property blocks), for a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/configs/HeroProgressionConfig.h"

namespace {

void Run(benchmark::State& state, bool keepHiddenLooks) {
    Engine::AssetDatabase::UnloadAll();
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    Engine::ApplicationSettings settings;
    settings.headless = true;
    settings.assetsDir = TARNWICK_ASSETS_DIR;
    auto app = std::make_unique<Engine::Application>(settings);
    Engine::GameObject* source = Engine::AssetDatabase::LoadTemplate("templates/Hero.template.json");
    auto* progression = Engine::AssetDatabase::Load<Tarnwick::Configs::HeroProgressionConfig>(
        "configs/HeroProgressionConfig.json");
    if (!source || !progression) {
        state.SkipWithError("the hero template or the progression did not load");
        return;
    }
    progression->Init();
    const int heroes = int(state.range(0));
    for (int i = 0; i < heroes; ++i) {
        Engine::GameObject* hero =
            Engine::Object::Instantiate(*source, {float(i), 0, 0}, Engine::Quaternion(1, 0, 0, 0));
        auto* links = hero->GetComponent<HeroPartsLinksContainer>();
        int level = i % progression->LevelCount();
        auto type = progression->GetTypeByLevel(level);
        auto weapon = progression->GetInfoByLevel(level).WeaponModelType;
        links->ShowOnly(type, weapon);
        if (!keepHiddenLooks)
            for (const auto& [key, parts] : links->HeroPartLinks)
                if (key != type) Engine::Object::Destroy(parts.BodyModel.Get());
        // Half of them run, the others stand, all with the upper-body layer shooting.
        auto* anim = hero->GetComponent<Engine::Animator>();
        const auto* anims = progression->GetWeaponAnimationsByLevel(level);
        anim->Play(i % 2 ? anims->RunAnim : anims->IdleAnim, 0);
        anim->Play(anims->ShotAnim, 1);
        anim->SetLayerWeight(1, 1.0f);
    }
    app->Step(1.0f / 60.0f);
    for (auto _ : state)
        app->Step(1.0f / 60.0f);
    state.counters["heroes"] = double(heroes);
    app.reset();
    Engine::AssetDatabase::UnloadAll();
}

void BM_PoseHeroesCarryingEveryLook(benchmark::State& state) {
    Run(state, true);
}
void BM_PoseHeroesWithOneLook(benchmark::State& state) {
    Run(state, false);
}

void BM_PoseEnemyCrowd(benchmark::State& state) {
    Engine::AssetDatabase::UnloadAll();
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    Engine::ApplicationSettings settings;
    settings.headless = true;
    settings.assetsDir = TARNWICK_ASSETS_DIR;
    auto app = std::make_unique<Engine::Application>(settings);
    const char* tiers[] = {"templates/enemies/Imp.template.json", "templates/enemies/Ghoul.template.json",
                           "templates/enemies/Brute.template.json"};
    std::vector<Engine::GameObject*> sources;
    for (const char* path : tiers)
        if (Engine::GameObject* source = Engine::AssetDatabase::LoadTemplate(path)) sources.push_back(source);
    if (sources.size() != 3) {
        state.SkipWithError("an enemy template did not load");
        return;
    }
    const int enemies = int(state.range(0));
    std::vector<Engine::Animator*> hit;
    for (int i = 0; i < enemies; ++i) {
        Engine::GameObject* enemy = Engine::Object::Instantiate(
            *sources[size_t(i % 3)], {float(i % 20), 0, float(i / 20)}, Engine::Quaternion(1, 0, 0, 0));
        if (i % 10 == 0)
            hit.push_back(
                enemy->GetTransform().Find("Run")->GetGameObject().GetComponent<Engine::Animator>());
    }
    app->Step(1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        // A new blow every 20 frames keeps the flashing tenth flashing.
        if (frame++ % 20 == 0)
            for (Engine::Animator* a : hit)
                a->SetTrigger("Hit");
        app->Step(1.0f / 60.0f);
    }
    state.counters["enemies"] = double(enemies);
    app.reset();
    Engine::AssetDatabase::UnloadAll();
}

}  // namespace

BENCHMARK(BM_PoseEnemyCrowd)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoseHeroesCarryingEveryLook)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoseHeroesWithOneLook)->Arg(16)->Unit(benchmark::kMicrosecond);
