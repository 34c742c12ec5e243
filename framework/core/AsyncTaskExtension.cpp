#include "framework/core/AsyncTaskExtension.h"

namespace Ambrel::Core::Extensions {

void AsyncTaskExtension::RunParallel(Engine::Task<void> source) {
    // A forgotten task already reports its own failure once; nothing else is needed.
    source.Forget();
}

}  // namespace Ambrel::Core::Extensions
