/*
 * Checks that registered objects survive the trip to JSON text and back, and that unusable text is
 * refused without side effects. A sample record inherits one registered field and adds others of
 * many kinds; one helper fills it with awkward values and another compares two records field by
 * field. The tests write a record, read the text into a second one and compare, or read broken
 * text and compare the record's JSON before and after. References to scene objects need a live
 * application, so they get a test of their own.
 */
#include "engine/storage/JsonSerializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EnumTraits.h"

namespace StorageTests {

enum class Rarity { Common, Rare, Epic };
// Has no registered names, unlike Rarity, so it is written as its number: Head appears as 1.
enum class Slot : int { Head = 1, Hand = 4 };

}  // namespace StorageTests

// These strings are what the JSON holds for a Rarity. A string outside the list, such as "Mythic",
// is refused, and so is a number that matches no value, such as 77.
ENGINE_ENUM_NAMES(StorageTests::Rarity, {StorageTests::Rarity::Common, "Common"},
                  {StorageTests::Rarity::Rare, "Rare"}, {StorageTests::Rarity::Epic, "Epic"});

namespace StorageTests {

// Gives the record an inherited field, which is written ahead of the derived class's own.
class SavedBase : public Engine::Object {
    ENGINE_OBJECT(SavedBase, Engine::Object)
public:
    int baseCount = 1;
};
ENGINE_REGISTER(SavedBase, t) {
    t.Field("baseCount", &SavedBase::baseCount);
}

// One field of every kind the player data keeps.
class SavedRecord : public SavedBase {
    ENGINE_OBJECT(SavedRecord, SavedBase)
public:
    // The defaults from here on are part of the text that the field order test expects, so
    // changing one means changing that test.
    int level = 0;
    float speed = 1.0f;
    bool unlocked = false;
    std::string title = "none";
    Engine::Vector2 offset{0, 0};
    Engine::Vector3 position{0, 0, 0};
    Engine::Color tint{1, 1, 1, 1};
    Rarity rarity = Rarity::Common;
    Slot slot = Slot::Head;
    std::vector<int> squad;
    std::vector<std::string> tags;
    std::vector<Engine::Vector3> path;
    Engine::Ref<Engine::GameObject> target;
};
// The strings are the JSON keys and the order of the calls is the order of the output. A new field
// belongs here, in Fill and in ExpectSame, or the round trip does not cover it.
ENGINE_REGISTER(SavedRecord, t) {
    t.Field("level", &SavedRecord::level);
    t.Field("speed", &SavedRecord::speed);
    t.Field("unlocked", &SavedRecord::unlocked);
    t.Field("title", &SavedRecord::title);
    t.Field("offset", &SavedRecord::offset);
    t.Field("position", &SavedRecord::position);
    t.Field("tint", &SavedRecord::tint);
    t.Field("rarity", &SavedRecord::rarity);
    t.Field("slot", &SavedRecord::slot);
    t.Field("squad", &SavedRecord::squad);
    t.Field("tags", &SavedRecord::tags);
    t.Field("path", &SavedRecord::path);
    t.Field("target", &SavedRecord::target);
}

// Gives every field except target a value other than its default, so a field lost on the way shows
// up as a difference. The target stays unset because it needs an object in a scene.
void Fill(SavedRecord& r) {
    r.baseCount = 9;
    r.level = -42;
    r.speed = 0.1f;  // not exact in binary: must come back as the same float
    r.unlocked = true;
    // Covers what JSON text must escape or carry through: quotes, a two-byte UTF-8 character and a
    // line break.
    r.title = "Sir \"Quote\" \xC3\xA9\n";
    r.offset = {1.5f, -2.25f};
    r.position = {3.0f, 1e-7f, -1e7f};
    r.tint = {0.2f, 0.4f, 0.6f, 0.8f};
    r.rarity = Rarity::Epic;
    r.slot = Slot::Hand;
    // Zeros and unsorted values show that no element is dropped or reordered; the empty string in
    // the tags does the same for text.
    r.squad = {0, 3, 0, 5, 1};
    r.tags = {"a", "", "c"};
    r.path = {{1, 2, 3}, {4, 5, 6}};
}

void ExpectSame(const SavedRecord& a, const SavedRecord& b) {
    EXPECT_EQ(a.baseCount, b.baseCount);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.unlocked, b.unlocked);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.tint, b.tint);
    EXPECT_EQ(a.rarity, b.rarity);
    EXPECT_EQ(a.slot, b.slot);
    EXPECT_EQ(a.squad, b.squad);
    EXPECT_EQ(a.tags, b.tags);
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.target.Get(), b.target.Get());
}

}  // namespace StorageTests

using Engine::JsonSerializer;
using StorageTests::SavedRecord;

TEST(JsonSerializer, ReadsBackWhatItWrites) {
    SavedRecord original;
    StorageTests::Fill(original);
    std::string json = JsonSerializer::ToJson(original);

    SavedRecord copy;
    std::string error;
    ASSERT_TRUE(JsonSerializer::FromJson(json, copy, error)) << error;
    EXPECT_TRUE(error.empty());
    StorageTests::ExpectSame(original, copy);
    // Writing the copy again must give the identical text, which also catches differences that the
    // field comparison could miss.
    EXPECT_EQ(JsonSerializer::ToJson(copy), json);
    // Indented text reads back the same.
    SavedRecord fromPretty;
    ASSERT_TRUE(JsonSerializer::FromJson(JsonSerializer::ToJson(original, 2), fromPretty, error)) << error;
    StorageTests::ExpectSame(original, fromPretty);
}

