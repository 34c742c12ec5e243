/*
 * Builds the canvas containers, instantiates the configured transitions and entities into them,
 * and runs the showing and hiding of windows, panels and the fade. Awake drives the setup:
 * Initialize subscribes to new entities and builds the containers, then CreateEntities publishes
 * each instance through _newEntity, and AddEntity registers it once its creation step is done.
 * Shows and hides meet in two shared lists, _windowsStack and _showedPanels, which are changed
 * before the animation they belong to is awaited. Coroutines hold a Ref to the manager and test it
 * after waiting, since it may be destroyed meanwhile.
 */
#include "framework/ui/UIManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/async/Delays.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/ManagersContainer.h"
#include "framework/core/RegistrationAwaiter.h"
#include "framework/ui/UIConfig.h"

namespace Ambrel::Core::UI::Manager {

ENGINE_REGISTER(UIManager, t) {
    t.Field("_uiConfig", &UIManager::_uiConfig);
    t.Field("_startFaded", &UIManager::_startFaded);
    t.Field("_raycastFadeImg", &UIManager::_raycastFadeImg);
    t.Field("_startFadeColor", &UIManager::_startFadeColor);
    t.Field("_logEnabled", &UIManager::_logEnabled);
}

UIManager::UIManager() = default;
UIManager::~UIManager() = default;

// The three main components are looked up in Initialize and the two fade ones are made in
// CreateHierarchy, so these getters return null before that.
Engine::Canvas* UIManager::MainCanvas() const {
    return _mainCanvas.Get();
}
Engine::CanvasScaler* UIManager::MainCanvasScaler() const {
    return _mainCanvasScaler.Get();
}
Engine::CanvasGroup* UIManager::MainCG() const {
    return _mainCG.Get();
}
Engine::CanvasGroup* UIManager::FadeCG() const {
    return _fadeCG.Get();
}
Engine::Image* UIManager::FadeImage() const {
    return _fadeImage.Get();
}

namespace {

// True for subclasses of UIWindow too. The static_casts in ShowUIEntityInternal and
// HideUIEntityInternal rely on this check.
bool IsWindow(const UIEntity& e) {
    return e.GetType().IsA(UIWindow::StaticType());
}
bool IsWindowDependent(const UIPanel& p) {
    return p.GetType().IsA(UIWindowDependentPanel::StaticType());
}

// Stretches over the whole parent, on the UI layer.
Engine::GameObject* MakeContainer(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->SetLayer(UIManager::UI_LAYER);
    auto* rect = go->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    // Anchors at opposite corners with zero offsets tie each edge to the parent's edge, so the
    // rectangle follows the parent when it is resized.
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    return go;
}

// Resets position, scale and offsets after parenting, because MakeContainer set the offsets while
// the object had no parent yet. The offsets come last so that they decide the final rectangle.
void Place(Engine::GameObject& container, Engine::Transform& parent) {
    container.GetTransform().SetParent(&parent, false);
    container.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    container.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* rect = container.GetComponent<Engine::RectTransform>()) {
        rect->SetOffsetMin({0.0f, 0.0f});
        rect->SetOffsetMax({0.0f, 0.0f});
    }
}

// Switches drawing and touch handling only; the game object stays active. Either component may be
// missing.
void SetVisible(Engine::Canvas* canvas, Engine::GraphicRaycaster* raycaster, bool visible) {
    if (canvas) canvas->SetEnabled(visible);
    if (raycaster) raycaster->SetEnabled(visible);
}

}  // namespace

// ---- lifecycle -------------------------------------------------------------------------------

void UIManager::Awake() {
    // A failed Initialize has already asked for this object's destruction, so no entity may be
    // created after it.
    if (!Initialize()) return;
    CreateEntities().Forget();
}

void UIManager::OnEnable() {
    // Keeps a manager that failed Initialize out of the registry, where callers would otherwise
    // find it without containers.
    if (!_initialized) return;
    if (auto* container = ManagersCore::ManagersContainer::Instance())
        container->RegisterManager<UIManager>(this);
}

void UIManager::OnDisable() {
    // Also runs at quit, when the registry is already gone.
    if (_initialized)
        if (auto* container = ManagersCore::ManagersContainer::Existing())
            container->UnregisterManager<UIManager>(this);
    _lifetimeDisposables.Clear();
}

