#pragma once

#include <vector>

#include "engine/assets/Asset.h"
#include "framework/ui/TransitionsDictionary.h"
#include "framework/ui/UIEntityData.h"

namespace Ambrel::Core::UI {

// The UI entities and screen transitions the UI manager creates. Validate() reports entries whose
// template lacks the needed behaviour at its root and clears them (run when the asset loads).
class UIConfig : public Engine::Asset {
    ENGINE_OBJECT(UIConfig, Engine::Asset)
public:
    std::vector<UIEntityData> UIEntities;
    TransitionsDictionary Transitions;

    void Validate();

protected:
    bool OnLoaded(std::string& error) override {
        (void)error;
        Validate();
        return true;
    }
};

}  // namespace Ambrel::Core::UI