TEST(JsonSerializer, WritesTheFieldsAsOneObjectInFieldOrder) {
    SavedRecord r;
    r.squad = {1, 2};
    std::string json = JsonSerializer::ToJson(r);
    // With a start position of 0, rfind can match only at the beginning, so this checks that the
    // text starts with the inherited field followed by the record's own.
    EXPECT_EQ(json.rfind(R"({"baseCount":1,"level":0,"speed":1.0,"unlocked":false,"title":"none",)", 0), 0u)
        << json;
    EXPECT_NE(json.find(R"("rarity":"Common","slot":1,"squad":[1,2],)"), std::string::npos) << json;
    // The closing brace in the pattern shows that target, registered last, is also written last,
    // and that an unset reference becomes null.
    EXPECT_NE(json.find(R"("target":null})"), std::string::npos) << json;
}

TEST(JsonSerializer, OverwritesOnlyTheFieldsPresent) {
    SavedRecord r;
    StorageTests::Fill(r);
    std::string error;
    // An empty array that is present clears the list, while the absent squad below keeps its
    // elements.
    ASSERT_TRUE(JsonSerializer::FromJson(R"({"level": 7, "tags": []})", r, error)) << error;
    EXPECT_EQ(r.level, 7);
    EXPECT_TRUE(r.tags.empty());
    EXPECT_EQ(r.title, "Sir \"Quote\" \xC3\xA9\n");
    EXPECT_EQ(r.squad, (std::vector<int>{0, 3, 0, 5, 1}));
    ASSERT_TRUE(JsonSerializer::FromJson("{}", r, error)) << error;
    EXPECT_EQ(r.level, 7);
}

// A bad text names the class and the field, and leaves every field as it was, also those that
// come before the bad member and would have read.
TEST(JsonSerializer, BadTextFailsWithOneMessageAndChangesNothing) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Many cases put a valid level of 3 before the bad member; since Fill sets -42, applying it
    // early would show. The limits are real ones: 3000000000 is above the largest 32-bit int,
    // 2147483647, and 1e400 is beyond a double. Even a "type" key naming the right class counts as
    // an unknown field.
    const std::vector<Case> cases = {
        {"", "StorageTests.SavedRecord: not valid JSON"},
        {R"({"level": 3,)", "StorageTests.SavedRecord: not valid JSON"},
        {R"([1, 2])", "StorageTests.SavedRecord: expected a JSON object of fields, got an array"},
        {R"("text")", "StorageTests.SavedRecord: expected a JSON object of fields, got a string"},
        {R"({"level": 3, "levle": 4})", "StorageTests.SavedRecord: field 'levle': unknown field"},
        {R"({"level": 3, "type": "StorageTests.SavedRecord"})", "field 'type': unknown field"},
        {R"({"level": 3, "speed": "fast"})",
         "StorageTests.SavedRecord: field 'speed': wrong value type: expected a number, got a string "
         "\"fast\""},
        {R"({"level": 2.5})", "field 'level': wrong value type: expected an integer"},
        {R"({"level": 3000000000})", "field 'level': value out of range: 3000000000"},
        {R"({"level": 3, "squad": [1, "two", 3]})",
         "field 'squad': wrong value type: expected an integer, got a string"},
        {R"({"level": 3, "rarity": "Mythic"})", "field 'rarity': unknown value \"Mythic\""},
        {R"({"level": 3, "position": [1, 2]})",
         "field 'position': wrong value type: expected an array of 3 numbers"},
        {R"({"unlocked": 1})", "field 'unlocked': wrong value type: expected true or false"},
        {R"({"level": 3, "target": {"object": "Nowhere"}})", "field 'target': missing reference"},
        {R"({"level": 3, "speed": 1e400})", "not valid JSON (number 1e400 is out of range)"},
        {R"({"level": 3, "level": 4})", "not valid JSON (key '/level' is given twice)"},
        {R"({"squad": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
         "not valid JSON (nested deeper than 64 levels"},
        {R"({"rarity": 77})", "field 'rarity': value 77 is none of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SavedRecord r;
        StorageTests::Fill(r);
        // The record's own JSON serves as the snapshot, so one string comparison covers all
        // registered fields.
        const std::string before = JsonSerializer::ToJson(r);
        std::string error;
        EXPECT_FALSE(JsonSerializer::FromJson(c.json, r, error));
        // Searches for the expected text inside the error, so a case may leave out the class name
        // or the end of the message.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(JsonSerializer::ToJson(r), before);
    }
}

// References to scene objects are written by path and found again in the loaded scenes.
TEST(JsonSerializer, SceneObjectReferencesReadBack) {
    // The reference is looked up by path in the loaded scenes, so the application has to exist
    // before the objects are created and until the text is read back.
    Engine::Application app;
    Engine::GameObject* root = Engine::GameObject::Create("Squad");
    Engine::GameObject* slot = Engine::GameObject::Create("Slot 2", &root->GetTransform());
    SavedRecord r;
    r.target = Engine::Ref<Engine::GameObject>(slot);
    std::string json = JsonSerializer::ToJson(r);
    EXPECT_NE(json.find(R"("target":{"object":"Squad/Slot 2"})"), std::string::npos) << json;

    SavedRecord copy;
    std::string error;
    ASSERT_TRUE(JsonSerializer::FromJson(json, copy, error)) << error;
    // Compares pointers: the path must lead to the very same object, not to an equal one.
    EXPECT_EQ(copy.target.Get(), slot);
    app.Step(1 / 60.f);
}
