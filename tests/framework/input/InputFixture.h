#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/assets/JsonView.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/Screen.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/Managers.h"
#include "framework/input/MInput.h"
#include "ui/UiFixture.h"

// A screen-space canvas with a full-screen input image and an MInput reading it. Touches go in
// through Input's queue (the same path as the platform's finger events) and reach MInput through
// the event system and the image's event trigger.
class InputFixture : public UiFixture {
protected:
    using MInput = Ambrel::Modules::Input::MInput;

    // Builds the surface and the manager on a `width` x `height` screen; `fields` are authored
    // settings of the manager, read through its reflected fields as a scene would.
    MInput* MakeInput(int width, int height,
                      nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
        Engine::Screen::SetSize(width, height);
        Engine::Canvas* canvas = MakeCanvas("InputCanvas");
        Engine::Image* surface = MakeImage(canvas->GetGameObject(), "InputSurface", {0, 0}, {0, 0});
        surface->GetRectTransform()->Stretch();
        Engine::GameObject* go = Engine::GameObject::Create("Input");
        go->SetActive(false);
        MInput* input = go->AddComponent<MInput>();
        fields["_inputImage"] = {{"object", "InputSurface"}};
        Configure(*input, fields, canvas->GetGameObject());
        go->SetActive(true);
        RecordGestures(*input);
        return input;
    }

    // Sets reflected fields from JSON; object paths are found under `root`.
    static void Configure(Engine::Object& target, const nlohmann::ordered_json& fields,
                          Engine::GameObject& root) {
        Engine::LoadContext context("test");
        context.findObject = [&root](std::string_view path) { return root.Find(path); };
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const Engine::FieldInfo* field = target.GetType().FindField(it.key());
            ASSERT_NE(field, nullptr) << it.key();
            Engine::Json value = it.value();
            ASSERT_TRUE(field->Read(target, Engine::JsonView(&value), context)) << context.Error();
        }
    }

    // Every gesture stream as names in firing order: "Tap", "LeftTap", "SwipeRight", "Swipe", ...
    void RecordGestures(MInput& input) {
        auto add = [this](auto& stream, std::string name) {
            stream.Subscribe([this, name] { gestures.push_back(name); }).AddTo(_subscriptions);
        };
        add(input.OnTap, "Tap");
        add(input.OnLeftTap, "LeftTap");
        add(input.OnRightTap, "RightTap");
        add(input.OnSwipeLeft, "SwipeLeft");
        add(input.OnSwipeRight, "SwipeRight");
        add(input.OnSwipeUp, "SwipeUp");
        add(input.OnSwipeDown, "SwipeDown");
        input.OnSwipe
            .Subscribe([this](const Engine::Vector2& d) {
                gestures.push_back("Swipe");
                swipeDirections.push_back(d);
            })
            .AddTo(_subscriptions);
        input.OnHoldReleased.Subscribe([this](const float& s) { holdTimes.push_back(s); })
            .AddTo(_subscriptions);
        input.OnPointerDown.Subscribe([this](const Engine::Vector2& p) { pointerDowns.push_back(p); })
            .AddTo(_subscriptions);
    }

    void TearDown() override {
        _subscriptions.Clear();
        UiFixture::TearDown();
    }

    std::vector<std::string> gestures;
    std::vector<Engine::Vector2> swipeDirections;
    std::vector<float> holdTimes;
    std::vector<Engine::Vector2> pointerDowns;

private:
    Engine::CompositeDisposable _subscriptions;
};
