/*
 * Checks how a data manager binds reactive properties to keys in the preference store and reads
 * values back. Binding loads the stored value or takes the default, writes it to the store, and
 * from then on writes the property's changes. The store in memory and the file on disk are
 * separate stages: Store() shows the first, and OpenSecondStore() reads the second. The cases
 * cover unsaved writes, damaged or missing data, serialized objects, and date-times read under
 * another time zone.
 */
#include "framework/data/DataManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "support/DataFolderFixture.h"

namespace DataTests {

// A serializable value kept under one key.
class Progress : public Engine::Object {
    ENGINE_OBJECT(Progress, Engine::Object)
public:
    int32_t Stars = 0;
    std::string Title;
};
ENGINE_REGISTER(Progress, t) {
    // The stored JSON uses these names in this order, so changing them changes what the tests
    // expect and what old data can be read.
    t.Field("Stars", &Progress::Stars).Field("Title", &Progress::Title);
}

// Binds nothing by itself: each test binds what it needs on the registered manager.
class TestData : public Ambrel::Modules::Data::DataManager<TestData> {
    ENGINE_OBJECT(TestData, Ambrel::Modules::Data::DataManager<TestData>)
public:
    // Plain members without a key; a property starts to follow the store when a test binds it.
    Engine::ReactiveProperty<int32_t> Count;
    Engine::ReactiveProperty<int32_t> Other;
    Engine::ReactiveProperty<bool> Flag;
    Engine::ReactiveProperty<float> Ratio;
    Engine::ReactiveProperty<std::string> Name;
    Engine::ReactiveProperty<Engine::DateTime> When;
};
ENGINE_REGISTER(TestData, t) {}

}  // namespace DataTests

namespace {

using DataTests::Progress;
using DataTests::TestData;
using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::Prefs;

class DataManagerTest : public DataFolderFixture {
protected:
    void SetUp() override {
        DataFolderFixture::SetUp();
        data = Engine::GameObject::Create("Data")->AddComponent<TestData>();
        // The manager must be registered within AddComponent, as no frame runs before the test
        // body. The assertion stops the test here if initialization ever takes longer.
        ASSERT_EQ(Ambrel::Core::ManagersCore::Managers::Resolve<TestData>(), data);
    }
    Prefs& Store() { return Prefs::Main(); }

    TestData* data = nullptr;
};

// The parameter says whether the binding saves to disk on each change.
class BindingFlush : public DataManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BindingFlush, AbsentKeyTakesTheDefaultAndWritesItAtOnce) {
    bool flush = GetParam();
    data->BindIntRP(data->Count, "Count", 7, flush);
    EXPECT_EQ(data->Count.Value(), 7);
    EXPECT_EQ(Store().GetInt("Count"), 7) << "written to the store at binding time";
    // The store in memory has the key in both cases, so the second store is what tells them apart.
    EXPECT_EQ(OpenSecondStore()->HasKey("Count"), flush) << "on disk only when bound with a save";

    data->Count.SetValue(8);
    EXPECT_EQ(Store().GetInt("Count"), 8);
    // The fallback -1 stands for a key missing on disk: without saving, neither the default 7 nor
    // the change to 8 gets there.
    EXPECT_EQ(OpenSecondStore()->GetInt("Count", -1), flush ? 8 : -1);
}

INSTANTIATE_TEST_SUITE_P(SaveOnChange, BindingFlush, ::testing::Bool());

TEST_F(DataManagerTest, UnsavedWritesReachTheDiskWithTheNextSaveOfAnyBinding) {
    data->BindIntRP(data->Count, "Money", 0, false);
    data->BindIntRP(data->Other, "Level", 0, true);
    data->Count.SetValue(120);
    // Binding Level saved the whole store, and Money was already in it with its default. The disk
    // therefore holds 0 and not the -1 for a missing key, while 120 is in memory only.
    EXPECT_EQ(OpenSecondStore()->GetInt("Money", -1), 0) << "the change stays in memory";

    // Saving Level takes the pending Money value along, since a save writes the whole store.
    data->Other.SetValue(1);
    auto disk = OpenSecondStore();
    EXPECT_EQ(disk->GetInt("Money", -1), 120);
    EXPECT_EQ(disk->GetInt("Level", -1), 1);
}

TEST_F(DataManagerTest, StoredValueIsLoadedAndAssigningTheSameValueWritesNothing) {
    Store().SetInt("Count", 41);
    data->BindIntRP(data->Count, "Count", 0, false);
    EXPECT_EQ(data->Count.Value(), 41);

    Store().SetInt("Count", 99);  // another writer
    // The property still holds 41, so this is no change and the binding writes nothing; the 99
    // from the other writer survives.
    data->Count.SetValue(41);
    EXPECT_EQ(Store().GetInt("Count"), 99);
}

