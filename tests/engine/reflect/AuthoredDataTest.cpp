/*
 * Loads small JSON configs through the asset database and checks the typed fields they fill, or
 * the single error they log. The registrations at the top tie JSON keys and enum names to C++
 * members, and the JSON in the tests must match those spellings. LoadText points the global asset
 * root at a scratch folder and TearDown points it back, so each test reads only the config it
 * wrote.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/SerializedDictionary.h"
#include "engine/reflect/StructTraits.h"
#include "support/EngineFixture.h"

namespace AuthoredTests {

// The values have gaps so that a numeric key can only match by value: 20 is Beta, though Beta
// stands at position 1.
enum class Kind { Alpha = 10, Beta = 20, Gamma = 30 };

struct Info {
    int power = 1;
    std::string label;
    Engine::Ref<Engine::GameObject> prefab;
    // Hands each member to the visitor under its JSON key. A key not named here is rejected, as
    // the "Powr" case shows, and a member without a key in the JSON keeps its initializer.
    template <class V>
    void Fields(V&& v) {
        v("Power", power);
        v("Label", label);
        v("Prefab", prefab);
    }
};

class TableConfig : public Engine::Asset {
    ENGINE_OBJECT(TableConfig, Engine::Asset)
public:
    Engine::SerializedDictionary<Kind, Info> infos;
    std::vector<Info> list;
    Engine::Color tint;
    Kind kind = Kind::Alpha;
};

ENGINE_REGISTER(TableConfig, t) {
    t.Field("Infos", &TableConfig::infos);
    t.Field("List", &TableConfig::list);
    t.Field("Tint", &TableConfig::tint);
    t.Field("Kind", &TableConfig::kind);
}

}  // namespace AuthoredTests

ENGINE_ENUM_NAMES(AuthoredTests::Kind, {AuthoredTests::Kind::Alpha, "Alpha"},
                  {AuthoredTests::Kind::Beta, "Beta"}, {AuthoredTests::Kind::Gamma, "Gamma"});

namespace {

using AuthoredTests::Kind;
using AuthoredTests::TableConfig;

class AuthoredData : public EngineFixture {
protected:
    // Writes a config file into a scratch assets folder and loads it.
    TableConfig* LoadText(const std::string& json) {
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process share the folder, so existing templates are skipped and
        // Table.json is overwritten.
        auto dir =
            std::filesystem::temp_directory_path() / ("tarnwick-authored-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "configs");
        // Prefab references resolve against the new root, so the templates have to be there too.
        std::filesystem::copy(
            std::filesystem::path(TARNWICK_TEST_ASSETS_DIR) / "templates", dir / "templates",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(dir / "configs/Table.json") << json;
        Engine::AssetDatabase::SetRoot(dir);
        return Engine::AssetDatabase::Load<TableConfig>("configs/Table.json");
    }
    void TearDown() override {
        // The root is static and would otherwise still point at the scratch folder in later tests.
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
        EngineFixture::TearDown();
    }
};

TEST_F(AuthoredData, DictionariesKeepTheAuthoredOrder) {
    // Gamma, Alpha, Beta is neither numeric nor alphabetical order, so a container that sorted its
    // keys would fail the index checks below.
    auto* c = LoadText(R"({"type": "AuthoredTests.TableConfig",
        "Infos": {"Gamma": {"Power": 3}, "Alpha": {"Power": 1, "Label": "first"},
                  "Beta": {"Power": 2, "Prefab": "templates/Squad.template.json"}},
        "Tint": "#ff8000", "Kind": "Beta"})");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->infos.Count(), 3u);
    EXPECT_EQ(c->infos.Entries()[0].first, Kind::Gamma);
    EXPECT_EQ(c->infos.Entries()[2].first, Kind::Beta);
    EXPECT_EQ(c->infos.At(Kind::Alpha).label, "first");
    EXPECT_EQ(c->infos.At(Kind::Beta).prefab->GetName(), "Squad");
    EXPECT_EQ(c->kind, Kind::Beta);
    // The hex pair 80 is 128 of 255.
    EXPECT_FLOAT_EQ(c->tint.g, 128.0f / 255.0f);
    EXPECT_THROW(TableConfig().infos.At(Kind::Alpha), std::out_of_range);
}

TEST_F(AuthoredData, PairsFormAndStructLists) {
    // The table may also be a list of pairs, whose keys can be enum numbers or names: 20 gives
    // Beta.
    auto* c = LoadText(R"({"type": "AuthoredTests.TableConfig",
        "Infos": [[20, {"Power": 2}], ["Alpha", {"Power": 1}]],
        "List": [{"Power": 5}, {}]})");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->infos.Entries()[0].first, Kind::Beta);
    ASSERT_EQ(c->list.size(), 2u);
    EXPECT_EQ(c->list[0].power, 5);
    EXPECT_EQ(c->list[1].power, 1) << "absent keys keep their defaults";
}

// The fragment is spliced in after the type entry, and the message is what follows the file and
// field prefix.
struct BadTable {
    const char* json;
    const char* message;
};

class AuthoredErrors : public AuthoredData, public ::testing::WithParamInterface<BadTable> {};

TEST_P(AuthoredErrors, OneError) {
    std::string json = std::string(R"({"type": "AuthoredTests.TableConfig", )") + GetParam().json + "}";
    EXPECT_EQ(LoadText(json), nullptr);
    // Asserted before indexing the records. The error must also be the first record of any level,
    // since the text is read from index 0.
    ASSERT_EQ(LogSink().Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(LogSink().Records()[0].text,
              std::string("configs/Table.json: field 'Infos': ") + GetParam().message);
}

// In the duplicate case "Alpha" and 10 are two spellings of one key, so the check has to compare
// parsed keys and not their text.
INSTANTIATE_TEST_SUITE_P(
    Table, AuthoredErrors,
    ::testing::Values(BadTable{R"("Infos": {"Delta": {}})", "unknown key \"Delta\""},
                      BadTable{R"("Infos": [["Alpha", {}], [10, {}]])", "duplicate key"},
                      BadTable{R"("Infos": {"Alpha": {"Powr": 1}})", "unknown field \"Powr\""},
                      BadTable{R"("Infos": {"Alpha": {"Power": "x"}})",
                               "wrong value type: expected an integer, got a string \"x\""},
                      BadTable{
                          R"("Infos": 3)",
                          "wrong value type: expected a table (object or array of pairs), got an integer"}));

}  // namespace
