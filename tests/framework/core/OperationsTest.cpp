/*
 * Runs operations by class through the static Operations::Run and checks how arguments, failures
 * and repeated registration are handled. An operation is a component on the same object as an
 * Operations component, which makes it available to Run. The returned task follows the operation's
 * own coroutine, so it may be complete at once, need frames or carry an exception. Errors of use,
 * such as a wrong argument or an unknown class, end in the log with a completed task, so the
 * caller goes on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/async/Delays.h"
#include "engine/core/GameObject.h"
#include "framework/core/Operations.h"
#include "support/EngineFixture.h"

namespace OpsTests {

using Ambrel::Core::OperationsCore::OperationBase;

// Overrides only the argument-less run.
class PlainOperation : public OperationBase<> {
    ENGINE_OBJECT(PlainOperation, OperationBase<>)
public:
    int runs = 0;
    Engine::Task<void> Run() override {
        ++runs;
        co_return;
    }
};
ENGINE_REGISTER(PlainOperation, t) {}

// Overriding Run(bool) would hide the inherited overload without arguments, so a using-declaration
// brings it back into scope.
class FlagOperation : public OperationBase<bool> {
    ENGINE_OBJECT(FlagOperation, OperationBase<bool>)
public:
    std::vector<bool> received;
    using OperationBase<bool>::Run;
    Engine::Task<void> Run(bool args) override {
        // Recorded before the wait, so the tests can read the argument as soon as Run returns.
        received.push_back(args);
        co_await Engine::NextFrame();
    }
};
ENGINE_REGISTER(FlagOperation, t) {}

class FailingOperation : public OperationBase<> {
    ENGINE_OBJECT(FailingOperation, OperationBase<>)
public:
    Engine::Task<void> Run() override {
        co_await Engine::NextFrame();
        throw std::runtime_error("boom");
    }
};
ENGINE_REGISTER(FailingOperation, t) {}

// Known to the engine as a type but not added to an object, so looking it up fails.
class NeverPlacedOperation : public OperationBase<> {
    ENGINE_OBJECT(NeverPlacedOperation, OperationBase<>)
};
ENGINE_REGISTER(NeverPlacedOperation, t) {}

}  // namespace OpsTests

namespace {

using Ambrel::Core::OperationsCore::Operations;
using namespace OpsTests;

class OperationsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* go = Engine::GameObject::Create("Operations");
        plain = go->AddComponent<PlainOperation>();
        flag = go->AddComponent<FlagOperation>();
        go->AddComponent<FailingOperation>();
        // Added last, when the operations it serves are already on the object.
        go->AddComponent<Operations>();
    }
    PlainOperation* plain = nullptr;
    FlagOperation* flag = nullptr;
};

TEST_F(OperationsTest, RunsByClassAndAwaitsTheRun) {
    auto t = Operations::Run<PlainOperation>();
    // PlainOperation awaits nothing, so its task is complete without a frame.
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(plain->runs, 1);

    auto typed = Operations::Run<FlagOperation>(true);
    EXPECT_FALSE(typed.IsCompleted()) << "the caller waits for the operation's own frame wait";
    RunFrames(2);
    EXPECT_TRUE(typed.IsCompletedSuccessfully());
    EXPECT_EQ(flag->received, std::vector<bool>{true});
}

TEST_F(OperationsTest, ArgumentRulesOfTypedAndUntypedOperations) {
    // The untyped base's Run(args) does not fall back to Run().
    EXPECT_TRUE(Operations::Run<PlainOperation>(42).IsCompleted());
    // The argument 42 is dropped without a run or an error, unlike a wrong argument to a typed
    // operation.
    EXPECT_EQ(plain->runs, 0);
    // No argument on a typed operation runs it with the default value.
    (void)Operations::Run<FlagOperation>();
    EXPECT_EQ(flag->received, std::vector<bool>{false});
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);

    struct Case {
        std::any args;
    };
    // An empty any, an int and a string are all refused: the content must be a bool, with no
    // conversion from 1 or "true". An empty any passed explicitly also differs from passing no
    // argument, which ran with false above.
    for (const Case& c : {Case{std::any()}, Case{std::any(1)}, Case{std::any(std::string("true"))}}) {
        // Clearing the sink makes the count of 1 below belong to the current case.
        LogSink().Clear();
        auto t = Operations::Run<FlagOperation>(c.args);
        EXPECT_TRUE(t.IsCompletedSuccessfully());
        EXPECT_EQ(
            LogSink().Count(Engine::LogLevel::Error,
                            "[Operations]: operation OpsTests.FlagOperation called with incorrect arguments"),
            1);
    }
    // The one entry comes from the call without an argument above.
    EXPECT_EQ(flag->received.size(), 1u) << "nothing ran with a wrong argument";
}

TEST_F(OperationsTest, UnregisteredClassLogsAndTheCallerContinues) {
    auto t = Operations::Run<NeverPlacedOperation>();
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(LogSink().Records().back().text,
              "[Operations]: OpsTests.NeverPlacedOperation operation is not registered");
}

TEST_F(OperationsTest, FailureReachesTheAwaiter) {
    auto t = Operations::Run<FailingOperation>();
    RunFrames(2);
    ASSERT_TRUE(t.IsFaulted());
    // The exception is stored in the task and thrown again when the result is read.
    EXPECT_THROW(t.Result(), std::runtime_error);
}

TEST_F(OperationsTest, OverlappingRunsProceedSideBySide) {
    auto a = Operations::Run<FlagOperation>(true);
    auto b = Operations::Run<FlagOperation>(false);
    // Both runs have started and recorded their argument before either has passed its frame wait.
    EXPECT_EQ(flag->received.size(), 2u);
    RunFrames(2);
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted());
}

TEST_F(OperationsTest, SecondRegistrationKeepsTheLiveFirst) {
    auto* other = Engine::GameObject::Create("Operations 2");
    auto* second = other->AddComponent<PlainOperation>();
    other->AddComponent<Operations>();
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error, "OpsTests.PlainOperation operation is already registered"),
        1);
    (void)Operations::Run<PlainOperation>();
    // The refused second instance is not run, and the first one stays in use.
    EXPECT_EQ(plain->runs, 1);
    EXPECT_EQ(second->runs, 0);
}

TEST_F(OperationsTest, DestroyedOperationIsReplacedByANewScenesOne) {
    // This destroys the whole object, the Operations component included. With the frame below
    // done, the new instance takes the place without an "already registered" error.
    Engine::Object::Destroy(&plain->GetGameObject());
    RunFrames(1);
    auto* fresh = Engine::GameObject::Create("Operations again");
    auto* replacement = fresh->AddComponent<PlainOperation>();
    fresh->AddComponent<Operations>();
    (void)Operations::Run<PlainOperation>();
    EXPECT_EQ(replacement->runs, 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

}  // namespace
