/*
 * Lets tests check which handlers the engine calls and in what order. Both behaviours append to
 * the same journal, so the entries of several objects interleave in call order. Probe sends each
 * handler through Note, which also runs the action; QuietProbe appends directly.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace EngineTests {

// A behaviour that records every handler it receives as "<name>.<Handler>" in one shared journal,
// and can run an action inside any handler.
class Probe : public Engine::Behaviour {
    ENGINE_OBJECT(Probe, Engine::Behaviour)
public:
    // Lives as long as the process, so entries outlast the objects that wrote them and remain
    // until a caller clears them.
    static std::vector<std::string>& Journal();

    // When empty, entries carry the game object's name instead.
    std::string label;
    int updates = 0;
    std::function<void(Probe&, const std::string& handler)> action;
    int speed = 0;
    Engine::Ref<Engine::GameObject> target;
    Engine::Ref<Probe> peer;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Counted before Note, so an action run in the first Update already sees 1.
        ++updates;
        Note("Update");
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    void Note(const std::string& handler);
};

// Records only the lifecycle handlers (no per-frame ones).
class QuietProbe : public Engine::Behaviour {
    ENGINE_OBJECT(QuietProbe, Engine::Behaviour)
public:
    std::string label;

protected:
    // An empty label is not replaced by the object's name here: the entry would be ".Awake".
    void Awake() override { Probe::Journal().push_back(label + ".Awake"); }
    void OnEnable() override { Probe::Journal().push_back(label + ".OnEnable"); }
    void Start() override { Probe::Journal().push_back(label + ".Start"); }
    void OnDisable() override { Probe::Journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Probe::Journal().push_back(label + ".OnDestroy"); }
};

}  // namespace EngineTests
