#pragma once

#include "engine/platform/IUrlOpener.h"

namespace Engine {

// Opens addresses with SDL_OpenURL (the desktop's default handler).
class SdlUrlOpener final : public IUrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace Engine
