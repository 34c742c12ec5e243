/*
 * Registers the fields of both probes and builds the journal entries for Probe's handlers.
 */
#include "Probe.h"

namespace EngineTests {

ENGINE_REGISTER(Probe, t) {
    t.Field("label", &Probe::label);
    t.Field("speed", &Probe::speed);
    t.Field("target", &Probe::target);
    t.Field("peer", &Probe::peer);
}

ENGINE_REGISTER(QuietProbe, t) {
    t.Field("label", &QuietProbe::label);
}

std::vector<std::string>& Probe::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Probe::Note(const std::string& handler) {
    Journal().push_back((label.empty() ? GetGameObject().GetName() : label) + "." + handler);
    // Runs after the entry is added, so the action finds its own handler already in the journal.
    if (action) action(*this, handler);
}

}  // namespace EngineTests
