/*
 * Checks that UrlOpener passes on only complete web addresses and refuses the rest with a logged
 * error, using the recording opener in place of a real browser. A second small suite checks that
 * the bundle identifier follows the current asset root.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/platform/PlatformInfo.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/UrlOpener.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

struct UrlCase {
    const char* name;
    // A std::string because the overlong case is assembled at run time.
    std::string url;
    bool opened;
};

class UrlOpenerTest : public EngineFixture, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlOpenerTest, OnlyPlainWebAddressesReachTheSystem) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(UrlOpener::Open(c.url), c.opened);
    RecordingUrlOpener* rec = UrlOpener::Recording();
    ASSERT_NE(rec, nullptr);
    if (c.opened) {
        ASSERT_EQ(rec->Opened().size(), 1u);
        // The address must arrive unchanged, so an upper-case scheme is accepted but not
        // rewritten.
        EXPECT_EQ(rec->Opened()[0], c.url);
        EXPECT_EQ(LogSink().Count(LogLevel::Error), 0);
    } else {
        EXPECT_TRUE(rec->Opened().empty());
        EXPECT_EQ(LogSink().Count(LogLevel::Error, "refused to open"), 1);
    }
}

// Accepted addresses use http or https in either letter case and have a host. The others each
// break one expectation, such as a missing host, another scheme, leading dashes, white space
// inside, or length: the last one has 20 + 3000 = 3020 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlOpenerTest,
    ::testing::Values(UrlCase{"StorePage", "https://play.example.com/store/apps/details?id=com.tarnwick.game",
                              true},
                      UrlCase{"PlainHttp", "http://example.com/", true},
                      UrlCase{"UpperCaseScheme", "HTTPS://example.com", true}, UrlCase{"Empty", "", false},
                      UrlCase{"NoHost", "https://", false}, UrlCase{"LocalFile", "file:///etc/passwd", false},
                      UrlCase{"Script", "javascript:alert(1)", false},
                      UrlCase{"OptionInjection", "--new-window https://example.com", false},
                      UrlCase{"EmbeddedSpace", "https://example.com/a b", false},
                      UrlCase{"EmbeddedNewline", "https://example.com/\n--x", false},
                      UrlCase{"TooLong", "https://example.com/" + std::string(3000, 'a'), false}),
    [](const auto& info) { return std::string(info.param.name); });

using BundleIdentifierTest = EngineFixture;

TEST_F(BundleIdentifierTest, ComesFromTheProjectFileOfTheAssetsInUse) {
    // The root is shared state, so it is saved here and put back at the end. The checks between
    // are EXPECTs, which carry on after a failure; an ASSERT would skip the restore.
    auto root = AssetDatabase::Root();
    AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    EXPECT_EQ(PlatformInfo::BundleIdentifier(), "com.tarnwick.game");
    AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);  // no project.json there
    // Without a project file the identifier is empty, and the one read under the previous root
    // must not linger.
    EXPECT_EQ(PlatformInfo::BundleIdentifier(), "");
    AssetDatabase::SetRoot(root);
}

}  // namespace