// The order matters: the subscription must exist before CreateEntities publishes its first entity,
// and the hierarchy must exist before the first fade and the first instantiation, which use its
// objects.
bool UIManager::Initialize() {
    if (!_uiConfig) {
        LogError("UIConfig should be stated!");
        LogError("Self destructed.");
        Engine::Object::Destroy(this);
        return false;
    }
    _mainCanvas = GetComponent<Engine::Canvas>();
    _mainCanvasScaler = GetComponent<Engine::CanvasScaler>();
    _mainCG = GetComponent<Engine::CanvasGroup>();
    Engine::Ref<UIManager> self(this);
    // The filter drops pairs lacking a type or an entity, such as the empty pair the property
    // starts with. AddEntity can therefore dereference both without testing them first.
    _newEntity.AsObservable()
        .Where([](const auto& pair) { return pair.first && pair.second; })
        .Subscribe([self](const auto& pair) {
            if (self) self->AddEntity(pair.first, pair.second).Forget();
        })
        .AddTo(_lifetimeDisposables);
    CreateHierarchy();
    _windowsStack.clear();
    // Set only once the containers and the fade image exist. The zero-length fade that follows
    // puts the group's alpha straight to 1 or 0, depending on _startFaded.
    _initialized = true;
    (_startFaded ? Fade(0.0f) : FadeOut(0.0f)).Forget();
    return true;
}

// Creates new game objects on each call, so it is meant to be called once, from CreateHierarchy.
// MoveToContainer takes the first match: an override that lists a base class before its subclass
// would leave the subclass's container unused.
std::vector<std::pair<Engine::GameObject*, const Engine::TypeInfo*>> UIManager::GetHierarchyStructure() {
    return {
        {MakeContainer("Windows"), &UIWindow::StaticType()},
        {MakeContainer("WindowDependentPanels"), &UIWindowDependentPanel::StaticType()},
        {MakeContainer("SelfDependentPanels"), &UISelfDependentPanel::StaticType()},
        {MakeContainer("PopUpPanels"), &UIPopUpPanel::StaticType()},
    };
}

// Containers become children of the canvas object in the order they are placed: DefaultParent
// first, the entity containers next, then Transitions, and the fade image last so that it covers
// the others.
void UIManager::CreateHierarchy() {
    Engine::Transform& root = GetTransform();
    Engine::GameObject* defaultParent = MakeContainer("DefaultParent");
    Place(*defaultParent, root);
    _defaultEntitiesParent = defaultParent;

    auto structure = GetHierarchyStructure();
    // Appended here rather than in GetHierarchyStructure, so an override of that method still gets
    // a container for transitions.
    structure.emplace_back(MakeContainer("Transitions"), &UITransition::StaticType());
    for (auto& [container, type] : structure) {
        Place(*container, root);
        _showHierarchy.emplace_back(type, Engine::Ref<Engine::GameObject>(container));
    }

    // Not added to _showHierarchy, so MoveToContainer never puts an entity under it.
    Engine::GameObject* fade = MakeContainer("FadeImage");
    Place(*fade, root);
    _fadeCG = fade->AddComponent<Engine::CanvasGroup>();
    _fadeImage = fade->AddComponent<Engine::Image>();
    // The image lets touches through until FadeTo starts covering the screen.
    _fadeImage->SetRaycastTarget(false);
    // The image itself stays opaque and the group's alpha alone controls how much it covers. The
    // alpha of _startFadeColor is therefore ignored.
    _fadeImage->SetColor(Engine::Color(_startFadeColor.r, _startFadeColor.g, _startFadeColor.b, 1.0f));
}

// For example, 12.5 seconds at frame 340 gives "12.5 -> frame = 340".
std::string UIManager::Moment() const {
    return fmt::format("{:g} -> frame = {}", Engine::Time::RealtimeSinceStartup(),
                       Engine::Time::FrameCount());
}

void UIManager::OptionalLog(const std::string& message) const {
    if (_logEnabled) Log(message);
}

// ---- creation --------------------------------------------------------------------------------

