/*
 * Implements the journaled screens, the fade and the cover that the UI tests load from their
 * scene. Hooks and transition steps append text to one shared journal, which tests clear and
 * compare.
 */
#include "TestScreens.h"

#include "engine/async/Delays.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

namespace UITests {

// Created on first use and shared by the whole process, so entries last until a test clears them.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Note(const Ambrel::Core::UI::UIEntity& e, const char* hook) {
    Journal().push_back(e.GetType().Name() + "." + hook);
}

// Binds the buttons anew on each show. The removal goes into ButtonsBindingsDisposables; without
// it, a second show would count each click twice.
template <class Base>
void JournaledScreen<Base>::OnShowEnd() {
    Note(*this, "OnShowEnd");
    std::vector<Engine::Button*> buttons;
    this->GetGameObject().GetComponentsInChildren(buttons);
    for (Engine::Button* b : buttons) {
        Engine::Ref<Engine::Button> button(b);
        auto id = b->OnClick([this] { ++boundClicks; });
        Engine::Disposable::Create([button, id] {
            if (button) button->RemoveListener(id);
        }).AddTo(this->ButtonsBindingsDisposables());
    }
}

ENGINE_REGISTER(TestWindowA, t) {}
ENGINE_REGISTER(TestWindowB, t) {}
ENGINE_REGISTER(TestWindowNever, t) {}
ENGINE_REGISTER(TestDependentPanel, t) {}
ENGINE_REGISTER(TestPopUp, t) {}
ENGINE_REGISTER(TestFade, t) {
    t.Field("duration", &TestFade::duration);
}
ENGINE_REGISTER(TestCover, t) {}

Engine::Task<void> TestFade::OnCreation() {
    Journal().push_back(GetGameObject().GetName() + ".Fade.OnCreation");
    // -1 lies outside the 0 to 1 range of the animation, so a test can tell an untouched fade from
    // a running one.
    value = -1.0f;
    return Engine::CompletedTask();
}

Engine::Task<void> TestFade::Play(Engine::CancellationToken ct) {
    Engine::TweenSettings settings;
    settings.timeBase = Engine::TimeBase::Unscaled;
    settings.token = ct;
    settings.target = Engine::Ref<Engine::Object>(this);
    // The tween callback may outlive this object, so it checks the reference before writing.
    Engine::Ref<TestFade> self(this);
    co_await Engine::Tween::Float(
        0.0f, 1.0f, duration,
        [self](float v) {
            if (self) self->value = v;
        },
        settings);
}

// Both window arguments are ignored: listeners of the two signals do the closing and opening. The
// task runs between them, while the cover is up.
Engine::Task<void> TestCover::Transition(Ambrel::Core::UI::UIWindow*, Ambrel::Core::UI::UIWindow*,
                                         TaskFactory taskToAwait) {
    Journal().push_back("Cover.begin");
    co_await Engine::NextFrame();
    CloseCurrentWindow.OnNext(Engine::Unit{});
    co_await taskToAwait();
    Journal().push_back("Cover.awaited");
    OpenNextWindow.OnNext(Engine::Unit{});
    co_await Engine::NextFrame();
    Journal().push_back("Cover.end");
}

}  // namespace UITests
