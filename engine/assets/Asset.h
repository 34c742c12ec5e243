#pragma once

#include <string>

#include "engine/core/Object.h"

namespace Engine {

// A configuration asset: an authored data object read at run time, loaded once from
// "<path>.json" ({"type": "Full.Type.Name", …fields}) and shared by everything that refers to it.
// The asset database owns it for the rest of the run.
class Asset : public Object {
    ENGINE_OBJECT(Asset, Object)
public:
    const std::string& AssetPath() const { return _assetPath; }

protected:
    // After all fields are read. Returning false with an error fails the load (authoring checks).
    virtual bool OnLoaded(std::string& error) {
        (void)error;
        return true;
    }

private:
    friend class AssetDatabaseAccess;
    std::string _assetPath;
};

}  // namespace Engine
