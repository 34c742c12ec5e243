#pragma once

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "framework/core/MBWithLog.h"

namespace Ambrel::Core::UI {

// An animation of one target (alpha, scale, …) that a UI entity plays when it is shown or hidden.
// OnCreation records the target's default state once; BeforeStart puts the target into the start
// state just before the set plays; ResetDefaultState restores the recorded state; Play animates to
// the end state and should end with OperationCanceledException when `ct` is cancelled.
class UIAnimation : public Utilities::MBWithLog {
    ENGINE_OBJECT(UIAnimation, Utilities::MBWithLog)
public:
    virtual Engine::Task<void> OnCreation() { return Engine::CompletedTask(); }
    virtual void BeforeStart() {}
    virtual void ResetDefaultState() {}
    virtual Engine::Task<void> Play(Engine::CancellationToken ct) {
        (void)ct;
        return Engine::CompletedTask();
    }

protected:
    UIAnimation() = default;
};

}  // namespace Ambrel::Core::UI
