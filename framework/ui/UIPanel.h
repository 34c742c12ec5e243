#pragma once

#include "framework/ui/UIEntity.h"

namespace Ambrel::Core::UI {

// A screen element shown beside windows. Only its kind (the subclass) decides where the UI manager
// puts it and how window changes treat it.
class UIPanel : public UIEntity {
    ENGINE_OBJECT(UIPanel, UIEntity)
protected:
    UIPanel() = default;
};

// Follows the windows that list its class among their accompanying panels.
class UIWindowDependentPanel : public UIPanel {
    ENGINE_OBJECT(UIWindowDependentPanel, UIPanel)
protected:
    UIWindowDependentPanel() = default;
};

// Shown and hidden only on request.
class UISelfDependentPanel : public UIPanel {
    ENGINE_OBJECT(UISelfDependentPanel, UIPanel)
protected:
    UISelfDependentPanel() = default;
};

// Shown and hidden only on request, above every other panel.
class UIPopUpPanel : public UIPanel {
    ENGINE_OBJECT(UIPopUpPanel, UIPanel)
protected:
    UIPopUpPanel() = default;
};

}  // namespace Ambrel::Core::UI
