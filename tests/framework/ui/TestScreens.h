#pragma once

#include <string>
#include <vector>

#include "engine/async/TaskCompletionSource.h"
#include "framework/ui/UIAnimation.h"
#include "framework/ui/UIPanel.h"
#include "framework/ui/UITransition.h"
#include "framework/ui/UIWindow.h"

// Screens, an animation and a transition of the UI framework tests. Every hook writes
// "<object name>.<hook>" into one shared journal so tests can read the order of events.
namespace UITests {

std::vector<std::string>& Journal();
void Note(const Ambrel::Core::UI::UIEntity& e, const char* hook);

// Hooks journaled; buttons bound in OnShowEnd count clicks.
template <class Base>
class JournaledScreen : public Base {
public:
    int boundClicks = 0;

protected:
    void OnShowBegin() override { Note(*this, "OnShowBegin"); }
    void OnShowEnd() override;
    void OnHideBegin() override { Note(*this, "OnHideBegin"); }
    void OnHideEnd() override { Note(*this, "OnHideEnd"); }
};

class TestWindowA : public JournaledScreen<Ambrel::Core::UI::UIWindow> {
    ENGINE_OBJECT(TestWindowA, Ambrel::Core::UI::UIWindow)
};
class TestWindowB : public JournaledScreen<Ambrel::Core::UI::UIWindow> {
    ENGINE_OBJECT(TestWindowB, Ambrel::Core::UI::UIWindow)
};
// Never listed in a configuration: resolution times out.
class TestWindowNever : public JournaledScreen<Ambrel::Core::UI::UIWindow> {
    ENGINE_OBJECT(TestWindowNever, Ambrel::Core::UI::UIWindow)
};
class TestDependentPanel : public JournaledScreen<Ambrel::Core::UI::UIWindowDependentPanel> {
    ENGINE_OBJECT(TestDependentPanel, Ambrel::Core::UI::UIWindowDependentPanel)
};
class TestPopUp : public JournaledScreen<Ambrel::Core::UI::UIPopUpPanel> {
    ENGINE_OBJECT(TestPopUp, Ambrel::Core::UI::UIPopUpPanel)
};

// Moves its value from 0 to 1 over `duration` seconds of unscaled time; ends with a cancellation
// error when its token is cancelled.
class TestFade : public Ambrel::Core::UI::UIAnimation {
    ENGINE_OBJECT(TestFade, Ambrel::Core::UI::UIAnimation)
public:
    float duration = 0.2f;
    float value = -1.0f;
    Engine::Task<void> OnCreation() override;
    void BeforeStart() override { value = 0.0f; }
    void ResetDefaultState() override { value = -1.0f; }
    Engine::Task<void> Play(Engine::CancellationToken ct) override;
};

// Covers for one frame, closes the current window, awaits the task, opens the next window and
// uncovers one frame later.
class TestCover : public Ambrel::Core::UI::UITransition {
    ENGINE_OBJECT(TestCover, Ambrel::Core::UI::UITransition)
protected:
    Engine::Task<void> Transition(Ambrel::Core::UI::UIWindow* current, Ambrel::Core::UI::UIWindow* next,
                                  TaskFactory taskToAwait) override;
};

}  // namespace UITests
