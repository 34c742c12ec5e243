#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/IUrlOpener.h"

namespace Engine {

class RecordingUrlOpener;

// Opens an address in the system's browser (or store). The backend is chosen when the running
// application first opens one: headless → RecordingUrlOpener, windowed → SdlUrlOpener.
//
// Only absolute http and https addresses of at most 2048 characters with no spaces or control
// characters are passed on: the address reaches a system handler, so anything else is refused
// with an error and Open returns false.
class UrlOpener {
public:
    static bool Open(std::string_view url);
    static bool IsAllowed(std::string_view url);

    static IUrlOpener& Backend();
    static void SetBackend(std::unique_ptr<IUrlOpener> backend);
    static RecordingUrlOpener* Recording();

    static constexpr size_t MAX_LENGTH = 2048;
};

}  // namespace Engine
