/*
 * Checks that haptic requests are filtered and clamped by the Haptics front end before they reach
 * a backend. Headless tests read the requests back from the recording backend that start-up
 * installs, and the last two tests exercise the SDL backend directly without an application.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsBackend.h"
#include "engine/platform/SdlHapticsBackend.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

using HapticsTest = EngineFixture;

TEST_F(HapticsTest, HeadlessRecordsPatternsWhenSupportedAndNothingWhenNot) {
    RecordingHapticsBackend* rec = Haptics::Recording();
    ASSERT_NE(rec, nullptr) << "headless start-up chooses the recording backend";
    EXPECT_TRUE(Haptics::SupportsPatterns());
    Haptics::Play(HapticPattern::Success);
    Haptics::Play(HapticPattern::None);
    rec->SetSupportsPatterns(false);
    EXPECT_FALSE(Haptics::SupportsPatterns());
    Haptics::Play(HapticPattern::HeavyImpact);
    // Of three plays only Success is recorded: None asks for nothing, and HeavyImpact comes after
    // support was switched off.
    ASSERT_EQ(rec->Requests().size(), 1u);
    EXPECT_TRUE(rec->Requests()[0].pattern);
    EXPECT_EQ(rec->Requests()[0].type, HapticPattern::Success);
}

struct VibrationCase {
    const char* name;
    int durationMs, amplitude;
    bool vibrates;
    // Read only when vibrates is true; the refused cases just fill them with zeros.
    int expectedMs, expectedAmplitude;
};

class HapticsVibrationTest : public EngineFixture, public ::testing::WithParamInterface<VibrationCase> {};

TEST_P(HapticsVibrationTest, PlainVibrationsAreCheckedBeforeTheBackend) {
    const VibrationCase& c = GetParam();
    Haptics::Vibrate(c.durationMs, c.amplitude);
    const auto& requests = Haptics::Recording()->Requests();
    if (!c.vibrates) {
        EXPECT_TRUE(requests.empty());
        return;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].pattern);
    EXPECT_EQ(requests[0].durationMs, c.expectedMs);
    EXPECT_EQ(requests[0].amplitude, c.expectedAmplitude);
}

// A length or amplitude of zero, or a negative length, drops the request. Values that are too
// large are reduced instead: amplitude 1000 becomes 255 and 60000 ms becomes 10000 ms.
INSTANTIATE_TEST_SUITE_P(Cases, HapticsVibrationTest,
                         ::testing::Values(VibrationCase{"Plain", 10, 10, true, 10, 10},
                                           VibrationCase{"ZeroLength", 0, 100, false, 0, 0},
                                           VibrationCase{"NegativeLength", -5, 100, false, 0, 0},
                                           VibrationCase{"ZeroAmplitude", 50, 0, false, 0, 0},
                                           VibrationCase{"AmplitudeClamped", 50, 1000, true, 50, 255},
                                           VibrationCase{"LengthCapped", 60000, 80, true, 10000, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HapticsTest, EachApplicationStartsWithAFreshBackend) {
    Haptics::Play(HapticPattern::Selection);
    ASSERT_EQ(Haptics::Recording()->Requests().size(), 1u);
    // Ends one application and starts the next by hand. The SetUp call is needed because the
    // framework still runs TearDown after the test. Recording() must be asked again, since the old
    // backend belongs to the previous application.
    TearDown();
    SetUp();
    ASSERT_NE(Haptics::Recording(), nullptr);
    EXPECT_TRUE(Haptics::Recording()->Requests().empty());
}

// The real SDL backend on a machine without a rumble device: unsupported and harmless.
TEST(SdlHaptics, WithoutARumbleDeviceReportsUnsupportedAndIgnoresRequests) {
    SdlHapticsBackend backend;
    // The expectations hold only without a device, so the result would otherwise depend on the
    // machine.
    if (backend.HasDevice()) GTEST_SKIP() << "this machine has a rumble device";
    EXPECT_FALSE(backend.SupportsPatterns());
    // There is nothing to assert on these two calls; the test passes if they return normally.
    backend.PlayPattern(HapticPattern::HeavyImpact);
    backend.Vibrate(20, 100);
}

TEST(SdlHaptics, EveryPatternHasAShortRumble) {
    // Relies on None being the last enumerator and on the values running from 0 without gaps. A
    // pattern added after None would not be covered.
    for (int p = 0; p < int(HapticPattern::None); ++p) {
        auto r = SdlHapticsBackend::PatternRumble(HapticPattern(p));
        EXPECT_GT(r.durationMs, 0) << HapticPatternName(HapticPattern(p));
        EXPECT_LE(r.durationMs, 200);
        EXPECT_GT(r.amplitude, 0);
        EXPECT_LE(r.amplitude, Haptics::MAX_AMPLITUDE);
    }
}

}  // namespace
