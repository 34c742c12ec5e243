#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/async/RoutineRunner.h"
#include "engine/async/Task.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "framework/core/Manager.h"
#include "framework/ui/UIPanel.h"
#include "framework/ui/UITransition.h"
#include "framework/ui/UIWindow.h"

namespace Engine {
class Canvas;
class CanvasGroup;
class CanvasScaler;
class GameObject;
class Image;
}  // namespace Engine

namespace Ambrel::Core::UI {
class UIConfig;
}

namespace Ambrel::Core::UI::Manager {

// The one manager of the UI, on the scene object of the main canvas. When created it builds its
// containers (DefaultParent, Windows, WindowDependentPanels, SelfDependentPanels, PopUpPanels,
// Transitions, FadeImage), then creates the transitions and entities of its UIConfig: the
// LoadAtStartUp ones together, the rest one per frame. An entity registers under its exact class
// once its creation step is done; a second entity of a class is destroyed with an error.
//
// Windows: one current window and a stack of opened windows (it grows by one per window opened;
// revealing the window below takes it off and re-opens it, so it stands there once and a window
// returned to can still be closed). Opening a window hides the current one and the
// window-dependent panels it does not list, shows its accompanying panels and plays its show with
// animation. Closing the top window re-opens the one below or, when none is left, hides every
// window-dependent panel. Panel shows and hides are recorded synchronously, before any waiting.
//
// The fade is a full-screen image above everything whose group alpha runs from 0 (visible) to 1
// (covered); while a fade towards a positive alpha is under way it blocks touches (when
// _raycastFadeImg), until a fade to exactly 0 ends. Every fade cancels the previous one.
//
// The manager derives from Manager<> directly: it registers when enabled and unregisters when
// disabled, and is not part of the start-up wait. Without a UIConfig it logs two errors, destroys
// itself and never registers or creates anything.
class UIManager : public ManagersCore::Manager<> {
    ENGINE_OBJECT(UIManager, ManagersCore::Manager<>)
public:
    static constexpr float DEFAULT_TIMEOUT = 30.0f;
    static constexpr int UI_LAYER = 5;
    using TaskFactory = UITransition::TaskFactory;

    UIManager();
    ~UIManager() override;

    // Fired once for every click on any button of any UI entity.
    Engine::Subject<Engine::Unit> UiButtonClicked;

    // Resolution by exact class.
    UIEntity* ResolveUIEntity(const Engine::TypeInfo& entityType) const;
    template <class T>
    T* ResolveUIEntity() const {
        return dynamic_cast<T*>(ResolveUIEntity(T::StaticType()));
    }
    Engine::Task<UIEntity*> ResolveUIEntityAsync(const Engine::TypeInfo& entityType,
                                                 float timeOut = DEFAULT_TIMEOUT);
    template <class T>
    Engine::Task<T*> ResolveUIEntityAsync(float timeOut = DEFAULT_TIMEOUT) {
        UIEntity* e = co_await ResolveUIEntityAsync(T::StaticType(), timeOut);
        co_return dynamic_cast<T*>(e);
    }

    // Windows.
    Engine::Task<void> ShowWindow(const Engine::TypeInfo& windowType,
                                  bool withPreviousWindowCloseAnimation = true);
    template <class T>
    Engine::Task<void> ShowWindow(bool withPreviousWindowCloseAnimation = true) {
        return ShowWindow(T::StaticType(), withPreviousWindowCloseAnimation);
    }
    Engine::Task<void> ShowWindow(UIWindow* window, bool withAnimation);
    Engine::Task<void> HideWindow(UIWindow* window, bool withAnimation);
    Engine::Task<void> HideCurrentWindow(bool withAnimation);
    const Engine::ReactiveProperty<Engine::Ref<UIWindow>>& CurrentWindow() const { return _currentWindow; }
    const std::vector<Engine::Ref<UIWindow>>& WindowsStack() const { return _windowsStack; }

    // Panels.
    Engine::Task<void> ShowPanel(const Engine::TypeInfo& panelType, bool withAnimation = true);
    template <class T>
    Engine::Task<void> ShowPanel(bool withAnimation = true) {
        return ShowPanel(T::StaticType(), withAnimation);
    }
    Engine::Task<void> ShowPanel(UIPanel* panel, bool withAnimation = true);
    Engine::Task<void> HidePanel(UIPanel* panel, bool withAnimation = true);
    void HideAllPanels();
    void HideAllWindowDependentPanels();
    template <class T>
    void HideAllPanelsOfType(std::initializer_list<const UIPanel*> exceptions = {}) {
        HideAllPanelsOfType(T::StaticType(), std::vector<const UIPanel*>(exceptions));
    }
    void HideAllPanelsOfType(const Engine::TypeInfo& type, const std::vector<const UIPanel*>& exceptions);
    const std::vector<Engine::Ref<UIPanel>>& ShowedPanels() const { return _showedPanels; }
    bool IsShown(const UIPanel& panel) const;