Engine::Task<void> UIManager::CreateEntities() {
    Engine::Ref<UIManager> self(this);
    Engine::Ref<UIConfig> config = _uiConfig;
    // The usable entries are copied because the loops below are interrupted by waits, and the copy
    // keeps them independent of changes to the config's list. Transitions need no copy: they are
    // all created before the first wait.
    std::vector<UIEntityData> entries;
    for (const UIEntityData& e : config->UIEntities)
        if (e.Template) entries.push_back(e);
    for (const auto& [key, prefab] : config->Transitions)
        if (prefab) CreateTransition(key, *prefab);

    // Start-up entities are created together, and a frame is given up only if there was at least
    // one. With A marked LoadAtStartUp and B and C not, A is created first, B after one yield and
    // C after another.
    bool first = false;
    for (const UIEntityData& e : entries)
        if (e.LoadAtStartUp && e.Template) {
            CreateEntity(*e.Template);
            first = true;
        }
    if (first) {
        co_await Engine::Yield();
        if (!self) co_return;
    }
    for (const UIEntityData& e : entries) {
        // The template is tested again because it may have been destroyed during one of the
        // yields. Skipped entries do not cost a frame.
        if (e.LoadAtStartUp || !e.Template) continue;
        CreateEntity(*e.Template);
        co_await Engine::Yield();
        if (!self) co_return;
    }
}

// Each instance starts under DefaultParent because its class, and so its container, is known only
// once its component has been read. Needs CreateHierarchy to have run, as the parent is
// dereferenced unchecked.
Engine::GameObject* UIManager::InstantiateUnderDefaultParent(const Engine::GameObject& prefab) {
    Engine::GameObject* go =
        Engine::Object::Instantiate(prefab, Engine::Vector3(0.0f), Engine::Quaternion(1, 0, 0, 0),
                                    &_defaultEntitiesParent->GetTransform());
    OptionalLog(prefab.GetName() + " => instantiated at " + Moment());
    return go;
}

void UIManager::MoveToContainer(Engine::GameObject& go, const Engine::TypeInfo& type) {
    // The first container whose class the behaviour is; none leaves it under DefaultParent.
    for (auto& [base, container] : _showHierarchy) {
        // A container that has been destroyed is passed over and the search goes on with the next
        // entry.
        if (type.IsA(*base) && container) {
            go.GetTransform().SetParent(&container->GetTransform(), true);
            return;
        }
    }
}

// Transitions skip the registration that entities go through: they are found by their config key,
// and can be played as soon as they are stored here.
void UIManager::CreateTransition(const std::string& key, const Engine::GameObject& prefab) {
    Engine::GameObject* go = InstantiateUnderDefaultParent(prefab);
    auto* transition = go->GetComponent<UITransition>();
    if (!transition) {
        LogError(prefab.GetName() + " has no UITransition");
        // Without the component the instance could never be found or shown, so it is removed
        // instead of staying under DefaultParent.
        Engine::Object::Destroy(go);
        return;
    }
    MoveToContainer(*go, transition->GetType());
    SetVisible(transition->GetCanvas(), transition->GetGraphicRaycaster(), false);
    _availableTransitions[key] = transition;
}

void UIManager::CreateEntity(const Engine::GameObject& prefab) {
    Engine::GameObject* go = InstantiateUnderDefaultParent(prefab);
    auto* entity = go->GetComponent<UIEntity>();
    if (!entity) {
        LogError(prefab.GetName() + " has no UIEntity");
        Engine::Object::Destroy(go);
        return;
    }
    // The class of the actual instance, not UIEntity. It selects the container here and becomes
    // the registration key in AddEntity.
    const Engine::TypeInfo& type = entity->GetType();
    MoveToContainer(*go, type);
    // Hidden before it is announced, so the entity is not drawn while its creation step runs.
    SetVisible(entity->GetCanvas(), entity->GetGraphicRaycaster(), false);
    // Reaches AddEntity through the subscription made in Initialize.
    _newEntity.SetValue({&type, Engine::Ref<UIEntity>(entity)});
}

Engine::Task<void> UIManager::AddEntity(const Engine::TypeInfo* entityType, Engine::Ref<UIEntity> entity) {
    Engine::Ref<UIManager> self(this);
    // Tells whether the class is already taken and, if so, also destroys the newcomer, so the
    // caller must stop at once. An entry whose entity has been destroyed does not count, which
    // lets a new instance take its place.
    auto duplicate = [&] {
        auto it = _registeredEntities.find(entityType);
        if (it == _registeredEntities.end() || !it->second) return false;
        LogError("Couldn't register ui entity " + entityType->FullName() +
                 " -> Another instance of this entity is already registered.");
        Engine::Object::Destroy(&entity->GetGameObject());
        return true;
    };
    // Checked before the creation step too, so that a class already registered does not run that
    // step for nothing.
    if (duplicate()) co_return;
    co_await entity->OnCreationInternal();
    // Either object may be gone after the wait. This test must come before the second duplicate
    // check, which uses both.
    if (!self || !entity) co_return;
    // Another entity of the class may have registered while this one was being created.
    if (duplicate()) co_return;
    // Stored before it is announced, so whoever is woken by _newRegisteredEntity already finds it
    // with ResolveUIEntity.
    _registeredEntities[entityType] = entity;
    _newRegisteredEntity.SetValue(Engine::Ref<Engine::Object>(entity.Get()));
    OptionalLog(entity->GetGameObject().GetName() + " => registered at " + Moment());
}

