/*
 * Caches the bundle identifier in one process-wide record, filled from project.json or by an
 * explicit set. The returned reference is to that record, so its text changes when the identifier
 * does.
 */
#include "engine/platform/PlatformInfo.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"

namespace Engine {

namespace {
struct Bundle {
    bool set = false;  // by SetBundleIdentifier: wins over project.json
    std::filesystem::path readFrom;
    std::string id;
};
Bundle& TheBundle() {
    static Bundle b;
    return b;
}
}  // namespace

const std::string& PlatformInfo::BundleIdentifier() {
    Bundle& b = TheBundle();
    if (!b.set && b.readFrom != AssetDatabase::Root()) {
        b.readFrom = AssetDatabase::Root();
        // Cleared first, so a folder without a usable identifier doesn't keep the previous one's.
        b.id.clear();
        std::ifstream in(b.readFrom / "project.json");
        // With exceptions off, a missing or malformed file gives a discarded value and the
        // identifier stays empty.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_discarded() && j.is_object())
            if (auto id = j.find("bundleIdentifier"); id != j.end() && id->is_string())
                b.id = id->get<std::string>();
    }
    return b.id;
}

void PlatformInfo::SetBundleIdentifier(std::string id) {
    TheBundle().set = true;
    TheBundle().id = std::move(id);
}

}  // namespace Engine
