/*
 * Calls one per-frame handler on each started behaviour, in insertion order. Every behaviour
 * stores its own slot index, so removal needs no search, and compaction rewrites those indices.
 */
#include "engine/core/BehaviourList.h"

#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
const char* const HANDLER_NAMES[] = {"Update", "FixedUpdate", "LateUpdate"};
}

void BehaviourList::Add(Behaviour& b) {
    if (b._listIndex[_kind] >= 0) return;
    // Waits until holes outnumber live entries, and never shifts slots under a running walk.
    if (!_walking && _holes > 32 && _holes * 2 > _items.size()) Compact();
    b._listIndex[_kind] = int(_items.size());
    _items.push_back(&b);
}

void BehaviourList::Remove(Behaviour& b) {
    int index = b._listIndex[_kind];
    if (index < 0) return;
    b._listIndex[_kind] = -1;
    _items[size_t(index)] = nullptr;
    ++_holes;
    // Only the tail can shrink without moving others. During a walk even that is left as a hole,
    // because Run still counts up to its initial size.
    if (!_walking && size_t(index) + 1 == _items.size()) {
        _items.pop_back();
        --_holes;
    }
}

void BehaviourList::Run() {
    _walking = true;
    // Fixed up front, so additions wait for the next walk; indexing also survives a reallocation
    // by push_back.
    const size_t n = _items.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _items[i];
        if (!b || !b->_started) continue;
        try {
            switch (_kind) {
                case UpdateKind:
                    b->Update();
                    break;
                case FixedKind:
                    b->FixedUpdate();
                    break;
                case LateKind:
                    b->LateUpdate();
                    break;
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in ") + b->GetType().FullName() + "." +
                           HANDLER_NAMES[_kind] + ": " + e.what(),
                       b);
        }
    }
    _walking = false;
    if (_holes) Compact();
}

// Slides live entries down in order: [A, hole, C] becomes [A, C], and C's index goes from 2 to 1.
void BehaviourList::Compact() {
    size_t out = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        Behaviour* b = _items[i];
        if (!b) continue;
        b->_listIndex[_kind] = int(out);
        _items[out++] = b;
    }
    _items.resize(out);
    _holes = 0;
}

}  // namespace Engine