// ---- resolution ------------------------------------------------------------------------------

UIEntity* UIManager::ResolveUIEntity(const Engine::TypeInfo& entityType) const {
    // The key is the address of the exact class's TypeInfo, so asking for a base class does not
    // find its subclasses. The result is null both for an unknown class and for an entity
    // destroyed since.
    auto it = _registeredEntities.find(&entityType);
    return it == _registeredEntities.end() ? nullptr : it->second.Get();
}

Engine::Task<UIEntity*> UIManager::ResolveUIEntityAsync(const Engine::TypeInfo& entityType, float timeOut) {
    // An entity that is already registered is returned without waiting; the awaiter only serves
    // classes still to come.
    if (UIEntity* e = ResolveUIEntity(entityType)) co_return e;
    Engine::Object* found = co_await RegistrationAwaiter::Await(
        _newRegisteredEntity.AsObservable(), entityType, timeOut,
        "Awaiting for UI Entity (" + entityType.FullName() + ") registration timed out!");
    // The cast passes a null through, and the show methods take a null as a reason to stop
    // quietly.
    co_return dynamic_cast<UIEntity*>(found);
}

// ---- windows ---------------------------------------------------------------------------------

std::vector<UIPanel*> UIManager::DroppedPanels(const UIWindow* next) const {
    std::vector<UIPanel*> result;
    for (const auto& panel : _showedPanels)
        if (panel && IsWindowDependent(*panel) && !(next && next->IsAccompanying(*panel)))
            result.push_back(panel.Get());
    return result;
}

Engine::Task<void> UIManager::ShowWindow(UIWindow* window, bool withAnimation) {
    if (!window) co_return;
    Engine::Ref<UIManager> self(this);
    Engine::Ref<UIWindow> target(window);
    // The current window's hide is awaited to its end before anything else changes. It stays on
    // the stack, so that closing the new window can return to it: [A] becomes [A, B] when B is
    // shown.
    if (UIWindow* current = _currentWindow.Value().Get()) {
        co_await HideWindowBase(current, withAnimation);
        if (!self || !target) co_return;
    }
    // Worked out after the wait, since panels may have been shown or hidden during the closing
    // animation. Their own hides are not awaited and run alongside the new window's show.
    auto dropped = DroppedPanels(window);
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        HidePanel(*it, withAnimation).Forget();
    // The new window always plays its show animations.
    co_await OpenWindowBase(window, true);
}

Engine::Task<void> UIManager::ShowWindow(const Engine::TypeInfo& windowType,
                                         bool withPreviousWindowCloseAnimation) {
    Engine::Ref<UIManager> self(this);
    // Tries the registry first and waits only if the class is missing. Ends quietly if nothing
    // registers in time or the entity is not a window.
    auto* window = dynamic_cast<UIWindow*>(ResolveUIEntity(windowType));
    if (!window) {
        UIEntity* e = co_await ResolveUIEntityAsync(windowType, DEFAULT_TIMEOUT);
        if (!self) co_return;
        window = dynamic_cast<UIWindow*>(e);
        if (!window) co_return;
    }
    co_await ShowWindow(window, withPreviousWindowCloseAnimation);
}

Engine::Task<void> UIManager::OpenWindowBase(UIWindow* window, bool withAnimation) {
    // Only the class of each listed panel is used: the registered instance is shown, and one not
    // registered yet is waited for without holding up the window.
    for (const auto& entry : window->AccompanyingPanels())
        if (entry) ShowPanel(entry->GetType(), withAnimation).Forget();
    // Not a coroutine, so the stack and the current window are already updated when the caller
    // receives the show task.
    _windowsStack.emplace_back(window);
    _currentWindow.SetValue(Engine::Ref<UIWindow>(window));
    return window->ShowInternal(withAnimation);
}