    // The targets of UIEntity::Show and UIEntity::Hide.
    Engine::Task<void> ShowUIEntityInternal(UIEntity* uiEntity, bool withAnimation);
    Engine::Task<void> HideUIEntityInternal(UIEntity* uiEntity, bool withAnimation);
    void HideAllUI();
    void SetAllUiInteractable(bool interactable);
    void OptionalLog(const std::string& message) const;

    // Transitions and the fade.
    Engine::Task<void> ShowWindowWithTransition(UIWindow* windowToOpen, const std::string& transitionKey,
                                                TaskFactory taskToAwait = {});
    template <class T>
    Engine::Task<void> ShowWindowWithTransition(const std::string& transitionKey,
                                                TaskFactory taskToAwait = {}) {
        UIEntity* e = co_await ResolveUIEntityAsync(T::StaticType(), DEFAULT_TIMEOUT);
        if (auto* window = dynamic_cast<UIWindow*>(e))
            co_await ShowWindowWithTransition(window, transitionKey, taskToAwait);
    }
    Engine::Task<void> ShowTransition(const std::string& transitionKey, TaskFactory taskToAwait = {});
    Engine::Task<void> Fade(float duration) { return FadeTo(1.0f, duration); }
    Engine::Task<void> FadeOut(float duration) { return FadeTo(0.0f, duration); }
    Engine::Task<void> FadeTo(float targetAlpha, float duration);
    void SetFadeColor(const Engine::Color& newColor);

    Engine::Canvas* MainCanvas() const;
    Engine::CanvasScaler* MainCanvasScaler() const;
    Engine::CanvasGroup* MainCG() const;
    Engine::CanvasGroup* FadeCG() const;
    Engine::Image* FadeImage() const;
    UITransition* FindTransition(const std::string& key) const;

protected:
    // The entity containers and the base class each holds, in the order they are searched.
    virtual std::vector<std::pair<Engine::GameObject*, const Engine::TypeInfo*>> GetHierarchyStructure();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool Initialize();
    void CreateHierarchy();
    Engine::Task<void> CreateEntities();
    Engine::GameObject* InstantiateUnderDefaultParent(const Engine::GameObject& prefab);
    void MoveToContainer(Engine::GameObject& go, const Engine::TypeInfo& type);
    void CreateTransition(const std::string& key, const Engine::GameObject& prefab);
    void CreateEntity(const Engine::GameObject& prefab);
    Engine::Task<void> AddEntity(const Engine::TypeInfo* entityType, Engine::Ref<UIEntity> entity);
    Engine::Task<void> OpenWindowBase(UIWindow* window, bool withAnimation);
    Engine::Task<void> HideWindowBase(UIWindow* window, bool withAnimation);
    std::vector<UIPanel*> DroppedPanels(const UIWindow* next) const;
    Engine::Routine FadeLerp(float to, float duration);
    std::string Moment() const;

    Engine::Ref<UIConfig> _uiConfig;
    bool _startFaded = true;
    bool _raycastFadeImg = true;
    Engine::Color _startFadeColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool _logEnabled = false;

    bool _initialized = false;
    std::unordered_map<std::string, Engine::Ref<UITransition>> _availableTransitions;
    std::unordered_map<const Engine::TypeInfo*, Engine::Ref<UIEntity>> _registeredEntities;
    Engine::ReactiveProperty<Engine::Ref<Engine::Object>> _newRegisteredEntity;
    Engine::ReactiveProperty<std::pair<const Engine::TypeInfo*, Engine::Ref<UIEntity>>> _newEntity;
    std::vector<std::pair<const Engine::TypeInfo*, Engine::Ref<Engine::GameObject>>> _showHierarchy;
    Engine::Ref<Engine::GameObject> _defaultEntitiesParent;
    std::vector<Engine::Ref<UIPanel>> _showedPanels;
    std::vector<Engine::Ref<UIWindow>> _windowsStack;
    Engine::ReactiveProperty<Engine::Ref<UIWindow>> _currentWindow;

    Engine::Ref<Engine::Canvas> _mainCanvas;
    Engine::Ref<Engine::CanvasScaler> _mainCanvasScaler;
    Engine::Ref<Engine::CanvasGroup> _mainCG;
    Engine::Ref<Engine::CanvasGroup> _fadeCG;
    Engine::Ref<Engine::Image> _fadeImage;
    Engine::RoutineHandle _fadeDisposable;
    Engine::CompositeDisposable _lifetimeDisposables;
};

}  // namespace Ambrel::Core::UI::Manager
