#include "engine/reactive/SubscriberList.h"

#include "engine/core/Log.h"

namespace Engine::Detail {

void LogSubscriberError(const char* what) {
    Log::Error(std::string("Unhandled error in a subscriber: ") + what);
}

}  // namespace Engine::Detail