Engine::Task<void> UIManager::HideWindowBase(UIWindow* window, bool withAnimation) {
    // Plays the hide only and leaves _windowsStack and _currentWindow alone. ShowWindow and the
    // transitions use it to put aside a window that may be returned to.
    return window->HideInternal(withAnimation);
}

Engine::Task<void> UIManager::HideWindow(UIWindow* window, bool withAnimation) {
    Engine::Ref<UIManager> self(this);
    // Only the top window can be closed; a null window or one further down gets the warning at the
    // end.
    if (window && !_windowsStack.empty() && _windowsStack.back().Get() == window) {
        // Taken off before the wait, so that with [A, B] a second request to hide B during its
        // animation finds A on top and only warns.
        _windowsStack.pop_back();
        co_await HideWindowBase(window, withAnimation);
        if (!self) co_return;
        // Entries whose window was destroyed meanwhile are dropped on the way down.
        while (!_windowsStack.empty() && !_windowsStack.back())
            _windowsStack.pop_back();
        // With [A, B], hiding B leaves [A]; A is then taken off too, and ShowWindow pushes it
        // back, giving [A] with A current.
        if (!_windowsStack.empty()) {
            // Taken off before it opens again, which pushes it: otherwise every return to a window
            // leaves it twice on the stack and it can never be closed.
            Engine::Ref<UIWindow> previous = _windowsStack.back();
            _windowsStack.pop_back();
            ShowWindow(previous.Get(), withAnimation).Forget();
        } else {
            // With no window left, observers get an empty current window, and panels that depend
            // on a window go without animation.
            _currentWindow.SetValue(Engine::Ref<UIWindow>());
            HideAllWindowDependentPanels();
        }
        co_return;
    }
    LogWarning("Couldn't hide " + (window ? window->GetType().FullName() : std::string("none")) +
               " window. It is not opened.");
}

Engine::Task<void> UIManager::HideCurrentWindow(bool withAnimation) {
    if (_windowsStack.empty() || !_windowsStack.back()) {
        LogWarning("Nothing to hide. There is no open window.");
        return Engine::CompletedTask();
    }
    return HideWindow(_windowsStack.back().Get(), withAnimation);
}

// ---- panels ----------------------------------------------------------------------------------

bool UIManager::IsShown(const UIPanel& panel) const {
    // A panel counts as shown from the start of its show to the start of its hide, so this is true
    // during the opening animation and false during the closing one. References to destroyed
    // panels yield null and never match.
    return std::any_of(_showedPanels.begin(), _showedPanels.end(),
                       [&](const Engine::Ref<UIPanel>& p) { return p.Get() == &panel; });
}

Engine::Task<void> UIManager::ShowPanel(UIPanel* panel, bool withAnimation) {
    // Showing a panel twice does nothing the second time, and the task returned is already
    // complete even if the first show is still playing.
    if (!panel || IsShown(*panel)) return Engine::CompletedTask();
    _showedPanels.emplace_back(panel);
    // Moves the panel to the end of its container, so the one shown last lies above its siblings.
    panel->GetTransform().SetAsLastSibling();
    return panel->ShowInternal(withAnimation);
}

Engine::Task<void> UIManager::HidePanel(UIPanel* panel, bool withAnimation) {
    if (!panel) return Engine::CompletedTask();
    auto it = std::find_if(_showedPanels.begin(), _showedPanels.end(),
                           [&](const Engine::Ref<UIPanel>& p) { return p.Get() == panel; });
    if (it == _showedPanels.end()) return Engine::CompletedTask();
    // Erased before the hide starts: a repeated hide becomes a no-op, and a show requested during
    // the animation is accepted.
    _showedPanels.erase(it);
    return panel->HideInternal(withAnimation);
}

Engine::Task<void> UIManager::ShowPanel(const Engine::TypeInfo& panelType, bool withAnimation) {
    Engine::Ref<UIManager> self(this);
    auto* panel = dynamic_cast<UIPanel*>(ResolveUIEntity(panelType));
    if (!panel) {
        UIEntity* e = co_await ResolveUIEntityAsync(panelType, DEFAULT_TIMEOUT);
        if (!self) co_return;
        panel = dynamic_cast<UIPanel*>(e);
        if (!panel) co_return;
    }
    co_await ShowPanel(panel, withAnimation);
}

