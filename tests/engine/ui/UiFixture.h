#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/UIDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

// Builds screen-space UI by code on a headless engine (1920 x 1080 unless a test resizes).
class UiFixture : public EngineFixture {
protected:
    // A root screen-space canvas with a raycaster.
    Engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        go->AddComponent<Engine::RectTransform>();
        auto* canvas = go->AddComponent<Engine::Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        if (raycaster) go->AddComponent<Engine::GraphicRaycaster>();
        return canvas;
    }
    // A child rectangle of `size` whose centre sits `position` from the parent's centre.
    Engine::GameObject* MakeRect(Engine::GameObject& parent, const std::string& name,
                                 Engine::Vector2 position, Engine::Vector2 size) {
        Engine::GameObject* go = Engine::GameObject::Create(name, &parent.GetTransform());
        auto* rt = go->AddComponent<Engine::RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return go;
    }
    Engine::Image* MakeImage(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                             Engine::Vector2 size, Engine::Color color = Engine::Color::White()) {
        auto* image = MakeRect(parent, name, position, size)->AddComponent<Engine::Image>();
        image->SetColor(color);
        return image;
    }
    Engine::Button* MakeButton(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                               Engine::Vector2 size) {
        Engine::Image* image = MakeImage(parent, name, position, size);
        return image->GetGameObject().AddComponent<Engine::Button>();
    }

    // Screen centre plus an offset, in pixels.
    static Engine::Vector2 Center(Engine::Vector2 offset = {0, 0}) {
        return Engine::Vector2(float(Engine::Screen::Width()), float(Engine::Screen::Height())) * 0.5f +
               offset;
    }

    // The name of the object the topmost touch-taking graphic at `p` is on ("" for none).
    static std::string HitAt(Engine::Vector2 p) {
        std::vector<Engine::UIElement> elements;
        Engine::CanvasSystem::Collect(elements);
        const Engine::UIElement* e = Engine::CanvasSystem::Raycast(elements, p);
        return e ? e->graphic->GetGameObject().GetName() : std::string();
    }
    // The draw list the canvas gives the renderer for the current layout (the renderer empties
    // the frame's own list once it has drawn it).
    static const Engine::UIDrawList& DrawList() {
        static Engine::UIDrawList list;
        list.Clear();
        Engine::CanvasSystem::BuildDrawList(list);
        return list;
    }
};
