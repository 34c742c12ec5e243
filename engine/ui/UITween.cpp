/*
 * Animates the alpha of a canvas group or a graphic through getter and setter callbacks given to
 * Tween::To. Both overloads overwrite settings.target with the faded object, and the callbacks
 * capture a Ref, so each call checks that the object still exists.
 */
#include "engine/ui/UITween.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine {

Tween UITween::Fade(CanvasGroup& group, float to, float duration, TweenSettings settings) {
    Ref<CanvasGroup> ref(&group);
    settings.target = Ref<Object>(&group);
    return Tween::To([ref] { return ref ? ref->GetAlpha() : 0.0f; },
                     [ref](float a) {
                         if (CanvasGroup* g = ref.Get()) g->SetAlpha(a);
                     },
                     to, duration, std::move(settings));
}

Tween UITween::Fade(Graphic& graphic, float to, float duration, TweenSettings settings) {
    Ref<Graphic> ref(&graphic);
    settings.target = Ref<Object>(&graphic);
    return Tween::To([ref] { return ref ? ref->GetColor().a : 0.0f; },
                     [ref](float a) {
                         if (Graphic* g = ref.Get()) {
                             // The colour is read afresh on each step, so changes to red, green or
                             // blue made during the fade survive.
                             Color c = g->GetColor();
                             c.a = a;
                             g->SetColor(c);
                         }
                     },
                     to, duration, std::move(settings));
}

}  // namespace Engine
