/*
 * Checks the network reachability answer from a scripted backend, which a headless application
 * uses, and from the operating system backend, which caches its reading for a second of real time.
 */
#include <gtest/gtest.h>

#include "engine/platform/OsReachabilityBackend.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ScriptedReachabilityBackend.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

using ReachabilityTest = EngineFixture;

TEST_F(ReachabilityTest, HeadlessIsScriptedAndReachableUntilToldOtherwise) {
    ScriptedReachabilityBackend* scripted = Reachability::Scripted();
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
    scripted->Set(NetworkReachability::NotReachable);
    // No frame is run between Set and this query, so the front end must not cache the scripted
    // answer.
    EXPECT_FALSE(Reachability::IsReachable()) << "a change is seen at once, not a frame later";
    scripted->Set(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Reachability::IsReachable());
}

TEST_F(ReachabilityTest, OperatingSystemAnswerIsKeptForASecond) {
    OsReachabilityBackend os;
    // Reads the interfaces directly, past the cache, to give the queries something to compare
    // with.
    NetworkReachability fresh = OsReachabilityBackend::ReadInterfaces();
    EXPECT_NE(fresh, NetworkReachability::ReachableViaCarrierDataNetwork) << "a desktop can't tell";
    EXPECT_EQ(os.Query(), fresh);
    AdvanceRealTime(0.5);
    EXPECT_EQ(os.Query(), fresh);
    // Now 1.5 s after the first query, so the kept answer has expired and a new reading is due.
    AdvanceRealTime(1.0);
    EXPECT_EQ(os.Query(), OsReachabilityBackend::ReadInterfaces());
}

}  // namespace
