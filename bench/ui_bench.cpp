// UI canvas costs on the CPU, headless: laying out a full canvas and building its draw list, a
// whole frame with a finger down on it, and text layout.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/UIDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace Engine;

// A screen full of UI: `rows` x 4 cards, each a rounded panel with a label, a filled bar and a
// rounded button with its own label (5 graphics a card).
struct FullCanvas {
    // Created in the constructor body, after the screen size is set, and destroyed with the
    // fixture, so a benchmark keeps its FullCanvas alive for the whole timing loop.
    std::unique_ptr<Application> app;
    explicit FullCanvas(int rows) {
        // The same size as the scaler's reference resolution below, so the scale is 1 and the card
        // sizes and offsets read as screen pixels.
        Screen::SetSize(1080, 1920);
        ApplicationSettings settings;
        settings.headless = true;
        app = std::make_unique<Application>(settings);
        Input::Install();
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        root->AddComponent<GraphicRaycaster>();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 4; ++c) {
                // Positions are relative to the parent, so a card's children follow it. The object
                // is returned so that the caller can add the graphic beside its RectTransform.
                auto rect = [](GameObject* parent, const char* name, Vector2 pos, Vector2 size) {
                    GameObject* go = GameObject::Create(name, &parent->GetTransform());
                    auto* rt = go->AddComponent<RectTransform>();
                    rt->SetSizeDelta(size);
                    rt->SetAnchoredPosition(pos);
                    return go;
                };
                // Column offsets are -405, -135, 135 and 405, symmetric about 0; cards 250 wide at
                // a step of 270 leave gaps of 20. Rows step down by 90 with a height of 80: row 0
                // is at 900 and row 19, the last one used, at -810.
                GameObject* card =
                    rect(root, "Card", {-405.0f + 270.0f * float(c), 900.0f - 90.0f * float(r)}, {250, 80});
                card->AddComponent<Image>()->SetCornerRadius(12);
                auto* label = rect(card, "Label", {-40, 20}, {160, 30})->AddComponent<Text>();
                label->SetText("LEVEL " + std::to_string(r * 4 + c));
                label->SetFontSize(22);
                auto* bar = rect(card, "Bar", {-40, -20}, {160, 14})->AddComponent<Image>();
                bar->SetImageType(ImageType::Filled);
                // From 0.25 in column 0 to 0.40 in column 3, so no bar is empty or full.
                bar->SetFillAmount(0.25f + 0.05f * float(c));
                GameObject* button = rect(card, "Button", {85, 0}, {70, 60});
                button->AddComponent<Image>()->SetCornerRadius(16);
                button->AddComponent<Button>();
                auto* text = rect(button, "Text", {0, 0}, {70, 60})->AddComponent<Text>();
                text->SetText("+50");
                text->SetAlignment(TextAnchor::MiddleCenter);
                text->SetFontSize(20);
            }
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    FullCanvas ui(int(state.range(0)));
    UIDrawList list;
    for (auto _ : state) {
        // Cleared each time, so the counters after the loop describe one build and not the sum of
        // all iterations.
        list.Clear();
        CanvasSystem::BuildDrawList(list);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    // Four cards a row, five graphics a card: 5 rows give 100 graphics, 20 rows give 400.
    state.counters["graphics"] = double(state.range(0) * 4 * 5);
    state.counters["commands"] = double(list.Commands().size());
    state.counters["vertices"] = double(list.Vertices().size());
}
BENCHMARK(BM_BuildDrawList)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// Whole frames (input, pointer events, layout, draw list) with a finger held on a button.
void BM_FrameWithTouch(benchmark::State& state) {
    FullCanvas ui(20);
    // Queued once, before the timing, and never released, so the finger stays down through all the
    // frames.
    Input::QueuePress(1, {150, 1800});
    for (auto _ : state)
        ui.app->Step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithTouch)->Unit(benchmark::kMicrosecond);

void BM_TextLayout(benchmark::State& state) {
    // Zero rows build the application and an empty root canvas, so the text under the second
    // canvas is the only graphic drawn.
    FullCanvas ui(0);
    GameObject* canvas = GameObject::Create("C");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* labelGo = GameObject::Create("L", &canvas->GetTransform());
    labelGo->AddComponent<RectTransform>()->SetSizeDelta({600, 400});
    auto* text = labelGo->AddComponent<Text>();
    text->SetText(
        "<b>Round 3</b> reached! The squad of <color=#ffd060>five heroes</color> fought through the swamp "
        "and "
        "the enemies blew themselves up against the wall. Merge equal heroes to make them stronger.");
    text->SetFontSize(28);
    UIDrawList list;
    for (auto _ : state) {
        list.Clear();
        CanvasSystem::BuildDrawList(list);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    // A glyph is a quad of two triangles, so six indices: 600 indices count as 100 glyphs. This
    // holds only while the text is the sole graphic in the list.
    state.counters["glyphs"] = double(list.Indices().size() / 6);
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
