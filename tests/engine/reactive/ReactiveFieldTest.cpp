/*
 * Reads reactive properties from JSON, writes one back and copies one, checking that the property
 * behaves like its plain value and that a successful read notifies subscribers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonWriter.h"
#include "engine/core/Color.h"
#include "engine/reactive/ReactiveProperty.h"

using namespace Engine;

namespace {

// Reactive values as authored fields read and write as their value, and a load notifies.
TEST(ReactiveFieldTest, ReadsWritesAndNotifiesOnLoad) {
    ReactiveProperty<int> count(1);
    std::vector<int> seen;
    Disposable d = count.Subscribe([&](const int& v) { seen.push_back(v); });
    Json json = 7;
    LoadContext context("memory");
    ASSERT_TRUE(FieldTraits<ReactiveProperty<int>>::Read(count, JsonView(&json), context));
    EXPECT_EQ(seen, (std::vector<int>{1, 7}));

    // A value of the wrong type makes the read fail and leaves the 7 in place. The same context is
    // used again below, so an earlier failure must not make a later read fail.
    Json wrong = "seven";
    EXPECT_FALSE(FieldTraits<ReactiveProperty<int>>::Read(count, JsonView(&wrong), context));
    EXPECT_EQ(count.Value(), 7);

    ReactiveProperty<Color> tint;
    Json colour = "#FF000080";
    ASSERT_TRUE(FieldTraits<ReactiveProperty<Color>>::Read(tint, JsonView(&colour), context))
        << context.Error();
    Json out;
    // The round trip compares colours, not text, so the written form may differ from the input
    // string.
    FieldTraits<ReactiveProperty<Color>>::Write(tint, JsonWriter(&out));
    ReactiveProperty<Color> back;
    LoadContext again("memory");
    ASSERT_TRUE(FieldTraits<ReactiveProperty<Color>>::Read(back, JsonView(&out), again));
    EXPECT_EQ(back.Value(), tint.Value());

    ReactiveProperty<int> copy;
    FieldCopy(copy, count);
    EXPECT_EQ(copy.Value(), 7);
}

}  // namespace
