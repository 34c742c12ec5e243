/*
 * Feeds scripted reachability values to an MNetwork component and checks which status changes its
 * subscribers see. The object starts inactive so the default status can be read first; once
 * activated, the component can be resolved through Managers and picks up new values as frames run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ScriptedReachabilityBackend.h"
#include "framework/core/Managers.h"
#include "framework/network/MNetwork.h"
#include "support/EngineFixture.h"

namespace {

using Ambrel::Modules::Network::MNetwork;
using Status = MNetwork::InternetStatus;

class MNetworkTest : public EngineFixture {};

TEST_F(MNetworkTest, NotifiesOncePerChangeWithinAFrame) {
    auto* go = Engine::GameObject::Create("MNetwork");
    go->SetActive(false);
    auto* network = go->AddComponent<MNetwork>();
    EXPECT_EQ(network->Status.Value(), Status::Reachable) << "before initialization";
    auto* scripted = Engine::Reachability::Scripted();
    ASSERT_NE(scripted, nullptr);
    go->SetActive(true);
    ASSERT_EQ(Ambrel::Core::ManagersCore::Managers::Resolve<MNetwork>(), network);

    std::vector<Status> seen;
    // Subscribing delivers the current value at once, which is the first Reachable in the expected
    // list.
    auto d = network->Status.Subscribe([&](const Status& s) { seen.push_back(s); });
    scripted->Set(Engine::NetworkReachability::NotReachable);
    RunFrames(3);
    scripted->Set(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    RunFrames(1);
    // Carrier and local network both count as Reachable, so this switch must not notify again.
    scripted->Set(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    RunFrames(2);
    EXPECT_EQ(seen, (std::vector<Status>{Status::Reachable, Status::NotReachable, Status::Reachable}));

    go->SetActive(false);
    // The status must keep its last value here, although frames still run.
    scripted->Set(Engine::NetworkReachability::NotReachable);
    RunFrames(2);
    EXPECT_EQ(network->Status.Value(), Status::Reachable) << "a disabled manager stops refreshing";
}

}  // namespace
