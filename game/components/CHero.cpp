/*
 * Registers the hero's level and slot under their member names.
 */
#include "game/components/CHero.h"

namespace Tarnwick::Components {

ENGINE_REGISTER(CHero, t) {
    t.Field("Level", &CHero::Level).Field("OrderID", &CHero::OrderID);
}

}  // namespace Tarnwick::Components
