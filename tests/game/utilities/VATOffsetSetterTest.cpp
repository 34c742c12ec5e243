/*
 * Checks the animation offset that VATOffsetSetter writes into a renderer's property block when
 * its object is enabled. Model builds an inactive object with a chosen mode, the test activates
 * it, and the offset is read back from the block. The modes covered are a random value, the
 * current game time, and none.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/utilities/VATOffsetSetter.h"
#include "support/EngineFixture.h"

namespace {

using Tarnwick::Utilities::VATOffsetSetter;
using Mode = VATOffsetSetter::EnablingBehaviour;

class VATOffsetSetterTest : public EngineFixture {
protected:
    // An inactive model with a renderer and the setter, activated later.
    Engine::MeshRenderer* Model(Mode mode) {
        Engine::GameObject* go = Engine::GameObject::Create("VAT model");
        // The object is inactive before the setter is added, so the mode is already in place when
        // the component is first enabled.
        go->SetActive(false);
        auto* renderer = go->AddComponent<Engine::MeshRenderer>();
        go->AddComponent<VATOffsetSetter>()->BehaviourOnEnabling = mode;
        return renderer;
    }
    // An empty block means that nothing was written, which an offset of 0 alone could not tell
    // apart.
    static bool HasOffset(const Engine::Renderer* r) { return !r->PropertyBlock().IsEmpty(); }
    static float Offset(const Engine::Renderer* r) {
        return r->PropertyBlock().GetFloat(VATOffsetSetter::OffsetId());
    }
};

TEST_F(VATOffsetSetterTest, RandomOffsetsAreIndependentAndWithinZeroToOne) {
    RunFrames(3);
    Engine::MeshRenderer* a = Model(Mode::SetRandomOffset);
    Engine::MeshRenderer* b = Model(Mode::SetRandomOffset);
    a->GetGameObject().SetActive(true);
    b->GetGameObject().SetActive(true);
    ASSERT_TRUE(HasOffset(a) && HasOffset(b));
    // Values taken from the frame's time would be equal here.
    EXPECT_NE(Offset(a), Offset(b)) << "enabled in the same frame, still apart";
    for (const auto* r : {a, b}) {
        EXPECT_GE(Offset(r), 0.0f);
        EXPECT_LE(Offset(r), 1.0f);
    }
    // Every enable draws again.
    const float first = Offset(a);
    a->GetGameObject().SetActive(false);
    a->GetGameObject().SetActive(true);
    EXPECT_NE(Offset(a), first);
}

TEST_F(VATOffsetSetterTest, CurrentTimeIsTheGameTimeSharedByEverythingEnabledInAFrame) {
    RunFrames(30, 0.05f);
    Engine::Time::SetTimeScale(0.5f);
    RunFrames(10, 0.05f);
    Engine::MeshRenderer* a = Model(Mode::SetCurrentTime);
    Engine::MeshRenderer* b = Model(Mode::SetCurrentTime);
    a->GetGameObject().SetActive(true);
    b->GetGameObject().SetActive(true);
    Engine::Time::SetTimeScale(1.0f);
    // 30 frames of 0.05 s at full speed make 1.5 s, and 10 more at half speed add 0.25 s. Unscaled
    // time would give 2.0.
    EXPECT_NEAR(Offset(a), 1.5f + 0.25f, 1e-4f) << "scaled game time";
    EXPECT_EQ(Offset(a), Offset(b));
}

TEST_F(VATOffsetSetterTest, NoneLeavesTheRendererAloneAndNoRendererIsHarmless) {
    Engine::MeshRenderer* plain = Model(Mode::None);
    plain->GetGameObject().SetActive(true);
    EXPECT_FALSE(HasOffset(plain));

    Engine::GameObject* bare = Engine::GameObject::Create("No renderer");
    auto* setter = bare->AddComponent<VATOffsetSetter>();
    // Both setters are called directly on an object with no renderer; the test passes if neither
    // of them crashes.
    setter->SetRandomOffset();
    setter->SetCurrentTime();
    SUCCEED();
}

}  // namespace
