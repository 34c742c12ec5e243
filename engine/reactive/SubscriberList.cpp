#include "engine/reactive/SubscriberList.h"

#include "engine/core/Log.h"
#include "engine/reactive/Observable.h"

namespace Engine::Detail {

void LogSubscriberError(const char* what) {
    Log::Error(std::string("Unhandled error in a subscriber: ") + what);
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
