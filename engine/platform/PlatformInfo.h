#pragma once

#include <string>

namespace Engine {

// Facts about the installed application and requests to the system that have no better home.
// (Target frame rate, the development-build flag and quitting live on Application.)
class PlatformInfo {
public:
    // The application's bundle identifier: "bundleIdentifier" of project.json in the assets in
    // use (read again when the assets folder changes), else empty; SetBundleIdentifier overrides.
    static const std::string& BundleIdentifier();
    static void SetBundleIdentifier(std::string id);

    // Asks for a full memory collection. Memory here is freed when objects are destroyed, so
    // there is nothing to collect: it does nothing.
    static void RequestFullMemoryCollection() {}
};

}  // namespace Engine
