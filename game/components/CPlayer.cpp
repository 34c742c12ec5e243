/*
 * Registers CPlayer with the engine and exposes SquadSpacing as its authored field.
 */
#include "game/components/CPlayer.h"

namespace Tarnwick::Components {

ENGINE_REGISTER(CPlayer, t) {
    t.Field("SquadSpacing", &CPlayer::SquadSpacing);
}

}  // namespace Tarnwick::Components
