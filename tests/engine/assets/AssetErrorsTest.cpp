/*
 * Loads broken templates from the bad/ folder and checks that each gives a null result and a
 * single, fully worded error. The table supplies a file name and the message expected after the
 * path; the parameterised body builds the path, loads the template and reads the captured log. The
 * text is compared whole, so rewording a message in the engine means editing the table too. A
 * separate fixture test covers a path with no file behind it.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

namespace {

struct BrokenFile {
    const char* file;
    const char* message;
    // GoogleTest finds this by argument-dependent lookup and prints the file name for a failing
    // case instead of the struct's raw bytes.
    friend void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.file; }
};

class AssetErrors : public EngineFixture, public ::testing::WithParamInterface<BrokenFile> {};

// Each broken file gives exactly one error, naming file, object path and field, and no object.
TEST_P(AssetErrors, OneClearErrorAndNoObject) {
    const BrokenFile& c = GetParam();
    std::string path = std::string("bad/") + c.file;
    EXPECT_EQ(Engine::AssetDatabase::LoadTemplate(path), nullptr);
    // A wrong count has to stop the test here, because the next line indexes the first record.
    // That record must be the error itself, so an entry of another level recorded before it fails
    // the case too.
    ASSERT_EQ(LogSink().Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(LogSink().Records()[0].text, path + ": " + c.message);
    EXPECT_FALSE(Engine::AssetDatabase::IsLoaded(path));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AssetErrors,
    ::testing::Values(
        BrokenFile{"malformed.template.json", "malformed JSON at line 3, column 50"},
        BrokenFile{"unknown-type.template.json",
                   "object 'Root/Child', field 'components[0].type': unknown type \"No.Such.Type\""},
        BrokenFile{"unknown-field.template.json", "object 'Root', field 'Probe.spede': unknown field"},
        BrokenFile{"wrong-type.template.json",
                   "object 'Root', field 'Probe.speed': wrong value type: expected an integer, got a string "
                   "\"fast\""},
        BrokenFile{"missing-object.template.json",
                   "object 'Root', field 'Probe.target': missing reference: no object 'Nope'"},
        BrokenFile{"missing-asset.template.json",
                   "object 'Root', field 'Probe.target': missing reference: templates/None.template.json: "
                   "file not found"},
        BrokenFile{"unknown-key.template.json", "object 'Root/Kid', field 'colour': unknown field"},
        BrokenFile{"bad-layer.template.json", "object 'Root', field 'layer': layer 40 is outside 0..31"},
        BrokenFile{"wrong-component.template.json",
                   "object 'Root', field 'components[0].type': \"Engine.GameObject\" is not a component that "
                   "can be created"},
        BrokenFile{
            "wrong-reference-kind.template.json",
            "object 'Root', field 'Probe.peer': missing reference: 'Root' has no EngineTests.QuietProbe"},
        BrokenFile{
            "self-cycle.template.json",
            "object 'Root', field 'Probe.target': missing reference: bad/self-cycle.template.json: refers to "
            "itself through its references"}),
    [](const auto& info) {
        std::string name = info.param.file;
        // Cuts at the first dot, then swaps dashes, since GoogleTest names take only letters,
        // digits and underscores: unknown-type.template.json becomes unknown_type. Two files must
        // not shorten to the same name.
        name = name.substr(0, name.find('.'));
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

TEST_F(EngineFixture, AMissingFileIsOneError) {
    EXPECT_EQ(Engine::AssetDatabase::LoadTemplate("templates/Nothing.template.json"), nullptr);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "templates/Nothing.template.json: file not found"), 1);
}

}  // namespace
