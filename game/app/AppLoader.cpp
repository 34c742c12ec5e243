#include "game/app/AppLoader.h"

#include "engine/async/Delays.h"
#include "engine/async/RoutineRunner.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/app/AppCore.h"

namespace Tarnwick::AppCore {

ENGINE_REGISTER(AppLoader, t) {
    t.Field("_loadingText", &AppLoader::_loadingText);
}

namespace {

// One tick of scaled time: the wait ends on the next frame.
constexpr double ONE_TICK = 100e-9;

// Whether the load succeeded. Only the operation holds the completion source and only the scene
// manager holds the operation: when the run ends first, dropping them cancels this wait, so the
// waiting frames unwind and are freed instead of waiting on each other for ever.
Engine::Task<bool> LoadScene(const char* name) {
    Engine::Task<bool> completed;
    {
        auto load = Engine::SceneManager::Instance().LoadSceneAsync(name);
        Engine::TaskCompletionSource<bool> done;
        load->OnCompleted(
            [done](const Engine::AsyncOperation& op) mutable { done.TrySetResult(op.Succeeded()); });
        completed = done.GetTask();
    }
    co_return co_await completed;
}

// Continues at once when already true; fails with a cancellation when the run ends first.
Engine::Task<void> WaitUntilInitialized() {
    if (AppCore::AppInitialized().Value()) co_return;
    (void)co_await AppCore::AppInitialized()
        .AsObservable()
        .First([](const bool& v) { return v; })
        .FirstValueAsync();
}

// Resumes in the first frame by which `seconds` of scaled time have passed.
Engine::Routine WaitScaled(float seconds) {
    float waited = 0.0f;
    while (waited < seconds) {
        co_await Engine::WaitNextStep{};
        waited += Engine::Time::DeltaTime();
    }
}

}  // namespace

void AppLoader::OnEnable() {
    Load().Forget();
}

Engine::Task<void> AppLoader::Load() {
    Engine::Ref<AppLoader> self(this);
    Engine::RoutineRunner::Start(LoadingTextAnimation(), GetGameObject());
    _cg = GetComponent<Engine::CanvasGroup>();

    co_await Engine::Delay(ONE_TICK);
    if (!self) co_return;
    bool loaded = co_await LoadScene(MAIN_SCENE);
    if (!self) co_return;
    if (!loaded) {
        // The scene's own error names the bad file; the caption must not go on for ever.
        AppCore::StartUpFailed(std::string("Couldn't load ") + MAIN_SCENE + "; the game cannot start");
        co_return;
    }
    if (!Engine::Object::FindObjectOfType<AppCore>()) {
        AppCore::StartUpFailed(std::string(MAIN_SCENE) + " has no " + AppCore::StaticType().FullName() +
                               "; the game cannot start");
        co_return;
    }
    co_await Engine::Delay(ONE_TICK);
    if (!self) co_return;
    co_await WaitUntilInitialized();
    if (!self) co_return;

    if (_cg) {
        Engine::TweenSettings fade;
        fade.target = _cg;
        Engine::Ref<Engine::CanvasGroup> group = _cg;
        Engine::Tween::To([group] { return group ? group->GetAlpha() : 0.0f; },
                          [group](float a) {
                              if (group) group->SetAlpha(a);
                          },
                          0.0f, 0.5f, fade);
    }
    co_await Engine::Delay(0.5);
    if (!self) co_return;
    Engine::Object::Destroy(&GetGameObject());
}

Engine::Routine AppLoader::LoadingTextAnimation() {
    static constexpr const char* DOTS[] = {".", "..", "..."};
    for (int i = 0;; ++i) {
        co_await WaitScaled(0.3f);
        // Not logged: it changes three times a second for as long as the start-up takes.
        if (_loadingText) _loadingText->SetText(std::string("Loading") + DOTS[i % 3]);
    }
}

}  // namespace Tarnwick::AppCore
