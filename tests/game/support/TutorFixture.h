#pragma once

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/storage/JsonSerializer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/configs/CurvesConfig.h"
#include "game/utilities/Curves.h"
#include "support/EngineFixture.h"

namespace GameTests {

// A headless application on the virtual clock with the authored assets and the authored curve
// presets loaded; it instantiates the hint and finger templates, with fields changed first.
class TutorFixture : public EngineFixture {
protected:
    static constexpr float DT = 0.02f;

    void SetUp() override {
        EngineFixture::SetUp();
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        ASSERT_NE(Engine::AssetDatabase::Load<Tarnwick::Utilities::AnimationCurves::CurvesConfig>(
                      "configs/CurvesConfig.json"),
                  nullptr);
        Tarnwick::Utilities::AnimationCurves::Curves::Reset();
    }
    void TearDown() override {
        Tarnwick::Utilities::AnimationCurves::Curves::Reset();
        EngineFixture::TearDown();
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    }

    // The template at `path` with `overrides` (JSON of its component T's fields) applied, instantiated.
    template <class T>
    T* Place(const std::string& path, const std::string& overrides = "{}") {
        Engine::GameObject* prefab = Engine::AssetDatabase::LoadTemplate(path);
        EXPECT_NE(prefab, nullptr) << path;
        if (!prefab) return nullptr;
        std::string error;
        EXPECT_TRUE(Engine::JsonSerializer::FromJson(overrides, *prefab->GetComponent<T>(), error)) << error;
        Engine::GameObject* go = Engine::Object::Instantiate(*prefab);
        return go->GetComponent<T>();
    }
    static Engine::RectTransform* Finger(Engine::Component* c) {
        return static_cast<Engine::RectTransform*>(c->GetTransform().Find("Finger"));
    }
    static float Alpha(Engine::Component* c, const char* part) {
        auto* t = c->GetTransform().Find(std::string("Finger/") + part);
        return t->GetGameObject().GetComponent<Engine::Graphic>()->GetColor().a;
    }
};

}  // namespace GameTests
