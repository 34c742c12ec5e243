/*
 * Ties a click listener to the enabled time of the behaviour: enabling resets the count and
 * subscribes, each click rewrites the label, and disabling unsubscribes.
 */
#include "engine/ui/ClickCounter.h"

namespace Engine {

ENGINE_REGISTER(ClickCounter, t) {
    t.Field("button", &ClickCounter::_button);
    t.Field("label", &ClickCounter::_label);
    t.Field("format", &ClickCounter::_format);
}

void ClickCounter::OnEnable() {
    _count = 0;
    if (Button* b = _button.Get()) {
        _listener = b->OnClick([this] { Clicked(); });
        // Kept apart from _button so OnDisable removes the listener from the button that got it.
        _subscribed = b;
    }
}

void ClickCounter::OnDisable() {
    if (Button* b = _subscribed.Get()) b->RemoveListener(_listener);
    _subscribed = nullptr;
}

void ClickCounter::Clicked() {
    ++_count;
    Text* label = _label.Get();
    if (!label) return;
    std::string text = _format;
    const std::string key = "{count}";
    // Searching resumes at the inserted digits, which can't contain the key, so the loop ends.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        text.replace(at, key.size(), std::to_string(_count));
    label->SetText(std::move(text));
}

}  // namespace Engine
