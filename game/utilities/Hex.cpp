/*
 * Formats a cell's three cube coordinates as text, with Y derived on the way.
 */
#include "game/utilities/Hex.h"

namespace Tarnwick::Utilities::HexGrid {

std::string Hex::ToString() const {
    return "(" + std::to_string(X()) + ":" + std::to_string(Y()) + ":" + std::to_string(Z()) + ")";
}

}  // namespace Tarnwick::Utilities::HexGrid
