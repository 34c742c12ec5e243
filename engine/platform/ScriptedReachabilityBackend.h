/*
 * Answers reachability queries with a preset value that Set replaces, and counts how often it was
 * asked.
 */
#pragma once

#include "engine/platform/IReachabilityBackend.h"

namespace Engine {

// Reports whatever it was last told; counts the queries.
class ScriptedReachabilityBackend final : public IReachabilityBackend {
public:
    explicit ScriptedReachabilityBackend(
        NetworkReachability value = NetworkReachability::ReachableViaLocalAreaNetwork)
        : _value(value) {}
    void Set(NetworkReachability value) { _value = value; }
    NetworkReachability Query() override {
        // Only Query counts; changing the value with Set leaves the count alone.
        ++_queries;
        return _value;
    }
    int QueryCount() const { return _queries; }

private:
    NetworkReachability _value;
    int _queries = 0;
};

}  // namespace Engine
