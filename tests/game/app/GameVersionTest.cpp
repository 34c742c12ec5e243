/*
 * Checks that the game's version text contains a dot.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/app/GameVersion.h"

TEST(GameVersion, IsDottedNumber) {
    EXPECT_NE(std::string(Tarnwick::AppCore::GameVersion::Text()).find('.'), std::string::npos);
}
