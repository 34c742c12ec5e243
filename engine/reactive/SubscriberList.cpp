#include "engine/reactive/SubscriberList.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/reactive/Observable.h"

namespace Engine::Detail {

namespace {
void LogSubscriberError(const char* what) {
    Log::Error(std::string("Unhandled error in a subscriber: ") + what);
}

template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogSubscriberError(e.what());
    } catch (...) {
        LogSubscriberError("unknown exception");
    }
}
}  // namespace

SubscriberListBase::~SubscriberListBase() = default;

Disposable SubscriberListBase::AddEntry(std::unique_ptr<Entry> entry, uint64_t* idOut) {
    const uint64_t id = _nextId++;
    entry->id = id;
    _entries.push_back(std::move(entry));
    if (idOut) *idOut = id;
    std::weak_ptr<SubscriberListBase> weak = weak_from_this();
    return Disposable::Create([weak, id] {
        if (auto self = weak.lock()) self->Remove(id);
    });
}

void SubscriberListBase::Remove(uint64_t id) {
    // Ids increase with the position, so the list is sorted by id.
    auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                               [](const std::unique_ptr<Entry>& e, uint64_t v) { return e->id < v; });
    if (it == _entries.end() || (*it)->id != id || !(*it)->alive) return;
    (*it)->alive = false;
    if (_depth > 0) {
        _dirty = true;
        return;
    }
    // Destroying the observer may run code that uses this list: take it out first.
    std::unique_ptr<Entry> dead = std::move(*it);
    _entries.erase(it);
}

void SubscriberListBase::NextUntyped(const void* value) {
    ++_depth;
    for (size_t i = 0, n = _entries.size(); i < n; ++i) {
        Entry* e = _entries[i].get();
        if (e->alive) Guarded([&] { e->Next(value); });
    }
    EndFiring();
}

void SubscriberListBase::NextToUntyped(uint64_t id, const void* value) {
    ++_depth;
    for (size_t i = 0, n = _entries.size(); i < n; ++i) {
        Entry* e = _entries[i].get();
        if (e->id != id) continue;
        if (e->alive) Guarded([&] { e->Next(value); });
        break;
    }
    EndFiring();
}

void SubscriberListBase::Completed() {
    ++_depth;
    for (size_t i = 0, n = _entries.size(); i < n; ++i) {
        Entry* e = _entries[i].get();
        if (!e->alive) continue;
        e->alive = false;
        _dirty = true;
        Guarded([&] { e->Completed(); });
    }
    EndFiring();
}

void SubscriberListBase::Close() {
    for (auto& e : _entries)
        e->alive = false;
    if (_depth > 0) {
        // A subscriber is destroying the owner: the firing still walks this list.
        _dirty = true;
        if (!_keepUntilFired) _keepUntilFired = shared_from_this();
        return;
    }
    auto dead = std::move(_entries);
    _entries.clear();
}

size_t SubscriberListBase::Count() const {
    size_t n = 0;
    for (auto& e : _entries)
        n += e->alive;
    return n;
}

void SubscriberListBase::EndFiring() {
    if (--_depth > 0) return;
    // Destroying dead observers may run code that closes the list: that counts as a firing.
    while (_dirty) {
        ++_depth;
        RemoveDead();
        --_depth;
    }
    if (_keepUntilFired) {
        // The owner is gone: this may be the last reference, so this is the last use of the list.
        std::shared_ptr<SubscriberListBase> last = std::move(_keepUntilFired);
    }
}

void SubscriberListBase::RemoveDead() {
    _dirty = false;
    // Dead observers are destroyed once the list is consistent again (their captures may
    // subscribe or dispose).
    std::vector<std::unique_ptr<Entry>> dead;
    size_t out = 0;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i]->alive)
            _entries[out++] = std::move(_entries[i]);
        else
            dead.push_back(std::move(_entries[i]));
    }
    _entries.resize(out);
}

void LogStreamTaskError(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Log::Error(std::string("Unhandled error in a task turned into a stream: ") + ex.what());
    } catch (...) {
        Log::Error("Unhandled error in a task turned into a stream: unknown exception");
    }
}

}  // namespace Engine::Detail
