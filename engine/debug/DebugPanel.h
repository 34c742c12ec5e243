#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/debug/OptionContainer.h"

namespace Engine {

class IDebugPanelDrawer;

// One line of the panel's listing.
struct DebugPanelEntry {
    std::string container;
    std::string name;
    OptionKind kind = OptionKind::Action;
    std::string value;  // text form of a value ("" for actions)
    bool readOnly = false;
};

// The developer panel of the running application: option containers listed in the order they
// were added, each in declaration order. Containers may be added at any time, before Initialize
// as well; the panel holds them shared. Until Initialize() the panel cannot be shown.
//
// Once initialized it watches Input in FramePhase::Input (after the input module has fixed the
// frame's touches and keys): F1 going down or a three-finger tap (DebugPanelGesture) shows or
// hides it. Drawing is the drawer's job (an ImGuiDebugPanelDrawer attached by the renderer; none
// headless): the listing, edits and presses below are the whole model, so they work without
// drawing.
//
// Edits and presses call the owner's setters and actions synchronously; an edit then raises the
// container's property-changed notification with the option's name. An exception thrown by a
// getter, setter or action is logged as an error and ends only that call.
class DebugPanel {
public:
    static void AddOptionContainer(std::shared_ptr<OptionContainer> container);
    static void RemoveOptionContainer(const OptionContainer& container);
    static std::vector<std::shared_ptr<OptionContainer>> Containers();

    // Order of the input watch among the Input phase hooks (the input module runs at -100).
    static constexpr int INPUT_ORDER = 50;

    static void Initialize();
    static bool IsInitialized();
    static bool IsVisible();
    static void SetVisible(bool visible);
    static void Toggle();

    static std::vector<DebugPanelEntry> List();
    // Writes a value option; the value must be of the option's kind. False (with a warning) for an
    // unknown or read-only option or a wrong kind.
    static bool SetValue(std::string_view container, std::string_view option, const OptionValue& value);
    // The same from text, as an edit field gives it ("12", "0.5", "true"/"false", any text).
    static bool SetValueText(std::string_view container, std::string_view option, std::string_view text);
    static bool Press(std::string_view container, std::string_view action);

    static IDebugPanelDrawer* Drawer();
    static void SetDrawer(std::unique_ptr<IDebugPanelDrawer> drawer);

    static std::string ValueText(const OptionValue& value);
};

}  // namespace Engine
