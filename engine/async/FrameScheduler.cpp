/*
 * Keeps one list of node pointers per frame point and walks it from a hook on the current
 * Application. A node enters through Schedule and leaves through Unschedule, its destructor or an
 * abort; removal leaves a null hole, so indices hold during a walk, and Compact closes the holes
 * later. Stamps keep a node from being ticked in the frame or physics step that scheduled it.
 * Current creates the single instance and drops it when the application quits or is replaced.
 */
#include "engine/async/FrameScheduler.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
std::unique_ptr<FrameScheduler>& Instance() {
    static std::unique_ptr<FrameScheduler> instance;
    return instance;
}
}  // namespace

FrameNode::~FrameNode() {
    Unschedule();
}

bool FrameNode::Schedule(FrameList list) {
    FrameScheduler* scheduler = FrameScheduler::Current();
    if (!scheduler) return false;
    // Must come before Add, which overwrites _slot; otherwise the old slot would keep pointing at
    // this node.
    Unschedule();
    scheduler->Add(*this, list);
    return true;
}

void FrameNode::Unschedule() {
    if (_scheduler) _scheduler->Remove(*this);
}

FrameScheduler* FrameScheduler::Current() {
    Application* app = Application::Current();
    auto& instance = Instance();
    if (instance && instance->_app != app) {
        // Another application replaced ours; its hooks went with it.
        instance->_app = nullptr;
        Drop();
    }
    if (!app || app->IsShutDown()) return nullptr;
    if (!instance) {
        instance.reset(new FrameScheduler(*app));
        FrameScheduler* self = instance.get();
        app->AddQuitListener([self] {
            // Compares the address only, as this scheduler may have been replaced and freed before
            // the application quits.
            if (Instance().get() == self) Drop();
        });
    }
    return instance.get();
}

void FrameScheduler::Drop() {
    // Emptied before the abort, so code resumed by OnAbort can't get the dying scheduler from
    // Current().
    std::unique_ptr<FrameScheduler> dying = std::move(Instance());
    if (dying) dying->AbortAll();
}

FrameScheduler::FrameScheduler(Application& app) : _app(&app) {
    _hooks[0] = app.AddHook(FramePhase::Resume, [this] { Walk(FrameList::Resume); });
    _hooks[1] = app.AddHook(FramePhase::Update, [this] { Walk(FrameList::Update); });
    _hooks[2] = app.AddHook(FramePhase::LateUpdate, [this] { Walk(FrameList::LateUpdate); });
    _hooks[3] = app.AddHook(FramePhase::PostPhysicsStep, [this] {
        // Counted before the walk. A node scheduled at count 4 has stamp 4 and is ticked when the
        // count reaches 5; one added during that walk has stamp 5 and waits for 6.
        ++_physicsSteps;
        Walk(FrameList::PhysicsStep);
    });
    _hooks[4] = app.AddHook(FramePhase::Tween, [this] { Walk(FrameList::Tween); });
}

FrameScheduler::~FrameScheduler() {
    AbortAll();
    if (_app)
        for (int id : _hooks)
            _app->RemoveHook(id);
}

int64_t FrameScheduler::Stamp(FrameList list) const {
    return list == FrameList::PhysicsStep ? _physicsSteps : int64_t(Time::FrameCount());
}

size_t FrameScheduler::ScheduledCount(FrameList list) const {
    const Slots& s = _lists[size_t(list)];
    return s.nodes.size() - s.holes;
}

void FrameScheduler::Add(FrameNode& node, FrameList list) {
    Slots& s = _lists[size_t(list)];
    node._scheduler = this;
    node._list = list;
    node._slot = uint32_t(s.nodes.size());
    node._stamp = Stamp(list);
    s.nodes.push_back(&node);
}

void FrameScheduler::Remove(FrameNode& node) {
    Slots& s = _lists[size_t(node._list)];
    s.nodes[node._slot] = nullptr;
    ++s.holes;
    node._scheduler = nullptr;
    // Compacting is O(n); do it only when holes dominate and nobody is walking.
    if (!s.walking && s.holes > 32 && s.holes * 2 > s.nodes.size()) Compact(node._list);
}

void FrameScheduler::Compact(FrameList list) {
    Slots& s = _lists[size_t(list)];
    size_t out = 0;
    // Keeps the scheduling order. The write position never passes the read position, so moving in
    // place loses no node, and each moved node learns its new slot for a later Remove.
    for (FrameNode* n : s.nodes) {
        if (!n) continue;
        n->_slot = uint32_t(out);
        s.nodes[out++] = n;
    }
    s.nodes.resize(out);
    s.holes = 0;
}

void FrameScheduler::Walk(FrameList list) {
    Slots& s = _lists[size_t(list)];
    const int64_t stamp = Stamp(list);
    ++s.walking;
    // The end is fixed up front, so nodes added by a Tick are left for later. Access goes by index
    // because such an addition may reallocate the vector.
    for (size_t i = 0, n = s.nodes.size(); i < n; ++i) {
        FrameNode* node = s.nodes[i];
        if (!node || node->_stamp >= stamp) continue;
        // One failing node must not end the walk for the others (or leave it marked as walking).
        try {
            node->Tick();
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in a frame callback: ") + e.what());
        } catch (...) {
            Log::Error("Unhandled error in a frame callback: unknown exception");
        }
    }
    --s.walking;
    if (!s.walking && s.holes) Compact(list);
}

void FrameScheduler::AbortAll() {
    // Drop aborts first and the destructor calls this again; the second call ends here.
    if (_aborting) return;
    _aborting = true;
    // Aborted nodes may resume code that schedules again; Current() refuses by now, but loop anyway.
    for (int round = 0; round < 64; ++round) {
        bool any = false;
        for (size_t l = 0; l < size_t(FrameList::Count); ++l) {
            Slots& s = _lists[l];
            for (size_t i = 0; i < s.nodes.size(); ++i) {
                FrameNode* node = s.nodes[i];
                if (!node) continue;
                any = true;
                s.walking++;  // keep indices stable while aborting
                // Removed before OnAbort, which may destroy the node.
                Remove(*node);
                s.walking--;
                node->OnAbort();
            }
            Compact(FrameList(l));
        }
        if (!any) break;
    }
}

}  // namespace Engine
