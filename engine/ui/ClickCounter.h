#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Engine {

// Writes how often a button was clicked into a label: `format` with "{count}" replaced by the
// number of clicks since the behaviour was enabled. Authored demos use it to show that a tap
// reaches a button.
//   {"type": "Engine.ClickCounter", "button": {"object": "Canvas/Button"},
//    "label": {"object": "Canvas/Status"}, "format": "Tapped {count}"}
class ClickCounter : public Behaviour {
    ENGINE_OBJECT(ClickCounter, Behaviour)
public:
    int Count() const { return _count; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clicked();

    Ref<Button> _button;
    Ref<Text> _label;
    std::string _format = "{count}";
    int _count = 0;
    Button::ListenerId _listener = 0;
    Ref<Button> _subscribed;
};

}  // namespace Engine
