/*
 * Feeds damaged or extreme files to the asset loader and checks which are refused and which load
 * with corrected values. A small config asset declares fields with clamping ranges, a refusing
 * range and no range, so the same loader can be driven down each path. The table cases expect null
 * and one error; the later tests cover clamping, very deep nesting and a material with an unknown
 * shader. Results are read from the returned object and from the captured log, whose messages are
 * compared word for word.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "support/EngineFixture.h"

namespace BadInputTests {

// The values are neither zero-based nor consecutive, so a number in a file has to match a listed
// value and cannot pass as an index: 20 is Run, while 99 is refused.
enum class Mode { Walk = 10, Run = 20 };

class RangedConfig : public Engine::Asset {
    ENGINE_OBJECT(RangedConfig, Engine::Asset)
public:
    int32_t Count = 1;
    float Interval = 1.0f;
    Engine::Vector2 Pair{1.0f, 1.0f};
    Mode Movement = Mode::Walk;
    int32_t Strict = 1;
    // With no declared range the limit is the type itself: 1e+300 is a valid double but does not
    // fit a float, so the file is refused and not clamped.
    float Unranged = 0.0f;
    Engine::Vector2 Vector{0.0f, 0.0f};
    int32_t Whole = 0;
    std::vector<int32_t> List;
};

// The strings are the names used in files and in error messages, so the member Movement is
// reported as 'Mode'. A plain FieldRange clamps and still loads the asset; Refuse() turns a value
// outside the range into a failed load, as with Strict at 0 against 1..10.
ENGINE_REGISTER(RangedConfig, t) {
    t.Field("Count", &RangedConfig::Count, Engine::FieldRange(1, 64))
        .Field("Interval", &RangedConfig::Interval, Engine::FieldRange(0.01, 60))
        .Field("Pair", &RangedConfig::Pair, Engine::FieldRange(0, 100))
        .Field("Mode", &RangedConfig::Movement)
        .Field("Strict", &RangedConfig::Strict, Engine::FieldRange(1, 10).Refuse())
        .Field("Unranged", &RangedConfig::Unranged)
        .Field("Vector", &RangedConfig::Vector)
        .Field("Whole", &RangedConfig::Whole)
        .Field("List", &RangedConfig::List);
}

}  // namespace BadInputTests

// Stands at global scope with qualified names, after the namespace has closed. The names and
// numbers given here reappear in the enum errors as "Walk (10), Run (20)".
ENGINE_ENUM_NAMES(BadInputTests::Mode, {BadInputTests::Mode::Walk, "Walk"},
                  {BadInputTests::Mode::Run, "Run"});

namespace {

using BadInputTests::RangedConfig;

struct BadFile {
    const char* file;
    // The one error, after "bad/<file>: ".
    const char* message;
    friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.file; }
};

class BadInput : public EngineFixture, public ::testing::WithParamInterface<BadFile> {};

// Every bad file is refused with exactly one error that names the file and what is wrong.
TEST_P(BadInput, IsRefusedWithOneError) {
    const BadFile& c = GetParam();
    std::string path = std::string("bad/") + c.file;
    // The file name picks the loader: templates go through LoadTemplate, other files load as
    // RangedConfig. The cast to Object gives both arms of the conditional one common pointer type.
    bool isTemplate = path.find(".template.json") != std::string::npos;
    Engine::Object* loaded = isTemplate
                                 ? static_cast<Engine::Object*>(Engine::AssetDatabase::LoadTemplate(path))
                                 : Engine::AssetDatabase::Load<RangedConfig>(path);
    EXPECT_EQ(loaded, nullptr);
    // Stops the case on a wrong count, since the next line reads record 0 and needs it to exist.
    ASSERT_EQ(LogSink().Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(LogSink().Records()[0].text, path + ": " + c.message);
    EXPECT_FALSE(Engine::AssetDatabase::IsLoaded(path));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(
        BadFile{"number-overflow.json", "number 1e309 is out of range"},
        BadFile{"too-deep.json", "nested deeper than 64 levels at line 1, column 112"},
        BadFile{"duplicate-key.json", "key '/Pair/x' is given twice"},
        BadFile{"duplicate-member.template.json", "key '/components/1/speed' is given twice"},
        BadFile{
            "two-transforms.template.json",
            "object 'Root', field 'components[1].type': a second transform component (\"Engine.Transform\"); "
            "an object has exactly one"},
        BadFile{"enum-number.json", "field 'Mode': value 99 is none of Walk (10), Run (20)"},
        BadFile{"enum-name.json",
                "field 'Mode': unknown value \"Sideways\"; expected one of Walk (10), Run (20)"},
        BadFile{"outside-reference.template.json",
                "object 'Root', field 'Probe.target': missing reference: "
                "../../assets/templates/Tree.template.json: "
                "outside the assets folder (references are relative to it and stay inside)"},
        BadFile{"outside-template.template.json",
                "object 'Root/GameObject', field 'template': missing reference: /etc/passwd.template.json: "
                "outside "
                "the assets folder (references are relative to it and stay inside)"},
        BadFile{"float-overflow.json", "field 'Unranged': value 1e+300 is beyond the range of a float"},
        BadFile{"float-overflow-vector.json", "field 'Vector': value 1e+39 is beyond the range of a float"},
        BadFile{"int-overflow.json", "field 'Whole': value out of range: 1e+20"},
        BadFile{"refused-range.json", "field 'Strict': value 0 is outside 1..10"}),
    [](const auto& info) {
        std::string name = info.param.file;
        // The first dot ends the name for both kinds of file: duplicate-key.json gives
        // duplicate_key and two-transforms.template.json gives two_transforms.
        name = name.substr(0, name.find('.'));
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

// Values outside their declared range load as the nearest bound, each with one error that names
// the file, the field, the value and the range.
TEST_F(EngineFixture, OutOfRangeValuesAreReportedAndClamped) {
    auto* c = Engine::AssetDatabase::Load<RangedConfig>("bad/ranges.json");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Count, 64);
    EXPECT_FLOAT_EQ(c->Interval, 0.01f);
    // Each component is clamped by itself: -5 rises to 0 and 1e+308 falls to 100. The second value
    // would not fit a float either, but a field with a range reports and clamps it where Unranged
    // refuses the file.
    EXPECT_EQ(c->Pair, Engine::Vector2(0.0f, 100.0f));
    EXPECT_EQ(c->Movement, BadInputTests::Mode::Run);  // a defined value by number is fine
    EXPECT_EQ(c->Strict, 5);
    // Comparing the whole list checks the number and order of the errors as well as their text;
    // Pair adds two entries, one for each component.
    std::vector<std::string> errors;
    for (auto& r : LogSink().Records())
        if (r.level == Engine::LogLevel::Error) errors.push_back(r.text);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "bad/ranges.json: field 'Count': value 2147483647 is outside 1..64; using 64",
                          "bad/ranges.json: field 'Interval': value 0 is outside 0.01..60; using 0.01",
                          "bad/ranges.json: field 'Pair': value -5 is outside 0..100; using 0",
                          "bad/ranges.json: field 'Pair': value 1e+308 is outside 0..100; using 100",
                      }));
}

// Nesting far beyond the limit is refused before anything parses or builds it.
TEST_F(EngineFixture, HugeNestingIsRefusedBeforeParsing) {
    auto dir = std::filesystem::path(TARNWICK_TEST_ASSETS_DIR);
    // The prefix is 29 characters and opens level 1; each round adds 14 characters and two levels.
    // Level 65 is therefore the brace of round 32, at column 29 + 31 * 14 + 2 = 465, the position
    // expected below. The brackets are never closed, so a parser that ran first would report
    // malformed JSON instead.
    std::string text = "{\"name\": \"Root\", \"children\": ";
    for (int i = 0; i < 100000; ++i)
        text += "[{\"children\": ";
    // The process id keeps test processes running side by side out of each other's folder.
    auto root = std::filesystem::temp_directory_path() / ("tarnwick-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "bad");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(root / "bad/deep.template.json") << text;
    Engine::AssetDatabase::SetRoot(root);
    EXPECT_EQ(Engine::AssetDatabase::LoadTemplate("bad/deep.template.json"), nullptr);
    // Points the database back at the test assets before the temporary folder is deleted. The load
    // above is checked with EXPECT, not ASSERT, so a failure still reaches this line and the
    // cleanup.
    Engine::AssetDatabase::SetRoot(dir);
    std::filesystem::remove_all(root);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error,
                              "bad/deep.template.json: nested deeper than 64 levels at line 1, column 465"),
              1);
}

// A material naming a shader that does not exist says so with the file; it still loads (a sky
// with it shows its plain colour, a mesh draws lit).
TEST_F(EngineFixture, AnUnknownShaderIsReportedWithTheFile) {
    auto* m = Engine::AssetDatabase::Load<Engine::Material>("bad/unknown-shader.json");
    ASSERT_NE(m, nullptr);
    // Counting all errors as well as the worded one below makes a second, different error fail the
    // test.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error,
                        "bad/unknown-shader.json: field 'shader': unknown shader \"Glossy\" (the shaders are "
                        "Lit, Unlit, Particle, Sky)"),
        1);
}

}  // namespace