void UIManager::HideAllPanels() {
    // A copy is walked because HidePanel erases from _showedPanels. It holds Refs, so a panel
    // destroyed by an earlier hide is noticed and skipped.
    std::vector<Engine::Ref<UIPanel>> snapshot = _showedPanels;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (*it) HidePanel(it->Get(), false).Forget();
}

void UIManager::HideAllWindowDependentPanels() {
    auto dependent = DroppedPanels(nullptr);
    for (auto it = dependent.rbegin(); it != dependent.rend(); ++it)
        HidePanel(*it, false).Forget();
}

// Subclasses of type count as well. Unlike the two methods above, it goes through each panel's own
// Hide, with animation. The copy is needed because hiding can change _showedPanels during the
// loop.
void UIManager::HideAllPanelsOfType(const Engine::TypeInfo& type,
                                    const std::vector<const UIPanel*>& exceptions) {
    std::vector<Engine::Ref<UIPanel>> snapshot = _showedPanels;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        UIPanel* panel = it->Get();
        if (!panel || !panel->GetType().IsA(type)) continue;
        if (std::find(exceptions.begin(), exceptions.end(), panel) != exceptions.end()) continue;
        panel->Hide(true).Forget();
    }
}

// ---- entities --------------------------------------------------------------------------------

Engine::Task<void> UIManager::ShowUIEntityInternal(UIEntity* uiEntity, bool withAnimation) {
    if (!uiEntity) return Engine::CompletedTask();
    // Windows go through the stack and panels through _showedPanels; anything else is reported and
    // yields a completed task, so callers can await the result in each case.
    if (IsWindow(*uiEntity)) return ShowWindow(static_cast<UIWindow*>(uiEntity), withAnimation);
    if (auto* panel = dynamic_cast<UIPanel*>(uiEntity)) return ShowPanel(panel, withAnimation);
    Engine::Log::Error("[" + uiEntity->GetGameObject().GetName() + "] " + uiEntity->GetType().FullName() +
                       " is neither UIWindow nor UIPanel!");
    return Engine::CompletedTask();
}

Engine::Task<void> UIManager::HideUIEntityInternal(UIEntity* uiEntity, bool withAnimation) {
    if (!uiEntity) return Engine::CompletedTask();
    if (IsWindow(*uiEntity)) return HideWindow(static_cast<UIWindow*>(uiEntity), withAnimation);
    if (auto* panel = dynamic_cast<UIPanel*>(uiEntity)) return HidePanel(panel, withAnimation);
    Engine::Log::Error("[" + uiEntity->GetGameObject().GetName() + "] " + uiEntity->GetType().FullName() +
                       " is neither UIWindow nor UIPanel!");
    return Engine::CompletedTask();
}

void UIManager::HideAllUI() {
    HideCurrentWindow(false).Forget();
    HideAllPanels();
}

void UIManager::SetAllUiInteractable(bool interactable) {
    // The group sits on the manager's own object, the parent of all containers, so one flag covers
    // them together. Without that component the call does nothing.
    if (_mainCG) _mainCG->SetInteractable(interactable);
}

// ---- transitions -----------------------------------------------------------------------------

UITransition* UIManager::FindTransition(const std::string& key) const {
    auto it = _availableTransitions.find(key);
    return it == _availableTransitions.end() ? nullptr : it->second.Get();
}

Engine::Task<void> UIManager::ShowWindowWithTransition(UIWindow* windowToOpen,
                                                       const std::string& transitionKey,
                                                       TaskFactory taskToAwait) {
    if (!windowToOpen) co_return;
    Engine::Ref<UIManager> self(this);
    UITransition* transition = FindTransition(transitionKey);
    // An unknown key still opens the window, through the ordinary ShowWindow.
    if (!transition) {
        LogError("Transition with key=\"" + transitionKey + "\" not found in UIConfig!");
        co_await ShowWindow(windowToOpen, true);
        co_return;
    }
    // The outgoing window and the panels to drop are fixed before the transition starts. They are
    // kept as Refs because the callbacks run later, when some may have been destroyed.
    Engine::Ref<UIWindow> current = _currentWindow.Value();
    Engine::Ref<UIWindow> next(windowToOpen);
    std::vector<Engine::Ref<UIPanel>> dropped;
    for (UIPanel* p : DroppedPanels(windowToOpen))
        dropped.emplace_back(p);

    // The transition decides when the swap happens: it signals once to close and once to open, and
    // First makes each callback run at most once. Closing uses HideWindowBase, so the old window
    // keeps its place on the stack.
    Engine::Disposable close = transition->CloseCurrentWindow.AsObservable().First().Subscribe(
        [self, current, dropped](const Engine::Unit&) {
            if (!self) return;
            if (current) self->HideWindowBase(current.Get(), false).Forget();
            for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
                if (*it) self->HidePanel(it->Get(), false).Forget();
        });
    // OpenWindowBase pushes the new window and makes it current, just as an ordinary show does.
    Engine::Disposable open =
        transition->OpenNextWindow.AsObservable().First().Subscribe([self, next](const Engine::Unit&) {
            if (self && next) self->OpenWindowBase(next.Get(), true).Forget();
        });
    co_await transition->PlayTransition(current.Get(), windowToOpen, std::move(taskToAwait));
    // The transition object is reused, so a signal it did not send this time must not reach these
    // callbacks during a later play.
    close.Dispose();
    open.Dispose();
}

