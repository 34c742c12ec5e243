#pragma once

#include <functional>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
}  // namespace Engine

namespace Ambrel::Core::UI {

class UIWindow;
class UIPanel;

// A full-screen effect on its own canvas that plays over the screen while the UI manager switches
// windows. A concrete transition overrides Transition and, during it, fires CloseCurrentWindow once,
// OpenNextWindow once and awaits taskToAwait() once; it completes when its animation is over.
// While it plays its canvas and raycaster are enabled (drawn above everything, catching touches
// where its graphics lie). A failure reaches the caller and leaves the canvas enabled.
class UITransition : public Utilities::MBWithLog {
    ENGINE_OBJECT(UITransition, Utilities::MBWithLog)
public:
    using TaskFactory = std::function<Engine::Task<void>()>;

    Engine::Subject<Engine::Unit> CloseCurrentWindow;
    Engine::Subject<Engine::Unit> OpenNextWindow;

    // Called by the UI manager only.
    Engine::Task<void> PlayTransition(UIWindow* currentWindow, UIWindow* nextWindow,
                                      TaskFactory taskToAwait = {});

    Engine::Canvas* GetCanvas() const;
    Engine::GraphicRaycaster* GetGraphicRaycaster() const;

protected:
    UITransition() = default;

    virtual void BeforeStart() {}
    virtual Engine::Task<void> Transition(UIWindow* currentWindow, UIWindow* nextWindow,
                                          TaskFactory taskToAwait);

    // Valid while a transition plays: the shown window-dependent panels not accompanying (or
    // accompanying) the next window, in the order they were shown; and the registered panels the
    // next window will open that are not shown yet.
    std::vector<UIPanel*> GetClosingPanels() const;
    std::vector<UIPanel*> GetStayingPanels() const;
    std::vector<UIPanel*> GetOpeningPanels() const;

    Engine::Ref<UIWindow> _currentWindow;
    Engine::Ref<UIWindow> _nextWindow;

private:
    void Awake() override;

    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::GraphicRaycaster> _graphicRaycaster;
};

}  // namespace Ambrel::Core::UI