TEST_F(DataManagerTest, BoolStoredAsFiveReadsTrueAndIsWrittenBackAsOne) {
    Store().SetInt("Flag", 5);
    EXPECT_TRUE(data->GetBoolFromPrefs("Flag", false));
    // Binding reads the 5 as true and writes the property's own form back, which normalizes the
    // stored number to 1.
    data->BindBoolRP(data->Flag, "Flag", false, false);
    EXPECT_TRUE(data->Flag.Value());
    EXPECT_EQ(Store().GetInt("Flag"), 1);
    data->Flag.SetValue(false);
    EXPECT_EQ(Store().GetInt("Flag"), 0);
}

TEST_F(DataManagerTest, FloatAndStringBindingsRoundTripThroughTheFile) {
    data->BindFloatRP(data->Ratio, "Ratio", 0.25f, false);
    data->BindStringRP(data->Name, "Name", "nobody", false);
    data->Ratio.SetValue(0.75f);
    data->Name.SetValue("Ann \"quoted\" ünïcode");
    // Both bindings were made without saving, so this call is what brings the values to disk.
    data->SaveData();

    Restart();
    // A new component takes over after the restart; data belongs to the previous run.
    auto* again = Engine::GameObject::Create("Data")->AddComponent<TestData>();
    // The defaults differ from the saved values, so a value that was lost would show up as 0.25 or
    // "nobody".
    again->BindFloatRP(again->Ratio, "Ratio", 0.25f, false);
    again->BindStringRP(again->Name, "Name", "nobody", false);
    EXPECT_EQ(again->Ratio.Value(), 0.75f);
    EXPECT_EQ(again->Name.Value(), "Ann \"quoted\" ünïcode");
}

TEST_F(DataManagerTest, ReadersGiveTheDefaultForAbsentKeysAndForAnotherKind) {
    Store().SetString("Text", "12");
    EXPECT_EQ(data->GetIntFromPrefs("Absent", -3), -3);
    // The text "12" is not parsed as a number: a value of another kind counts as absent.
    EXPECT_EQ(data->GetIntFromPrefs("Text", -3), -3);
    EXPECT_EQ(data->GetFloatFromPrefs("Text", 1.5f), 1.5f);
    EXPECT_TRUE(data->GetBoolFromPrefs("Text", true));
    EXPECT_EQ(data->GetStringFromPrefs("Absent", "none"), "none");
    EXPECT_EQ(data->GetStringFromPrefs("Text", "none"), "12");
}

TEST_F(DataManagerTest, BindingsStopWhenTheManagerIsDisabled) {
    data->BindIntRP(data->Count, "Count", 0, false);
    data->GetGameObject().SetActive(false);
    data->Count.SetValue(5);
    // The 0 is the default written while binding. The later 5 does not arrive, because disabling
    // the manager ended the subscription.
    EXPECT_EQ(Store().GetInt("Count", -1), 0);
}

