#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "engine/storage/JsonSerializer.h"
#include "framework/core/Managers.h"
#include "game/managers/MPool.h"
#include "support/EngineFixture.h"

namespace GameTests {

struct PlacedPool {
    Tarnwick::AppManagers::MPool* manager = nullptr;
    Engine::ObjectPool* pool = nullptr;
};

// An MPool on a root object named `name` with its own ObjectPool as the main pool (none when
// `withPool` is false) and the effect templates `fxs` (asset paths; "" for an empty entry) to
// pre-play. Its fields are
// set while its object is inactive, so its initialization sees them.
inline PlacedPool PlaceMPool(const std::vector<std::string>& fxs = {}, bool withPool = true,
                             const std::string& name = "MPool") {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->SetActive(false);
    PlacedPool placed;
    if (withPool) placed.pool = go->AddComponent<Engine::ObjectPool>();
    placed.manager = go->AddComponent<Tarnwick::AppManagers::MPool>();
    std::string json = "{\"_mainPool\": ";
    json += withPool ? "{\"object\": \"" + name + "\", \"component\": \"Engine.ObjectPool\"}" : "null";
    json += ", \"_fxsToPrePlay\": [";
    for (size_t i = 0; i < fxs.size(); ++i)
        json += std::string(i ? ", " : "") + (fxs[i].empty() ? "null" : "\"" + fxs[i] + "\"");
    json += "]}";
    std::string error;
    EXPECT_TRUE(Engine::JsonSerializer::FromJson(json, *placed.manager, error)) << error;
    go->SetActive(true);
    return placed;
}

// A registered MPool with its own main pool, and time run in frames of 1/60 s.
class PoolFixture : public EngineFixture {
protected:
    static constexpr float DT = 1.0f / 60.0f;
    void SetUp() override {
        EngineFixture::SetUp();
        placed = PlaceMPool();
        RunFrames(2);
        ASSERT_EQ(Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MPool>(),
                  placed.manager);
    }
    void RunSeconds(float seconds) { RunFrames(int(std::lround(seconds / DT)), DT); }
    // Frames run until `instance` is back in the pool (at most `limit` seconds), in seconds.
    float SecondsUntilDespawned(const Engine::GameObject& instance, float limit = 10.0f) {
        int frames = 0;
        while (placed.pool->IsSpawned(instance) && frames * DT < limit) {
            RunFrames(1, DT);
            ++frames;
        }
        return frames * DT;
    }
    Tarnwick::AppManagers::MPool& M() { return *placed.manager; }

    PlacedPool placed;
};

}  // namespace GameTests
