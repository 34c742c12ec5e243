#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Listeners called in the order they were added. Adding or removing during a call is safe:
// a listener added then waits for the next call, a removed one is not called again.
template <class... Args>
class CallbackList {
public:
    using Id = int;
    Id Add(std::function<void(Args...)> fn) {
        Id id = _nextId++;
        _entries.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), true}));
        return id;
    }
    bool Remove(Id id) {
        for (size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i]->id == id) {
                _entries[i]->alive = false;
                _entries.erase(_entries.begin() + std::ptrdiff_t(i));
                return true;
            }
        return false;
    }
    void Clear() {
        for (auto& e : _entries)
            e->alive = false;
        _entries.clear();
    }
    size_t Count() const { return _entries.size(); }
    void Invoke(Args... args) {
        auto snapshot = _entries;
        for (auto& e : snapshot)
            if (e->alive && e->fn) e->fn(args...);
    }

private:
    struct Entry {
        Id id;
        std::function<void(Args...)> fn;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> _entries;
    Id _nextId = 1;
};

}  // namespace Engine
