#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/CorCol.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"
#include "game/app/AppCore.h"
#include "game/configs/CurvesConfig.h"
#include "game/ui/UIPTutorFinger.h"
#include "game/utilities/Curves.h"
#include "support/OffscreenGameFixture.h"

namespace {

using Ambrel::Utilities::CorCol;
using Ambrel::Utilities::TimeScaleType;
using Tarnwick::UI::UIPTutorFinger;

// The main scene drawn through real OpenGL offscreen with the finger panel over a buy button, as the
// merge window's first hint shows it: moved onto the button and pressing it. The picture is written
// beside the test run (finger-over-button.png) for looking at.
class UIPTutorFingerScreenshot : public OffscreenGameFixture {
protected:
    void SetUp() override {
        OffscreenGameFixture::SetUp();
        if (IsSkipped()) return;
        Engine::AssetDatabase::Load<Tarnwick::Utilities::AnimationCurves::CurvesConfig>(
            "configs/CurvesConfig.json");
        Tarnwick::Utilities::AnimationCurves::Curves::Reset();
    }
    void TearDown() override {
        Tarnwick::Utilities::AnimationCurves::Curves::Reset();
        OffscreenGameFixture::TearDown();
    }
};

TEST_F(UIPTutorFingerScreenshot, TheFingerPointsAtTheButtonAndPressesIt) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    Frames(40);  // started up, the screen fade lifted
    ASSERT_TRUE(Tarnwick::AppCore::AppCore::AppInitialized().Value());
    auto* ui = Ambrel::Core::ManagersCore::Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
    ASSERT_NE(ui, nullptr);
    auto* finger = ui->ResolveUIEntity<UIPTutorFinger>();
    ASSERT_NE(finger, nullptr);

    // A green buy button low on the screen, on the game's main canvas below the panels, with the
    // merge window (which draws its own buttons there) put away.
    if (ui->CurrentWindow().Value()) (void)ui->HideCurrentWindow(false);
    Engine::GameObject* button = Engine::GameObject::Create("Buy", &ui->GetTransform());
    auto* rt = button->AddComponent<Engine::RectTransform>();
    rt->SetAnchorMin({0.5f, 0.0f});
    rt->SetAnchorMax({0.5f, 0.0f});
    rt->SetSizeDelta({420, 170});
    rt->SetAnchoredPosition({0, 330});
    auto* image = button->AddComponent<Engine::Image>();
    image->SetColor({0.30f, 0.75f, 0.36f, 1});
    image->SetCornerRadius(40);
    rt->SetAsFirstSibling();
    Frames(1);

    (void)ui->ShowPanel(finger, false);
    const Engine::Vector3 target = rt->GetPosition();
    CorCol::Start(finger->Move(Engine::Vector2(target.x, target.y), 0.0f), TimeScaleType::UNSCALED);
    CorCol::Start(finger->Scale(0.85f, 0.35f), TimeScaleType::UNSCALED);
    Frames(15);

    std::string error;
    ASSERT_TRUE(Engine::Graphics::SaveScreenshot("finger-over-button.png", error)) << error;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Engine::Graphics::ReadPixels(rgba, w, h));
    ASSERT_EQ(w, WIDTH);
    // The fingertip is on the button's centre; just below it the finger is the white glove, and the
    // button still shows beside the hand.
    const Engine::Vector3 tip = finger->FingerRT()->GetPosition();
    EXPECT_NEAR(tip.x, target.x, 0.5f);
    const auto glove = Pixel(rgba, int(tip.x), int(tip.y) - 30);
    EXPECT_GT(glove[0] + glove[1] + glove[2], 3 * 220) << glove[0] << "," << glove[1] << "," << glove[2];
    const auto beside = Pixel(rgba, int(target.x) - 90, int(target.y));
    EXPECT_GT(beside[1], beside[0] + 60) << "the button's green";
}

}  // namespace
