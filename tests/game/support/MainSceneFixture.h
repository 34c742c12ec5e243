#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Managers.h"
#include "game/app/AppCore.h"
#include "game/components/Draggable.h"
#include "game/managers/MCamera.h"
#include "support/EngineFixture.h"

namespace GameTests {

// The game's main scene started up on a portrait screen, with the log kept on after start-up.
// Merge heroes are placed by hand (nothing else puts them on the board yet).
class MainSceneFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Screen::SetSize(1080, 1920);
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        BeforeMainScene();
        ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
        RunFrames(3);
        ASSERT_TRUE(Tarnwick::AppCore::AppCore::AppInitialized().Value());
        Engine::Log::SetEnabled(true);
        camera = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MCamera>();
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    }
    // Runs on the fresh data folder before the main scene loads: the place to store a player's state.
    virtual void BeforeMainScene() {}

    // A merge hero from the game's template standing at `ground` (y = 0), facing the camera.
    Engine::GameObject* PlaceMergeHero(Engine::Vector3 ground) {
        Engine::GameObject* source = Engine::AssetDatabase::LoadTemplate("templates/MergeHero.template.json");
        EXPECT_NE(source, nullptr);
        if (!source) return nullptr;
        return Engine::Object::Instantiate(*source, ground, Engine::Math::Euler({0, 180, 0}));
    }
    // Where the merge camera shows a world point, in screen pixels.
    Engine::Vector2 OnScreen(Engine::Vector3 world) const {
        Engine::Vector3 s = camera->MergeCamera()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The screen point of a hero's body (the middle of its drag collider).
    Engine::Vector2 OnScreen(const Engine::GameObject* hero) const {
        return OnScreen(hero->GetTransform().GetPosition() + Engine::Vector3(0, 0.6f, 0));
    }
    // Presses a finger on the body of the hero whose root stands at `from` and carries it in a few
    // moves until its root stands at `to`; the finger stays down.
    void Carry(int finger, Engine::Vector3 from, Engine::Vector3 to) {
        const Engine::Vector2 start = OnScreen(from + Engine::Vector3(0, 0.6f, 0));
        const Engine::Vector2 end = OnScreen(to + Engine::Vector3(0, 0.6f, 0));
        PressTouch(finger, start);
        RunFrames(1);
        for (int i = 1; i <= 6; ++i) {
            MoveTouch(finger, start + (end - start) * (float(i) / 6.0f));
            RunFrames(1);
        }
        RunFrames(15);  // the lift ends
    }
    // A real tap on the middle of a UI element (a button of a window).
    void TapButton(const Engine::Component* button, int finger = 1) { Tap(ScreenPoint(button), finger); }
    static Engine::Vector2 ScreenPoint(const Engine::Component* button) {
        Engine::Vector3 corners[4];
        button->GetGameObject().GetComponent<Engine::RectTransform>()->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }

    Tarnwick::AppManagers::MCamera* camera = nullptr;
};

// What the drag streams of some heroes delivered, in order: "<hero> begin|drag|end".
class DragJournal {
public:
    void Watch(const std::string& name, Engine::GameObject* hero) {
        auto* d = hero->GetComponentInChildren<Tarnwick::Components::Draggable>();
        ASSERT_NE(d, nullptr);
        d->OnBeginDrag.Subscribe([this, name](const Engine::Vector3& p) { Add(name + " begin", p); })
            .AddTo(_subs);
        d->OnDrag.Subscribe([this, name](const Engine::Vector3& p) { Add(name + " drag", p); }).AddTo(_subs);
        d->OnEndDrag.Subscribe([this, name](const Engine::Vector3& p) { Add(name + " end", p); })
            .AddTo(_subs);
    }
    std::vector<std::string> Take() { return std::exchange(_events, {}); }
    const std::vector<Engine::Vector3>& Positions() const { return _positions; }

private:
    void Add(std::string e, Engine::Vector3 p) {
        _events.push_back(std::move(e));
        _positions.push_back(p);
    }
    std::vector<std::string> _events;
    std::vector<Engine::Vector3> _positions;
    Engine::CompositeDisposable _subs;
};

}  // namespace GameTests
