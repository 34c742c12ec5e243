/*
 * Implements the test components and systems whose hooks leave a trace that tests can assert on.
 * Most hooks append a line to the shared static Journal, which tests search by fragment or whole
 * line, while the CA hooks count into static counters. The registration blocks declare what each
 * system requires, excludes and is tagged with. Journal and counters outlive a single test, so
 * they must be reset between tests, as the fixture does for the journal and the two hook counters.
 */
#include "EcsTestTypes.h"

#include <stdexcept>

#include "engine/async/Delays.h"
#include "engine/reactive/Disposable.h"
#include "framework/ecs/Entity.h"
#include "framework/ecs/OnEntitiesWithComponents.h"
#include "framework/ecs/OnEntitiesWithoutComponents.h"
#include "framework/ecs/RegisterAutomatically.h"
#include "framework/ecs/RequireAnotherSystems.h"
#include "framework/ecs/SystemExecutionOrder.h"
#include "framework/ecs/SystemTags.h"

namespace EcsTests {

using namespace Ambrel::Core::ECS;

// Counts lines, not occurrences. The fragment ":registered:" does not match an "unregistered"
// line, because its leading colon must come right before the word.
int Journal::Count(const std::string& fragment) {
    int n = 0;
    for (auto& l : lines)
        n += l.find(fragment) != std::string::npos;
    return n;
}

// Needs the whole line, frame number included, and gives the first match or -1.
int Journal::IndexOf(const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return int(i);
    return -1;
}

std::vector<std::string> Journal::Matching(const std::string& fragment) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.find(fragment) != std::string::npos) out.push_back(l);
    return out;
}

ENGINE_REGISTER(CA, t) {}
ENGINE_REGISTER(CB, t) {}
ENGINE_REGISTER(CC, t) {}
ENGINE_REGISTER(CASub, t) {}

// The component counts as present if either its entity's bit or the list of all components has it.
// The counter therefore stays 0 only when both leave it out during the hook; a null entity leaves
// just the list to ask.
void CA::OnComponentEnable() {
    Entity* e = GetEntity();
    if ((e && e->ComponentsBitSet.Get(ID())) || GetAllComponents().GetIndex(this) >= 0) ++countedInEnableHook;
}

void CA::OnComponentDisable() {
    Entity* e = GetEntity();
    if ((e && e->ComponentsBitSet.Get(ID())) || GetAllComponents().GetIndex(this) >= 0)
        ++countedInDisableHook;
}

ENGINE_REGISTER(JournalingSystem, t) {
    t.Abstract();
}

// Joins the names in member order, so the text changes when a swap removal reorders the members;
// no members gives an empty string.
std::string JournalingSystem::Members() const {
    std::string out;
    const auto& members = AffectedEntities();
    for (int i = 0; i < members.Count(); ++i)
        out += (i ? "," : "") + members[i]->GetGameObject().GetName();
    return out;
}

Engine::Task<> JournalingSystem::OnSystemEnable() {
    W("enable");
    co_return;
}

// journalPhases silences only the per-frame hooks; enable, disable and entity lines are still
// written.
void JournalingSystem::OnSystemPreUpdate() {
    if (journalPhases) W("preUpdate");
}
void JournalingSystem::OnSystemUpdate() {
    if (journalPhases) W("update:" + Members());
}
void JournalingSystem::OnSystemPostUpdate() {
    if (journalPhases) W("postUpdate");
}
void JournalingSystem::OnSystemFixedUpdate() {
    if (journalPhases) W("fixed");
}
void JournalingSystem::OnSystemPreLateUpdate() {
    if (journalPhases) W("preLate");
}
void JournalingSystem::OnSystemLateUpdate() {
    if (journalPhases) W("late");
}
void JournalingSystem::OnSystemPostLateUpdate() {
    if (journalPhases) W("postLate");
}

void JournalingSystem::OnEntityRegistered(Entity& entity) {
    W("registered:" + entity.GetGameObject().GetName());
    // The callback captures this system, so it must not run after the system is gone.
    if (tieDisposables) AddToEntityDisposable(entity, Engine::Disposable::Create([this] { ++disposed; }));
    // One static handler serves all journaling systems, so it is passed the system that is
    // calling.
    if (onRegistered) onRegistered(*this, entity);
}

void JournalingSystem::OnEntityUnregistered(Entity& entity) {
    W("unregistered:" + entity.GetGameObject().GetName());
}

ENGINE_REGISTER(SysA, t) {
    t.Declare(OnEntitiesWithComponents::Of<CA>());
}

ENGINE_REGISTER(SysANotB, t) {
    t.Declare(OnEntitiesWithComponents::Of<CA>());
    t.Declare(OnEntitiesWithoutComponents::Of<CB>());
    t.Declare(SystemTags({"Battle"}));
}

ENGINE_REGISTER(SysAC, t) {
    t.Declare(OnEntitiesWithComponents::Of<CA>());
    // CA is named again here; the requirement is still just CA and CC.
    t.Declare(OnEntitiesWithComponents::Of<CC, CA>());
}

ENGINE_REGISTER(SysSlow, t) {
    t.Declare(OnEntitiesWithComponents::Of<CA>());
    t.Declare(SystemTags({"Slow", "Battle", "Slow"}));
}

// Writes one line before the wait and one after it, so a test can place events between "enable"
// and "enabled". A gate, when set, replaces the frame delay.
Engine::Task<> SysSlow::OnSystemEnable() {
    W("enable");
    if (gate) {
        Engine::Task<> wait = gate->GetTask();
        co_await wait;
    } else {
        co_await Engine::Frames(delayFrames);
    }
    W("enabled");
}

ENGINE_REGISTER(SysEarly, t) {
    t.Declare(OnEntitiesWithComponents::Of<CA>());
    t.Declare(SystemExecutionOrder(5));  // the most derived declaration wins
    t.Declare(SystemExecutionOrder(-1));
}

ENGINE_REGISTER(SysBroken, t) {}

Engine::Task<> SysBroken::OnSystemEnable() {
    throw std::runtime_error("broken on purpose");
    // Never reached, but it makes this function a coroutine, so the exception goes to the task's
    // promise instead of straight out of the call.
    co_return;
}

ENGINE_REGISTER(SysThrowsInUpdate, t) {
    t.Declare(SystemExecutionOrder(-100));
}

void SysThrowsInUpdate::OnSystemUpdate() {
    throw std::runtime_error("update failed");
}

ENGINE_REGISTER(SysAuto, t) {
    t.Declare(RegisterAutomatically{});
}

ENGINE_REGISTER(SysNeedy, t) {
    t.Declare(RequireAnotherSystems::Of<SysA, SysAuto>());
}

ENGINE_REGISTER(SysCompA, t) {}

// Passes its name by hand, since it does not derive from JournalingSystem and has no W.
void SysCompA::OnComponentRegistered(CA& c) {
    Journal::Write("SysCompA", "componentRegistered:" + c.GetGameObject().GetName());
}

void SysCompA::OnComponentUnregistered(CA& c) {
    Journal::Write("SysCompA", "componentUnregistered:" + c.GetGameObject().GetName());
}

Engine::GameObject* MakeEntity(const std::string& name) {
    return Engine::GameObject::Create(name);
}

}  // namespace EcsTests
