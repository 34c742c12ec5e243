/*
 * Joins the base address and the bundle identifier into a store address and hands it to the URL
 * opener. Run tests both parts itself before it calls StorePageAddress, so each missing part gets
 * its own error.
 */
#include "game/operations/ShowRateUsOperation.h"

#include "engine/platform/PlatformInfo.h"
#include "engine/platform/UrlOpener.h"

namespace Tarnwick::AppOperations {

ENGINE_REGISTER(ShowRateUsOperation, t) {
    t.Field("_storePageBaseAddress", &ShowRateUsOperation::_storePageBaseAddress);
}

std::string ShowRateUsOperation::StorePageAddress() const {
    const std::string& bundle = Engine::PlatformInfo::BundleIdentifier();
    if (_storePageBaseAddress.empty() || bundle.empty()) return {};
    // Plain concatenation: the base must already end with whatever separates it from the
    // identifier.
    return _storePageBaseAddress + bundle;
}

Engine::Task<void> ShowRateUsOperation::Run() {
    if (_storePageBaseAddress.empty()) {
        LogError("No store page base address is set; the store page can't be opened");
    } else if (Engine::PlatformInfo::BundleIdentifier().empty()) {
        LogError("The app has no bundle identifier; the store page can't be opened");
    } else {
        Engine::UrlOpener::Open(StorePageAddress());
    }
    return Engine::CompletedTask();
}

}  // namespace Tarnwick::AppOperations
