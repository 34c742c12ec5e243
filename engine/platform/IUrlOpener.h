#pragma once

#include <string>

namespace Engine {

// Hands an address to the system. Addresses arrive checked by UrlOpener.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace Engine
