/*
 * Checks web addresses and passes the accepted ones to a replaceable opener. Open runs IsAllowed
 * first and reaches the backend only when it succeeds; State() creates that backend on first use.
 */
#include "engine/platform/UrlOpener.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/ApplicationLocal.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/SdlUrlOpener.h"

namespace Engine {

namespace {
struct UrlState {
    std::unique_ptr<IUrlOpener> backend;
};

UrlState& State() {
    static ApplicationLocal<UrlState> local;
    UrlState& s = local.Get();
    if (!s.backend) {
        Application* app = Application::Current();
        if (!app || app->IsHeadless())
            s.backend = std::make_unique<RecordingUrlOpener>();
        else
            s.backend = std::make_unique<SdlUrlOpener>();
    }
    return s;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (char(std::tolower((unsigned char)s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    if (url.empty() || url.size() > MAX_LENGTH) return false;
    // Index of the first character after the scheme, where the host has to begin.
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() == rest || url[rest] == '/') return false;  // needs a host
    // The cast keeps bytes above 0x7f from comparing as negative, so non-ASCII characters pass.
    for (char c : url)
        if ((unsigned char)c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        // At most 200 characters are quoted, so an overlong address doesn't flood the log.
        Log::Error("UrlOpener: refused to open '" + std::string(url.substr(0, 200)) +
                   "': only http and https addresses without spaces are opened");
        return false;
    }
    return Backend().Open(std::string(url));
}

IUrlOpener& UrlOpener::Backend() {
    return *State().backend;
}

void UrlOpener::SetBackend(std::unique_ptr<IUrlOpener> backend) {
    // Null selects the recording opener, so the slot isn't left empty.
    State().backend = backend ? std::move(backend) : std::make_unique<RecordingUrlOpener>();
}

RecordingUrlOpener* UrlOpener::Recording() {
    return dynamic_cast<RecordingUrlOpener*>(&Backend());
}

}  // namespace Engine