TEST_F(DataManagerTest, SerializableRoundTripsAsTheObjectsJson) {
    Progress saved;
    saved.Stars = 3;
    saved.Title = "Bronze";
    data->SetSerializableToPrefs("Progress", saved);
    // The exact text is compared, so field order and spacing are part of the stored format.
    EXPECT_EQ(Store().GetString("Progress"), R"({"Stars":3,"Title":"Bronze"})");

    // With null as the default, a failed read cannot pass for a loaded object.
    auto read = data->GetSerializedFromPrefs<Progress>("Progress", nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Stars, 3);
    EXPECT_EQ(read->Title, "Bronze");
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

struct BadSerialized {
    const char* name;
    std::optional<std::string> stored;  // none: the key is absent
    // Tells whether the fallback is also reported in the log; an absent key is normal and stays
    // quiet.
    bool error;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name.
void PrintTo(const BadSerialized& p, std::ostream* os) {
    *os << p.name;
}

class SerializedFallback : public DataManagerTest, public ::testing::WithParamInterface<BadSerialized> {};

TEST_P(SerializedFallback, GivesTheDefault) {
    if (GetParam().stored) Store().SetString("Progress", *GetParam().stored);
    auto fallback = std::make_unique<Progress>();
    fallback->Stars = -1;
    // Taken before the move, so that the returned object can be compared by address.
    Progress* fallbackPtr = fallback.get();
    auto read = data->GetSerializedFromPrefs<Progress>("Progress", std::move(fallback));
    // The caller gets back the very object it passed in, not a partly filled or copied one.
    EXPECT_EQ(read.get(), fallbackPtr);
    if (GetParam().error) {
        ASSERT_EQ(LogSink().Count(Engine::LogLevel::Error), 1);
        EXPECT_EQ(LogSink().Records().back().text,
                  "[DataManager]: couldn't get correct data for serializable from key \"Progress\"");
    } else {
        EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
    }
}

// Besides broken syntax, an unknown field name and a string in place of a number also reject the
// whole object.
INSTANTIATE_TEST_SUITE_P(Values, SerializedFallback,
                         ::testing::Values(BadSerialized{"Absent", std::nullopt, false},
                                           BadSerialized{"Empty", std::string(), true},
                                           BadSerialized{"NotJson", std::string("{Stars: 3"), true},
                                           BadSerialized{"WrongField", std::string(R"({"Hearts": 3})"), true},
                                           BadSerialized{"WrongKind", std::string(R"({"Stars": "x"})"),
                                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets TZ for the test and restores it afterwards.
class ZoneGuard {
public:
    // An empty optional records that TZ was not set at all, which differs from being set to some
    // text.
    ZoneGuard() {
        if (const char* tz = getenv("TZ")) _saved = tz;
    }
    // TZ belongs to the whole process, so leaving it changed would affect later tests. tzset makes
    // the C library take up the restored value.
    ~ZoneGuard() {
        if (_saved)
            setenv("TZ", _saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void Set(const char* zone) {
        // The C library reads TZ again through tzset, so the two calls belong together.
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> _saved;
};

TEST_F(DataManagerTest, LocalDateTimeNamesTheSameInstantAfterTheZoneChanged) {
    ZoneGuard zone;
    // POSIX zone texts count west of UTC as positive, so "AAA-3" is three hours ahead of UTC.
    zone.Set("AAA-3");
    DateTime written = DateTime::FromCivil(2024, 5, 1, 12, 0, 0, DateTimeKind::Local, 1234567);
    data->SetDateTimeToPrefs("When", written);
    std::string text = Store().GetString("When");
    ASSERT_FALSE(text.empty());
    // The stored number is a signed 64-bit value, so a set top bit shows up as a minus sign.
    EXPECT_EQ(text[0], '-') << "local times have the top bit set";

    zone.Set("BBB+7");  // seven hours behind UTC
    DateTime read = data->GetDateTimeFromPrefs("When", DateTime());
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);
    // Noon at three hours ahead is 09:00 UTC, and seven hours behind UTC that is 02:00. The last
    // argument, 1234567, is a fraction below one second and must survive as well.
    EXPECT_EQ(read, DateTime::FromCivil(2024, 5, 1, 2, 0, 0, DateTimeKind::Local, 1234567))
        << read.ToString();
    EXPECT_EQ(read.ToUniversalTime(), DateTime::FromCivil(2024, 5, 1, 9, 0, 0, DateTimeKind::Utc, 1234567));
}

TEST_F(DataManagerTest, LocalDateTimeAcrossADaylightSavingZone) {
    ZoneGuard zone;
    // One hour ahead of UTC in winter and two in summer, from the last Sunday of March to the last
    // Sunday of October.
    zone.Set("CET-1CEST,M3.5.0,M10.5.0/3");
    DateTime summer = DateTime::FromCivil(2024, 7, 1, 12, 0, 0, DateTimeKind::Local);
    DateTime winter = DateTime::FromCivil(2024, 1, 1, 12, 0, 0, DateTimeKind::Local);
    data->SetDateTimeToPrefs("Summer", summer);
    data->SetDateTimeToPrefs("Winter", winter);
    zone.Set("UTC0");
    // The offset is taken for the stored date and not for today: noon in July is 10:00 UTC, noon
    // in January 11:00.
    EXPECT_EQ(data->GetDateTimeFromPrefs("Summer", DateTime()),
              DateTime::FromCivil(2024, 7, 1, 10, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(data->GetDateTimeFromPrefs("Winter", DateTime()),
              DateTime::FromCivil(2024, 1, 1, 11, 0, 0, DateTimeKind::Local));
}

TEST_F(DataManagerTest, UtcAndUnspecifiedDateTimesKeepTheirTicksAndKind) {
    ZoneGuard zone;
    zone.Set("AAA-3");
    // The fraction 9999999 is the last tick before the next second, so any rounding would move the
    // value into the year 2000.
    DateTime utc = DateTime::FromCivil(1999, 12, 31, 23, 59, 59, DateTimeKind::Utc, 9999999);
    DateTime plain = DateTime::FromCivil(1, 1, 1, 0, 0, 0, DateTimeKind::Unspecified);
    data->SetDateTimeToPrefs("Utc", utc);
    data->SetDateTimeToPrefs("Plain", plain);
    zone.Set("BBB+7");
    // Neither kind is tied to the local zone, so the change of zone shifts nothing.
    EXPECT_EQ(data->GetDateTimeFromPrefs("Utc", DateTime()), utc);
    // The current time serves as the default here, so a failed read cannot look like the stored
    // value.
    EXPECT_EQ(data->GetDateTimeFromPrefs("Plain", DateTime::Now()), plain);
    // The first instant of year 1 has zero ticks and the unspecified kind adds no flag bits, which
    // leaves a plain "0".
    EXPECT_EQ(Store().GetString("Plain"), "0");
}

TEST_F(DataManagerTest, DateTimeBindingWritesTheDefaultAndReadsItBack) {
    DateTime start = DateTime::FromCivil(2025, 3, 4, 5, 6, 7, DateTimeKind::Local);
    data->BindDateTimeRP(data->When, "When", start, true);
    EXPECT_EQ(data->When.Value(), start);
    // Reads the key again through the manager, which shows that the default itself was stored in
    // readable form.
    EXPECT_EQ(data->GetDateTimeFromPrefs("When", DateTime()), start);
    EXPECT_TRUE(OpenSecondStore()->HasKey("When"));
}

struct DateTimeText {
    const char* name;
    const char* text;
    // Tells whether the text must be reported as damaged or quietly replaced by the default.
    bool error;
};

void PrintTo(const DateTimeText& p, std::ostream* os) {
    *os << p.name;
}

class DateTimeFallback : public DataManagerTest, public ::testing::WithParamInterface<DateTimeText> {};

TEST_P(DateTimeFallback, GivesTheDefault) {
    // The text goes straight into the store, past the manager's own writer, which allows values
    // that writer would not produce.
    Store().SetString("When", GetParam().text);
    DateTime fallback = DateTime::FromCivil(2020, 2, 2, 2, 2, 2, DateTimeKind::Local);
    EXPECT_EQ(data->GetDateTimeFromPrefs("When", fallback), fallback);
    if (GetParam().error) {
        ASSERT_EQ(LogSink().Count(Engine::LogLevel::Error), 1);
        EXPECT_EQ(LogSink().Records().back().text,
                  "[DataManager]: couldn't get correct data for date-time from key \"When\"");
    } else {
        EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
    }
}

// Parsing has to use up the whole text, so "12345x" fails despite its leading number. The last two
// numbers fail by range: one does not fit into 64 bits, and the other fits but lies just past the
// last tick of year 9999. The text "-1" gives the default without an error.
INSTANTIATE_TEST_SUITE_P(Texts, DateTimeFallback,
                         ::testing::Values(DateTimeText{"MinusOneFromAnyWriter", "-1", false},
                                           DateTimeText{"NotANumber", "yesterday", true},
                                           DateTimeText{"TrailingText", "12345x", true},
                                           DateTimeText{"Empty", "", true},
                                           DateTimeText{"TooLargeForInt64", "99999999999999999999", true},
                                           DateTimeText{"TicksPastYear9999", "3155378976000000000", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataManagerTest, DamagedDateTimeIsReplacedByTheDefaultWhenBound) {
    Store().SetString("When", "garbage");
    DateTime fallback = DateTime::FromCivil(2021, 1, 1, 0, 0, 0, DateTimeKind::Local);
    data->BindDateTimeRP(data->When, "When", fallback, false);
    EXPECT_EQ(data->When.Value(), fallback);
    // The default DateTime() passed here differs from the fallback, so a match means the key
    // itself now holds the fallback.
    EXPECT_EQ(data->GetDateTimeFromPrefs("When", DateTime()), fallback) << "the binding repaired the key";
}

TEST_F(DataManagerTest, ResetDataLeavesNoKeyAndBoundValuesWriteAgainOnTheirNextChange) {
    data->BindIntRP(data->Count, "Count", 3, false);
    Store().SetString("Unrelated", "x");
    data->SaveData();

    // Removes keys that no binding knows, such as Unrelated, along with the bound ones.
    data->ResetData();
    EXPECT_EQ(Store().Count(), 0u);
    EXPECT_EQ(data->Count.Value(), 3) << "the value in memory is kept";
    // Saving after the reset writes the empty store; it does not collect the bound properties'
    // current values.
    data->SaveData();
    EXPECT_EQ(OpenSecondStore()->Count(), 0u);

    // The subscription outlives the reset, so the next change creates the key again, here with 4.
    // Assigning the 3 still held in memory would have been no change and left the key absent.
    data->Count.SetValue(4);
    EXPECT_EQ(Store().GetInt("Count", -1), 4);
    EXPECT_EQ(Store().Count(), 1u);
}

}  // namespace
