/*
 * Checks that the version text contains at least one dot.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/Version.h"

TEST(Version, IsDottedNumber) {
    EXPECT_NE(std::string(Ambrel::Version::Text()).find('.'), std::string::npos);
}
