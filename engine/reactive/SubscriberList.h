#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/Disposable.h"
#include "engine/reactive/Observer.h"

namespace Engine::Detail {

void LogSubscriberError(const char* what);

// The subscribers of a Subject or ReactiveProperty and the rules of delivery:
// - synchronous, in subscription order;
// - a firing reaches the subscribers present when it began: one added meanwhile gets no part of
//   it, one disposed meanwhile gets nothing more;
// - a firing started inside another is delivered completely before the outer one continues;
// - an exception thrown by a subscriber is logged and the others still get the value.
// Steady-state delivery allocates nothing. Entries disposed during a firing are removed after
// the outermost firing ends; entries disposed otherwise at once (releasing what they captured).
template <class T>
class SubscriberList : public std::enable_shared_from_this<SubscriberList<T>> {
public:
    Disposable Add(Observer<T> observer, uint64_t* idOut = nullptr) {
        uint64_t id = _nextId++;
        _entries.push_back(std::make_unique<Entry>(Entry{id, std::move(observer), true}));
        if (idOut) *idOut = id;
        std::weak_ptr<SubscriberList> weak = this->shared_from_this();
        return Disposable::Create([weak, id] {
            if (auto self = weak.lock()) self->Remove(id);
        });
    }

    void Remove(uint64_t id) {
        auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                                   [](const std::unique_ptr<Entry>& e, uint64_t v) { return e->id < v; });
        if (it == _entries.end() || (*it)->id != id || !(*it)->alive) return;
        (*it)->alive = false;
        if (_depth == 0) {
            // Destroying the observer may run code that uses this list: take it out first.
            std::unique_ptr<Entry> dead = std::move(*it);
            _entries.erase(it);
        } else {
            _dirty = true;
        }
    }

    void Next(const T& value) {
        auto keep = this->shared_from_this();  // a subscriber may destroy the owner
        ++_depth;
        for (size_t i = 0, n = _entries.size(); i < n; ++i) {
            Entry* e = _entries[i].get();
            if (!e->alive || !e->observer.onNext) continue;
            try {
                e->observer.onNext(value);
            } catch (const std::exception& ex) {
                LogSubscriberError(ex.what());
            } catch (...) {
                LogSubscriberError("unknown exception");
            }
        }
        EndFiring();
    }

    // Delivers to one entry only (a reactive value's current value to a new subscriber).
    void NextTo(uint64_t id, const T& value) {
        auto keep = this->shared_from_this();
        ++_depth;
        for (auto& e : _entries) {
            if (e->id != id) continue;
            if (e->alive && e->observer.onNext) {
                try {
                    e->observer.onNext(value);
                } catch (const std::exception& ex) {
                    LogSubscriberError(ex.what());
                } catch (...) {
                    LogSubscriberError("unknown exception");
                }
            }
            break;
        }
        EndFiring();
    }

    void Completed() {
        auto keep = this->shared_from_this();
        ++_depth;
        for (size_t i = 0, n = _entries.size(); i < n; ++i) {
            Entry* e = _entries[i].get();
            if (!e->alive) continue;
            e->alive = false;
            _dirty = true;
            try {
                e->observer.Completed();
            } catch (const std::exception& ex) {
                LogSubscriberError(ex.what());
            } catch (...) {
                LogSubscriberError("unknown exception");
            }
        }
        EndFiring();
    }

    // Drops every subscriber without a completion (the owner is going away).
    void Close() {
        for (auto& e : _entries)
            e->alive = false;
        if (_depth == 0) {
            auto dead = std::move(_entries);
            _entries.clear();
        } else {
            _dirty = true;
        }
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& e : _entries)
            n += e->alive;
        return n;
    }

private:
    struct Entry {
        uint64_t id;
        Observer<T> observer;
        bool alive;
    };
    void EndFiring() {
        if (--_depth == 0 && _dirty) {
            _dirty = false;
            // Dead observers are destroyed after the list is consistent again (their captures
            // may subscribe or dispose).
            std::vector<std::unique_ptr<Entry>> dead;
            size_t out = 0;
            for (auto& e : _entries) {
                if (e->alive)
                    _entries[out++] = std::move(e);
                else
                    dead.push_back(std::move(e));
            }
            _entries.resize(out);
        }
    }
    std::vector<std::unique_ptr<Entry>> _entries;
    uint64_t _nextId = 1;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace Engine::Detail
