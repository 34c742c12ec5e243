/*
 * Pins down delivery for subjects and reactive properties: who is called, in what order, and what
 * happens when a callback assigns, disposes, subscribes or destroys the source in the middle of a
 * firing. DeliveryTest runs the same bodies over both kinds through a small Source interface, with
 * a bool parameter picking the kind. Callbacks append to a trace or raise a counter, so an extra
 * call shows up as well as a missing one. The closing tests cover groups of disposables.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../async/AsyncFixture.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"

using namespace Engine;

namespace {

TEST(ReactivePropertyTest, NewSubscriberGetsTheCurrentValueFirstThenOnlyChanges) {
    ReactiveProperty<int> p(5);
    std::vector<int> got;
    Disposable d = p.Subscribe([&](const int& v) { got.push_back(v); });
    EXPECT_EQ(got, std::vector<int>{5});
    p.SetValue(5);
    p.SetValue(6);
    p.SetValue(6);
    p.SetValue(7);
    EXPECT_EQ(got, (std::vector<int>{5, 6, 7}));
    // Forcing skips the comparison that swallowed the repeated 5 and 6 above, so an equal value is
    // delivered again.
    p.SetValueAndForceNotify(7);
    EXPECT_EQ(got, (std::vector<int>{5, 6, 7, 7}));
    d.Dispose();
    p.SetValue(8);
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(p.Value(), 8);
}

// NaN is unequal to itself under ==, so a plain comparison would report a change on each
// assignment and the count would be 3 instead of 2.
TEST(ReactivePropertyTest, NaNCountsAsUnchangedWhenAssignedAgain) {
    ReactiveProperty<float> p(1.0f);
    int count = 0;
    Disposable d = p.Subscribe([&](const float&) { ++count; });
    p.SetValue(std::numeric_limits<float>::quiet_NaN());
    p.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(count, 2);  // current value, then the change to NaN
    p.SetValue(2.0f);
    EXPECT_EQ(count, 3);
}

TEST(ReactivePropertyTest, ReadOnlyViewFollowsAndOutlivesTheProperty) {
    auto p = std::make_unique<ReactiveProperty<std::string>>("a");
    ReadOnlyReactiveProperty<std::string> view = p->AsReadOnly();
    std::vector<std::string> got;
    Disposable d = view.Subscribe([&](const std::string& v) { got.push_back(v); });
    p->SetValue("b");
    EXPECT_EQ(view.Value(), "b");
    // The view must keep the last value alive by itself, and the property's end must not reach the
    // subscriber as another value.
    p.reset();
    EXPECT_EQ(view.Value(), "b");
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
    d.Dispose();  // the property is gone: harmless
}

TEST(ReactivePropertyTest, AssigningInsideANotificationCompletesTheNestedOneFirst) {
    ReactiveProperty<int> p(0);
    std::vector<std::string> trace;
    Disposable a = p.Subscribe([&](const int& v) {
        trace.push_back("a" + std::to_string(v));
        if (v == 1) p.SetValue(2);
    });
    Disposable b = p.Subscribe([&](const int& v) { trace.push_back("b" + std::to_string(v)); });
    // Drops the "a0" and "b0" that subscribing produced.
    trace.clear();
    // b receives 2 before 1, so the last value a subscriber was handed can be older than the one
    // the property holds. Code that needs the latest state has to read Value().
    p.SetValue(1);
    // The nested firing reaches everyone first; the outer one goes on with the value it began with.
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
    EXPECT_EQ(p.Value(), 2);
}

TEST(SubjectTest, FiresWithoutStoringAndCompletes) {
    Subject<int> s;
    s.OnNext(1);  // nobody listens: lost
    std::vector<int> got;
    int completed = 0;
    Disposable d = s.Subscribe([&](const int& v) { got.push_back(v); }, [&] { ++completed; });
    s.OnNext(2);
    s.OnCompleted();
    s.OnNext(3);
    s.OnCompleted();
    EXPECT_EQ(got, std::vector<int>{2});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.HasObservers());
    int late = 0;
    // Completion is remembered although values are not: a subscriber that comes after the end is
    // told of it at once.
    Disposable d2 = s.Subscribe([](const int&) {}, [&] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST(SubjectTest, UnitStreamsAndValueLessSubscribers) {
    Subject<Unit> clicked;
    int n = 0;
    Disposable d = clicked.Subscribe([&] { ++n; });
    clicked.OnNext();
    clicked.OnNext();
    EXPECT_EQ(n, 2);
}

TEST(SubjectTest, DestroyedByItsOwnSubscriberWhileFiring) {
    auto s = std::make_unique<Subject<int>>();
    std::vector<std::string> trace;
    Disposable a = s->Subscribe([&](const int&) {
        trace.push_back("a");
        // The callback destroys the subject whose OnNext is still on the stack, so the firing must
        // not touch the subject's members after this call returns.
        s.reset();
    });
    Disposable b = s->Subscribe([&](const int&) { trace.push_back("b"); });
    s->OnNext(1);
    // The subject dropped its subscribers: b is not reached.
    EXPECT_EQ(trace, std::vector<std::string>{"a"});
    a.Dispose();
    b.Dispose();
}

// Destroyed inside a nested firing: the inner firing stops there, and so does the outer one,
// which still walks the list the subject gave up.
TEST(SubjectTest, DestroyedInsideANestedFiringEndsBothFirings) {
    auto s = std::make_unique<Subject<int>>();
    std::vector<int> seen;
    Disposable a = s->Subscribe([&](const int& v) {
        seen.push_back(v);
        if (v == 1) s->OnNext(2);
    });
    Disposable b = s->Subscribe([&](const int& v) {
        seen.push_back(10 + v);
        if (v == 2) s.reset();
    });
    Disposable c = s->Subscribe([&](const int& v) { seen.push_back(20 + v); });
    // a records 1 and fires 2; a records 2, then b records 12 and destroys the subject. The inner
    // firing stops before c would add 22, and the outer one before b adds 11 and c adds 21.
    s->OnNext(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 12}));
    a.Dispose();
    b.Dispose();
    c.Dispose();
}

TEST(SubjectTest, ASubscriberThatThrowsIsLoggedAndTheOthersStillGetTheValue) {
    auto sink = std::make_shared<MemoryLogSink>();
    Log::AddSink(sink);
    Subject<int> s;
    int got = 0;
    Disposable a = s.Subscribe([](const int&) { throw std::runtime_error("boom"); });
    Disposable b = s.Subscribe([&](const int& v) { got = v; });
    s.OnNext(4);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(sink->Count(LogLevel::Error, "boom"), 1);
    // The sink was registered through a static call and would otherwise go on collecting what
    // later tests log.
    Log::RemoveSink(sink);
}

// The rules of delivery during a firing hold alike for event streams and reactive values. Values
// fired are 1, 2, ...; 0 is a reactive value's initial value and is left out of the records.
struct Source {
    // The fixture deletes the concrete source through a pointer to this base.
    virtual ~Source() = default;
    virtual void Fire(int v) = 0;
    virtual Observable<int> Stream() = 0;
};
struct SubjectSource : Source {
    Subject<int> s;
    void Fire(int v) override { s.OnNext(v); }
    Observable<int> Stream() override { return s.AsObservable(); }
};
struct PropertySource : Source {
    ReactiveProperty<int> p{0};
    void Fire(int v) override { p.SetValue(v); }
    Observable<int> Stream() override { return p.AsObservable(); }
};

// Runs each body twice, with false for a subject and true for a reactive property. Expected traces
// must therefore fit both, although only the property delivers a value on subscribing.
class DeliveryTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam())
            source = std::make_unique<PropertySource>();
        else
            source = std::make_unique<SubjectSource>();
    }
    Disposable Record(const std::string& name) {
        // Leaving out 0 hides the property's initial value, so both kinds give the same trace. The
        // callback writes to the fixture's trace through this.
        return source->Stream().Subscribe([this, name](const int& v) {
            if (v != 0) trace.push_back(name + std::to_string(v));
        });
    }
    std::unique_ptr<Source> source;
    std::vector<std::string> trace;
};

TEST_P(DeliveryTest, InSubscriptionOrder) {
    Disposable a = Record("a"), b = Record("b"), c = Record("c");
    source->Fire(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "b1", "c1"}));
}

TEST_P(DeliveryTest, ASubscriberDisposingItselfGetsNothingMore) {
    Disposable self;
    self = source->Stream().Subscribe([&](const int& v) {
        // With a property, 0 arrives inside Subscribe, before self has been assigned, so there is
        // no handle to dispose yet.
        if (v == 0) return;
        trace.push_back("self" + std::to_string(v));
        self.Dispose();
    });
    Disposable b = Record("b");
    source->Fire(1);
    source->Fire(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"self1", "b1", "b2"}));
}

TEST_P(DeliveryTest, ALaterSubscriberDisposedDuringAFiringMissesIt) {
    Disposable b;
    Disposable a = source->Stream().Subscribe([&](const int& v) {
        if (v == 0) return;
        trace.push_back("a" + std::to_string(v));
        b.Dispose();
    });
    // Subscribed after a, so that a's callback runs first and disposes b while the value is still
    // on its way to it.
    b = Record("b");
    Disposable c = Record("c");
    source->Fire(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "c1"}));
}

TEST_P(DeliveryTest, ASubscriberAddedDuringAFiringGetsOnlyLaterOnes) {
    Disposable added;
    Disposable a = source->Stream().Subscribe([&](const int& v) {
        // Reacting to 1 alone keeps the second firing from subscribing once more.
        if (v != 1) return;
        added = Record("new");
    });
    source->Fire(1);
    // A property already holds 1 when it notifies, so the new subscriber gets "new1" as its
    // current value; a subject gives it nothing.
    EXPECT_TRUE(trace.empty() || trace == std::vector<std::string>{"new1"});  // a value's current value
    trace.clear();
    source->Fire(2);
    EXPECT_EQ(trace, std::vector<std::string>{"new2"});
}

TEST_P(DeliveryTest, ANestedFiringIsDeliveredCompletelyFirst) {
    Disposable a = source->Stream().Subscribe([&](const int& v) {
        if (v == 0) return;
        trace.push_back("a" + std::to_string(v));
        if (v == 1) source->Fire(2);
    });
    Disposable b = Record("b");
    source->Fire(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST_P(DeliveryTest, AGroupClearedInsideANotificationStaysUsable) {
    CompositeDisposable group;
    source->Stream()
        .Subscribe([&](const int& v) {
            if (v == 0) return;
            trace.push_back("a" + std::to_string(v));
            // This disposes the running subscription along with b, which therefore misses the 1.
            // Clear, unlike Dispose, leaves the group open for new members.
            group.Clear();
        })
        .AddTo(group);
    Record("b").AddTo(group);
    EXPECT_EQ(group.Count(), 2u);
    source->Fire(1);
    EXPECT_EQ(trace, std::vector<std::string>{"a1"});
    EXPECT_EQ(group.Count(), 0u);
    EXPECT_FALSE(group.IsDisposed());
    Record("c").AddTo(group);
    trace.clear();  // a reactive value has just given c its current value
    source->Fire(2);
    EXPECT_EQ(trace, std::vector<std::string>{"c2"});
}

TEST_P(DeliveryTest, DisposedGroupDisposesWhatIsAddedLater) {
    CompositeDisposable group;
    Record("a").AddTo(group);
    group.Dispose();
    // Adding to a disposed group disposes the member right away instead of storing it, so the
    // count stays 0.
    Record("b").AddTo(group);
    EXPECT_EQ(group.Count(), 0u);
    source->Fire(1);
    EXPECT_TRUE(trace.empty());
}

TEST_P(DeliveryTest, DisposablesOutliveTheirSource) {
    Disposable a = Record("a");
    CompositeDisposable group;
    Record("b").AddTo(group);
    source.reset();
    // Handles must cope with a source that no longer exists, both when disposed directly and
    // through a group.
    a.Dispose();
    group.Clear();
}

INSTANTIATE_TEST_SUITE_P(Sources, DeliveryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ReactiveProperty" : "Subject"; });

TEST(CompositeDisposableTest, MembersAddedWhileClearingAreKeptAndDisposedOnce) {
    CompositeDisposable group;
    int disposedA = 0, disposedB = 0;
    // Disposing the first member adds a second to the group that is being cleared. Clear must not
    // dispose the newcomer, so the count is 1 afterwards; Dispose then takes it, and a repeated
    // Dispose runs neither action again.
    Disposable::Create([&] {
        ++disposedA;
        Disposable::Create([&] { ++disposedB; }).AddTo(group);
    }).AddTo(group);
    group.Clear();
    EXPECT_EQ(disposedA, 1);
    EXPECT_EQ(disposedB, 0);
    EXPECT_EQ(group.Count(), 1u);
    group.Dispose();
    EXPECT_EQ(disposedB, 1);
    group.Dispose();
    EXPECT_EQ(disposedA, 1);
    EXPECT_EQ(disposedB, 1);
}

TEST(CompositeDisposableTest, DestroyingTheGroupDisposesItsMembers) {
    Subject<int> s;
    int got = 0;
    {
        // The group is the sole owner of the subscription, so leaving the scope ends it and the 2
        // is not counted.
        CompositeDisposable group;
        s.Subscribe([&](const int&) { ++got; }).AddTo(group);
        s.OnNext(1);
    }
    s.OnNext(2);
    EXPECT_EQ(got, 1);
    EXPECT_FALSE(s.HasObservers());
}

}  // namespace
