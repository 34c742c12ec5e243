/*
 * Pins down how the game's shared event streams deliver a firing: inside the OnNext call itself,
 * in subscription order, and with nothing stored for later. The streams are reached through Events
 * directly and not through an object of the test, so they outlive each test body. For that reason
 * each test ties its subscriptions to a local group or Disposable, as the lambdas capture locals
 * by reference.
 */
#include "game/managers/Events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reactive/CompositeDisposable.h"

namespace {

using Tarnwick::Events;

TEST(EventsTest, FiringWithoutSubscribersDoesNothingAndNothingIsKeptForLaterSubscribers) {
    Events::RoundEndConditionsReached.OnNext(true);
    Events::PlayerDamaged.OnNext(4.0f);
    Events::RoundStarted.OnNext();

    int received = 0;
    Engine::CompositeDisposable group;
    Events::RoundEndConditionsReached.Subscribe([&](const bool&) { ++received; }).AddTo(group);
    Events::RoundStarted.Subscribe([&] { ++received; }).AddTo(group);
    EXPECT_EQ(received, 0) << "a stream keeps no value";
}

TEST(EventsTest, EveryFiringReachesEverySubscriberInSubscriptionOrder) {
    std::vector<std::string> log;
    Engine::CompositeDisposable group;
    Events::RoundEndConditionsReached
        .Subscribe([&](const bool& won) { log.push_back(won ? "A won" : "A lost"); })
        .AddTo(group);
    Events::RoundEndConditionsReached
        .Subscribe([&](const bool& won) { log.push_back(won ? "B won" : "B lost"); })
        .AddTo(group);

    Events::RoundEndConditionsReached.OnNext(true);
    Events::RoundEndConditionsReached.OnNext(false);
    EXPECT_EQ(log, (std::vector<std::string>{"A won", "B won", "A lost", "B lost"}));

    group.Clear();
    Events::RoundEndConditionsReached.OnNext(true);
    EXPECT_EQ(log.size(), 4u) << "cleared subscriptions receive nothing";
}

TEST(EventsTest, NestedFiringIsDeliveredCompletelyBeforeTheOuterOneGoesOn) {
    std::vector<std::string> log;
    Engine::CompositeDisposable group;
    Events::RoundFinished
        .Subscribe([&](const bool&) {
            log.push_back("finished 1");
            Events::PlayerDamaged.OnNext(2.5f);
        })
        .AddTo(group);
    Events::RoundFinished.Subscribe([&](const bool&) { log.push_back("finished 2"); }).AddTo(group);
    // Doubling turns 2.5 into 5, so the payload is logged as a whole number and does not depend on
    // float formatting.
    Events::PlayerDamaged
        .Subscribe([&](const float& d) { log.push_back("damaged " + std::to_string(int(d * 2))); })
        .AddTo(group);
    Events::PlayerDamaged.Subscribe([&](const float&) { log.push_back("damaged again"); }).AddTo(group);

    Events::RoundFinished.OnNext(true);
    // Delivery through a queue would put "finished 2" ahead of "damaged 5"; this order holds only
    // if the inner OnNext runs to its end inside the first subscriber.
    EXPECT_EQ(log, (std::vector<std::string>{"finished 1", "damaged 5", "damaged again", "finished 2"}));
}

TEST(EventsTest, SubscriberDisposedDuringAFiringReceivesNoLaterFiring) {
    int first = 0;
    int second = 0;
    Engine::CompositeDisposable group;
    Engine::CompositeDisposable secondGroup;
    Events::HeroSpawned
        .Subscribe([&] {
            ++first;
            secondGroup.Clear();  // the later subscriber leaves during this firing
        })
        .AddTo(group);
    Events::HeroSpawned.Subscribe([&] { ++second; }).AddTo(secondGroup);

    Events::HeroSpawned.OnNext();
    Events::HeroSpawned.OnNext();
    EXPECT_EQ(first, 2);
    // Zero and not one: the disposal already counts for the firing in progress, which had not
    // reached the second subscriber yet.
    EXPECT_EQ(second, 0);
}

TEST(EventsTest, SubscriberThatDisposesItselfKeepsRunningToItsEnd) {
    int calls = 0;
    Engine::Disposable self;
    // The lambda captures self by reference and reads it only when fired, by which time the
    // assignment has been made.
    self = Events::RoundInputConfirmed.Subscribe([&] {
        self.Dispose();
        ++calls;  // still running after its own disposal
    });
    Events::RoundInputConfirmed.OnNext();
    Events::RoundInputConfirmed.OnNext();
    EXPECT_EQ(calls, 1);
}

TEST(EventsTest, HeroMergedDeliversItsPayload) {
    int received = 0;
    Engine::CompositeDisposable group;
    Events::HeroMerged.Subscribe([&](const auto&) { ++received; }).AddTo(group);
    // An empty payload is enough, as the subscriber counts the call without looking at the
    // contents.
    Events::HeroMerged.OnNext({});
    EXPECT_EQ(received, 1);
}

}  // namespace
