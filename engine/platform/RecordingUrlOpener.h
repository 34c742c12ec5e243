#pragma once

#include <string>
#include <vector>

#include "engine/platform/IUrlOpener.h"

namespace Engine {

// Keeps the addresses it was asked to open; opens nothing.
class RecordingUrlOpener final : public IUrlOpener {
public:
    bool Open(const std::string& url) override {
        _opened.push_back(url);
        return true;
    }
    const std::vector<std::string>& Opened() const { return _opened; }
    void Clear() { _opened.clear(); }

private:
    std::vector<std::string> _opened;
};

}  // namespace Engine
