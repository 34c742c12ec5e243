/*
 * Registers the panel base and its three kinds as abstract, leaving concrete subclasses to be
 * instantiated.
 */
#include "framework/ui/UIPanel.h"

namespace Ambrel::Core::UI {

ENGINE_REGISTER(UIPanel, t) {
    t.Abstract();
}
ENGINE_REGISTER(UIWindowDependentPanel, t) {
    t.Abstract();
}
ENGINE_REGISTER(UISelfDependentPanel, t) {
    t.Abstract();
}
ENGINE_REGISTER(UIPopUpPanel, t) {
    t.Abstract();
}

}  // namespace Ambrel::Core::UI
