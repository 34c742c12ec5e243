/*
 * Checks small value helpers: the text form of Int2, layer mask bits, ground-plane vector
 * conversion, iteration, random picks and a one-shot click stream. The plain cases call static
 * functions directly. Random picks and clicks run on the engine fixture, because they need its log
 * sink or game objects.
 */
#include <gtest/gtest.h>

#include <list>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "framework/core/IEnumerableExtension.h"
#include "framework/core/IObservableExtension.h"
#include "framework/core/Int2.h"
#include "framework/core/LayerMaskExtensions.h"
#include "framework/core/VectorExtension.h"
#include "support/EngineFixture.h"

using Ambrel::Core::Extensions::IEnumerableExtension;
using Ambrel::Core::Extensions::LayerMaskExtensions;
using Ambrel::Core::Extensions::VectorExtension;
using Ambrel::Utilities::Int2;

TEST(Int2, ConstantsAndTextForm) {
    EXPECT_EQ(Int2::down(), Int2(0, -1));
    EXPECT_EQ(Int2::left(), Int2(-1, 0));
    EXPECT_EQ(Int2(3, -4).ToString(), "(<color=red><b>3</b></color>:<color=#00db03><b>-4</b></color>)");
}

TEST(LayerMaskExtensions, TestsTheLayerBitModulo32) {
    EXPECT_TRUE(LayerMaskExtensions::Contains(0b10, 1));
    // Layer 33 wraps to 33 mod 32 = 1, the bit set in the mask.
    EXPECT_TRUE(LayerMaskExtensions::Contains(0b10, 33));
    EXPECT_FALSE(LayerMaskExtensions::Contains(0b10, 2));
    // Layer 31 is the sign bit of the mask, so the test must hold for a negative int as well.
    EXPECT_TRUE(LayerMaskExtensions::Contains(int32_t(0x80000000u), 31));
}

TEST(VectorExtension, GroundPlane) {
    // The second component of the flat vector becomes z, and y is set to 0; XZ below drops y
    // again.
    EXPECT_EQ(VectorExtension::ToXZ({1, 2}), Engine::Vector3(1, 0, 2));
    EXPECT_EQ(VectorExtension::XZ({1, 2, 3}), Engine::Vector2(1, 3));
}

TEST(IEnumerableExtension, ForEachOnAVectorVisitsAppendedElements) {
    std::vector<int> v{1, 2};
    std::vector<int> seen;
    // Visiting 1 appends 3 and visiting 2 appends 4, while 3 and 4 append nothing, so the loop
    // ends. The push_back may reallocate the vector, so ForEach must not rely on iterators taken
    // before the callback.
    IEnumerableExtension::ForEach(v, [&](int x) {
        seen.push_back(x);
        if (x < 3) v.push_back(x + 2);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}

class RandomElement : public EngineFixture {};

TEST_F(RandomElement, PicksEveryElementAndFailsOnEmpty) {
    std::list<int> source{10, 20, 30};
    std::set<int> picked;
    // With even odds, the chance that 200 draws miss one of three elements is below 1e-34.
    for (int i = 0; i < 200; ++i)
        picked.insert(IEnumerableExtension::GetRandomElement(source));
    EXPECT_EQ(picked, (std::set<int>{10, 20, 30}));
    std::vector<int> empty;
    EXPECT_THROW(IEnumerableExtension::GetRandomElement(empty), std::out_of_range);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error, "Couldn't get random element. Source IEnumerable is empty."),
        1);
}

class FirstClick : public EngineFixture {};

TEST_F(FirstClick, DeliversOneClickThenCompletes) {
    auto* go = Engine::GameObject::Create("Button");
    auto* button = go->AddComponent<Engine::Button>();
    int clicks = 0;
    bool completed = false;
    auto d = Ambrel::Core::Extensions::IObservableExtension::OnFirstClickAsObservable(*button).Subscribe(
        [&](const Engine::Unit&) { ++clicks; }, [&] { completed = true; });
    button->Click();
    // The second click comes after completion and must not raise the count.
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(completed);
}
