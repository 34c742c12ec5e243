/*
 * Logs the error for a rejected argument, naming the operation's runtime class rather than the
 * base.
 */
#include "framework/core/OperationBase.h"

#include "engine/core/Log.h"

namespace Ambrel::Core::OperationsCore {

void OperationBase<void>::LogIncorrectArguments() const {
    Engine::Log::Error("[Operations]: operation " + GetType().FullName() +
                       " called with incorrect arguments");
}

}  // namespace Ambrel::Core::OperationsCore
