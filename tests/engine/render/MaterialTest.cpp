// Materials as authored assets and as run-time values: named properties, copies, identifiers.
#include "engine/assets/AssetDatabase.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Color;
using Engine::Material;
using Engine::Shader;

class MaterialTest : public EngineFixture {
protected:
    // Global shader values are static and outlive a test. Without this, the GlobalFloatCount check
    // below would depend on which tests ran before it.
    void TearDown() override {
        Shader::ClearGlobals();
        EngineFixture::TearDown();
    }
};

TEST_F(MaterialTest, AuthoredPropertiesLoadByName) {
    Material* m = Engine::AssetDatabase::Load<Material>("materials/Scheme.json");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetShader(), "Lit");
    // The green channel is 128 of 255, about 0.502, while the emission colour below has 0.5.
    EXPECT_EQ(m->GetColor("_Color"), (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(m->GetEmissionColor(), (Color{0, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(m->GetFloat("_Size"), 2.5f);
    EXPECT_NEAR(m->GetColor("_Tint").a, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m->GetColor("_Edge").b, 0.3f);
    // A property the file does not set is reported as absent, and reading it gives zero instead of
    // failing.
    EXPECT_FALSE(m->HasProperty(Shader::PropertyToID("_Missing")));
    EXPECT_EQ(m->GetFloat("_Missing"), 0.0f);
}

struct BadMaterialCase {
    const char* file;
    // Text the error must contain besides the file name: the property or field at fault, spelled
    // as in the file.
    const char* mentions;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class BadMaterialTest : public MaterialTest, public ::testing::WithParamInterface<BadMaterialCase> {};

TEST_P(BadMaterialTest, FailsWithOneErrorNamingFileAndField) {
    std::string error;
    Engine::Object* m = Engine::AssetDatabase::TryLoadAsset(GetParam().file, Material::StaticType(), error);
    EXPECT_EQ(m, nullptr);
    EXPECT_NE(error.find(GetParam().file), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, BadMaterialTest,
                         ::testing::Values(BadMaterialCase{"materials/BadValue.json", "_Size"},
                                           BadMaterialCase{"materials/BadField.json", "shadr"}));

// Runtime copies: the material swap of the colour schemes copies, edits, and copies back.
TEST_F(MaterialTest, CopiesAreIndependentAndCopyPropertiesFromTakesEverything) {
    Material original("Lit");
    original.SetColor(Color::Red());
    original.SetFloat("_Size", 3.0f);
    std::unique_ptr<Material> copy = original.Copy();
    // Colour, number and shader name are each changed on the copy, so state shared with the
    // original would show in one of the three checks below.
    copy->SetColor(Color::Blue());
    copy->SetFloat("_Size", 1.0f);
    copy->SetShader("Unlit");
    EXPECT_EQ(original.GetColor(), Color::Red());
    EXPECT_FLOAT_EQ(original.GetFloat("_Size"), 3.0f);
    EXPECT_EQ(original.GetShader(), "Lit");
    // The shader name is taken over as well, not just the named values.
    original.CopyPropertiesFrom(*copy);
    EXPECT_EQ(original.GetColor(), Color::Blue());
    EXPECT_FLOAT_EQ(original.GetFloat("_Size"), 1.0f);
    EXPECT_EQ(original.GetShader(), "Unlit");
    uint32_t version = original.Version();
    // Copying from itself must not count as a change, so the version stays where it was.
    original.CopyPropertiesFrom(original);  // harmless
    EXPECT_EQ(original.Version(), version);
}

TEST_F(MaterialTest, PropertyIdentifiersAreStableAndGlobalsAreSeparateFromMaterials) {
    int id = Shader::PropertyToID("_CustomTime");
    EXPECT_EQ(Shader::PropertyToID("_CustomTime"), id);
    EXPECT_NE(Shader::PropertyToID("_Offset"), id);
    EXPECT_EQ(Shader::PropertyName(id), "_CustomTime");
    EXPECT_EQ(Shader::GetGlobalFloat(id), 0.0f);
    // Setting the same identifier twice replaces the value, so the count stays at 1.
    Shader::SetGlobalFloat(id, 4.0f);
    Shader::SetGlobalFloat(id, 5.0f);
    EXPECT_EQ(Shader::GetGlobalFloat(id), 5.0f);
    EXPECT_EQ(Shader::GlobalFloatCount(), 1);
    Material m("Lit");
    // A material does not fall back to the global value: the global is 5 here, and the material
    // still reads 0.
    EXPECT_EQ(m.GetFloat(id), 0.0f);
}

}  // namespace