Engine::Task<void> UIManager::ShowTransition(const std::string& transitionKey, TaskFactory taskToAwait) {
    UITransition* transition = FindTransition(transitionKey);
    if (!transition) {
        LogError("Transition with key=\"" + transitionKey + "\" not found in UIConfig!");
        return Engine::CompletedTask();
    }
    // The same window is passed as both old and new, and the close and open signals are not
    // subscribed to here, so the stack and the panels stay as they are.
    UIWindow* current = _currentWindow.Value().Get();
    return transition->PlayTransition(current, current, std::move(taskToAwait));
}

// ---- fade ------------------------------------------------------------------------------------

Engine::Task<void> UIManager::FadeTo(float targetAlpha, float duration) {
    Engine::Ref<UIManager> self(this);
    // Stops the running fade first; otherwise two routines would write the same alpha in turn.
    _fadeDisposable.Stop();
    if (!_fadeCG || !_fadeImage) co_return;
    // Touches are blocked from the start of a covering fade, not from its end.
    if (targetAlpha > 0.0f && _raycastFadeImg) _fadeImage->SetRaycastTarget(true);
    // An instant fade sets the alpha directly, without a routine or a wait, which also spares
    // FadeLerp a division by zero.
    if (duration == 0.0f) {
        _fadeCG->SetAlpha(targetAlpha);
        if (targetAlpha == 0.0f) _fadeImage->SetRaycastTarget(false);
        co_return;
    }
    _fadeDisposable = Engine::RoutineRunner::Start(FadeLerp(targetAlpha, duration), *this);
    // Waits for the time, not for the routine, so a caller whose fade is replaced by another still
    // resumes after its own duration.
    co_await Engine::Delay(duration);
    if (!self) co_return;
    // FadeLerp takes its last step on the first frame past the duration, so one more frame is
    // allowed for it.
    co_await Engine::Yield();
}

// Starts from the present alpha, so a fade that interrupts another continues without a jump.
// Interrupted at 0.4 and sent to 0 over 2 seconds, it has t = 0.5 after 1 second and an alpha of
// 0.4 - 0.4 * 0.5 = 0.2. Needs a duration above zero; FadeTo handles zero itself.
Engine::Routine UIManager::FadeLerp(float to, float duration) {
    Engine::Ref<Engine::CanvasGroup> group = _fadeCG;
    Engine::Ref<Engine::Image> image = _fadeImage;
    const float from = group->GetAlpha();
    const double start = Engine::Time::TimeSinceStart();
    for (;;) {
        co_await Engine::WaitNextStep{};
        // The group can be destroyed between steps, for instance along with the canvas.
        if (!group) co_return;
        float t = float((Engine::Time::TimeSinceStart() - start) / duration);
        // The clamp keeps a late frame from overshooting: with t = 1.2 the alpha still ends at the
        // target, and the test below then leaves the loop.
        group->SetAlpha(from + (to - from) * std::clamp(t, 0.0f, 1.0f));
        if (t > 1.0f) break;
    }
    // Reached only when the fade runs to its end. A fade out that is stopped halfway leaves touch
    // blocking as it was.
    if (to == 0.0f && image) image->SetRaycastTarget(false);
}

void UIManager::SetFadeColor(const Engine::Color& newColor) {
    // The alpha of newColor is ignored, so changing the colour during a fade does not disturb its
    // progress.
    if (_fadeImage) _fadeImage->SetColor(Engine::Color(newColor.r, newColor.g, newColor.b, 1.0f));
}

}  // namespace Ambrel::Core::UI::Manager
