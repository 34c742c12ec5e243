/*
 * Turns the enabled canvases into a flat list of UI elements in back-to-front order, then draws
 * that list or searches it for touches. Collect orders the root canvases and walks each hierarchy,
 * computing layout, matrices and group effects on the way down; Emit builds and transforms the
 * meshes, and Raycast reads the same list from its end. Canvases register themselves when enabled,
 * which also installs the frame hooks for the current application. The registry and the reusable
 * buffers live in one static state.
 */
#include "engine/ui/CanvasSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/UIDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UIMeshBuilder.h"

namespace Engine {

namespace {

// `token` expires once the hooks that hold it are gone, which shows that the installation has
// ended. The scratch vectors and the mesh are kept here to reuse their memory between frames.
struct SystemState {
    std::weak_ptr<int> token;
    Application* app = nullptr;
    std::vector<Ref<Canvas>> canvases;
    std::vector<UIElement> scratch;
    UIMeshBuilder mesh;
    std::vector<UIDrawList::Vertex> vertices;
};
SystemState& S() {
    static SystemState state;
    return state;
}

// Elements that are sorted as one block: a root canvas, or a nested one that overrides sorting.
struct Layer {
    int sortingOrder = 0;
    std::vector<UIElement> elements;
};

// What an object inherits from its ancestors. Walk takes it by value, so changes reach the
// object's subtree but not its siblings.
struct WalkContext {
    Matrix4x4 matrix{1.0f};
    Rect parentRect;
    CanvasGroup::Effect group;
    Canvas* canvas = nullptr;
    // Set only for world-space canvases that do not face the screen; their matrices yield world
    // points that still need projecting.
    const Canvas* projection = nullptr;
    bool receives = false;
};

bool HasRaycaster(const Canvas& canvas) {
    auto* r = canvas.GetComponent<GraphicRaycaster>();
    return r && r->IsActiveAndEnabled();
}

// Position of an object in the hierarchy across scenes, for ordering canvases.
std::vector<int> HierarchyKey(const GameObject& go) {
    // Keys compare from the scene down: the second child of the first root in scene 0 has {0, 0,
    // 1}, which sorts after its parent's {0, 0}.
    std::vector<int> key;
    for (const GameObject* g = &go; g; g = g->GetParent())
        key.push_back(g->GetSiblingIndex());
    int sceneIndex = 1 << 20;  // the persistent scene comes last
    if (Application* app = Application::Current()) {
        const auto& scenes = app->Scenes().LoadedScenes();
        for (size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].get() == go.GetScene()) sceneIndex = int(i);
    }
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

// Takes x and y from the layout result and only z from the transform. Scale applies first, then
// rotation, then translation.
Matrix4x4 LocalMatrix(Vector2 position, const Transform& t) {
    return glm::translate(Matrix4x4(1.0f), Vector3(position, t.GetLocalPosition().z)) *
           glm::mat4_cast(t.GetLocalRotation()) * glm::scale(Matrix4x4(1.0f), t.GetLocalScale());
}

// The geometric mean of the x and y axis lengths, so scales of 2 and 8 give 4. The floor keeps a
// collapsed matrix from returning zero.
float PixelsPerUnit(const Matrix4x4& m) {
    float sx = glm::length(Vector3(m[0])), sy = glm::length(Vector3(m[1]));
    float p = std::sqrt(std::max(sx * sy, 1e-12f));
    return p > 0 ? p : 1.0f;
}

// Computes the screen corners in order around the rectangle, as the edge test in Hit needs. One
// corner that cannot be projected hides the whole element.
void PlaceElement(UIElement& e) {
    const Rect& r = e.rect;
    const Vector2 c[4] = {
        {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    for (int i = 0; i < 4; ++i) {
        Vector3 p = Vector3(e.matrix * Vector4(c[i], 0, 1));
        if (e.projection) {
            Vector2 s;
            if (!e.projection->ProjectToScreen(p, s)) {
                e.visible = false;
                return;
            }
            e.corners[i] = s;
        } else {
            e.corners[i] = Vector2(p);
        }
    }
}

void Walk(GameObject& go, WalkContext ctx, std::vector<Layer>& layers, size_t layer, bool isRoot,
          Rect rootRect);

void WalkChildren(GameObject& go, const WalkContext& ctx, std::vector<Layer>& layers, size_t layer) {
    // Handlers may not run here, but keep to indices in case a graphic's mesh code reparents.
    for (size_t i = 0; i < go.ChildCount(); ++i)
        Walk(*go.GetChild(i), ctx, layers, layer, false, {});
}

// Visits an object, then its children, so parents land before their children in a layer and are
// drawn below them. For a canvas root the caller has already worked out the rectangle and matrix;
// for others they come from the parent's.
void Walk(GameObject& go, WalkContext ctx, std::vector<Layer>& layers, size_t layer, bool isRoot,
          Rect rootRect) {
    if (!go.IsActiveInHierarchy()) return;
    Transform& transform = go.GetTransform();
    auto* rt = dynamic_cast<RectTransform*>(&transform);
    if (!isRoot) {
        if (Canvas* nested = go.GetComponent<Canvas>()) {
            // Returning here drops the nested canvas with its whole subtree.
            if (!nested->IsEnabled()) return;
            ctx.canvas = nested;
            ctx.receives = HasRaycaster(*nested);
            if (nested->GetOverrideSorting()) {
                // The vector may reallocate here, which is why layers are passed as an index and
                // not as a reference.
                layers.push_back(Layer{nested->GetSortingOrder(), {}});
                layer = layers.size() - 1;
            }
        }
    }
    Rect rect = rootRect;
    if (!isRoot) {
        Vector2 local(transform.GetLocalPosition());
        if (rt) {
            // Must come before ComputeLayout, so that this frame's layout uses the adjusted
            // rectangle.
            if (auto* safe = go.GetComponent<SafeArea>(); safe && safe->IsActiveAndEnabled())
                safe->Apply(*rt);
            rt->ComputeLayout(ctx.parentRect, rect, local);
            rt->SyncLocalPosition(local);
        } else {
            // Without a RectTransform there is no area, so children are laid out against an empty
            // parent rectangle.
            rect = {};
        }
        ctx.matrix = ctx.matrix * LocalMatrix(local, transform);
    }
    // A separate pass before the graphics, so a group affects graphics on its own object whatever
    // the component order.
    for (auto& c : go.Components())
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->IsActiveAndEnabled())
            ctx.group = g->Apply(ctx.group);
    for (auto& c : go.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->IsActiveAndEnabled()) continue;
        UIElement e;
        e.graphic = graphic;
        e.canvas = ctx.canvas;
        e.alpha = ctx.group.alpha;
        e.interactable = ctx.group.interactable;
        e.blocksRaycasts = ctx.group.blocksRaycasts;
        e.receivesTouches = ctx.receives;
        // Such a graphic takes the full screen in pixels and ignores the canvas's matrix and
        // projection, but keeps its group effect and its place in the order.
        if (graphic->CoversScreen()) {
            e.matrix = Matrix4x4(1.0f);
            e.rect = {0, 0, float(Screen::Width()), float(Screen::Height())};
            e.pixelsPerUnit = 1.0f;
        } else {
            e.matrix = ctx.matrix;
            e.rect = rect;
            e.projection = ctx.projection;
            e.pixelsPerUnit = ctx.projection ? 1.0f : PixelsPerUnit(ctx.matrix);
        }
        PlaceElement(e);
        layers[layer].elements.push_back(e);
    }
    ctx.parentRect = rect;
    WalkChildren(go, ctx, layers, layer);
}

// Prepares the rectangle and matrix of a root canvas, opens its layer and starts the walk.
void WalkRootCanvas(Canvas& canvas, std::vector<Layer>& layers) {
    GameObject& go = canvas.GetGameObject();
    if (!go.IsActiveInHierarchy()) return;
    auto* rt = dynamic_cast<RectTransform*>(&go.GetTransform());
    WalkContext ctx;
    ctx.canvas = &canvas;
    ctx.receives = HasRaycaster(canvas);
    ctx.group = CanvasGroup::Effect{};
    // Groups above the canvas root still count.
    if (GameObject* parent = go.GetParent()) ctx.group = CanvasGroup::Combined(*parent);
    Rect rect;
    if (canvas.GetRenderMode() == CanvasRenderMode::ScreenSpaceOverlay) {
        float s = canvas.GetScaleFactor();
        float w = float(Screen::Width()), h = float(Screen::Height());
        Vector2 pivot = rt ? rt->GetPivot() : Vector2(0.5f);
        // On a 1080x1920 screen at scale 2 the size is 540x960. With a centred pivot the rectangle
        // starts at (-270, -480) and the position is (540, 960), so that corner maps to pixel (0,
        // 0).
        Vector2 size{w / s, h / s};
        rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        Vector3 position(pivot.x * w, pivot.y * h, 0.0f);
        if (rt) {
            rt->DriveSize(size);
            // Position, scale and rotation are written only when they differ, so a settled canvas
            // leaves its transform untouched.
            if (rt->GetLocalPosition() != position) rt->SetLocalPosition(position);
            if (rt->GetLocalScale() != Vector3(s, s, 1)) rt->SetLocalScale({s, s, 1});
            if (rt->GetLocalRotation() != Quaternion(1, 0, 0, 0))
                rt->SetLocalRotation(Quaternion(1, 0, 0, 0));
        }
        ctx.matrix =
            glm::translate(Matrix4x4(1.0f), position) * glm::scale(Matrix4x4(1.0f), Vector3(s, s, 1));
    } else {
        if (rt) {
            // Ends the size driving done in overlay mode before the canvas's own rectangle is
            // read.
            rt->ReleaseDrive();
            rect = rt->GetRect();
        }
        if (canvas.GetFaceScreen()) {
            Vector2 screen;
            // Leaves before a layer is added, so a canvas out of view contributes nothing.
            if (!canvas.ProjectToScreen(go.GetTransform().GetPosition(), screen)) return;
            float ppu = canvas.GetPixelsPerUnit() > 0 ? canvas.GetPixelsPerUnit() : 1.0f;
            // Uses only the projected position and the unit scale; the transform's rotation and
            // scale play no part.
            ctx.matrix = glm::translate(Matrix4x4(1.0f), Vector3(screen, 0)) *
                         glm::scale(Matrix4x4(1.0f), Vector3(ppu, ppu, 1));
        } else {
            ctx.matrix = go.GetTransform().LocalToWorldMatrix();
            ctx.projection = &canvas;
        }
    }
    layers.push_back(Layer{canvas.GetSortingOrder(), {}});
    Walk(go, ctx, layers, layers.size() - 1, true, rect);
}

}  // namespace

// Can be called repeatedly: it does nothing without an application or while the hooks of the
// current one live. The token check matters as well as the pointer, because a new application may
// get the address of an old one.
void CanvasSystem::Install() {
    SystemState& s = S();
    Application* app = Application::Current();
    if (!app) return;
    if (s.app == app && !s.token.expired()) return;
    // The hook lambdas capture this pointer; after the function returns they are its only owners.
    auto token = std::make_shared<int>(0);
    s.token = token;
    s.app = app;
    Input::Install();
    EventSystem::ResetState();
    app->AddHook(
        FramePhase::Update, [token] { EventSystem::Process(); }, -100);
    app->AddHook(
        FramePhase::Render,
        [token] {
            UIDrawList& list = UIDrawList::Current();
            list.Clear();
            BuildDrawList(list);
        },
        -100);
}

void CanvasSystem::Register(Canvas& canvas) {
    Install();
    S().canvases.emplace_back(&canvas);
}

void CanvasSystem::Unregister(Canvas& canvas) {
    auto& list = S().canvases;
    // Also clears out references whose canvas is already gone.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<Canvas>& r) { return !r || r.Get() == &canvas; }),
               list.end());
}

// Replaces the contents of `out` with the elements to draw, lowest first. Walking also updates
// layout on the transforms, so this is not a pure query.
void CanvasSystem::Collect(std::vector<UIElement>& out) {
    out.clear();
    std::vector<std::pair<std::vector<int>, Canvas*>> roots;
    for (const Ref<Canvas>& ref : S().canvases) {
        Canvas* c = ref.Get();
        // Nested canvases are reached from their root in Walk; starting from them too would list
        // their elements twice.
        if (!c || !c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        roots.emplace_back(HierarchyKey(c->GetGameObject()), c);
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Layer> layers;
    for (auto& [key, canvas] : roots)
        WalkRootCanvas(*canvas, layers);
    // Stability keeps hierarchy order among equal sorting orders: layers with 0, 5, 0 become the
    // first 0, the second 0, then 5.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Layer& a, const Layer& b) { return a.sortingOrder < b.sortingOrder; });
    for (Layer& l : layers)
        out.insert(out.end(), l.elements.begin(), l.elements.end());
}

void CanvasSystem::BuildDrawList(UIDrawList& list) {
    std::vector<UIElement>& elements = S().scratch;
    Collect(elements);
    Emit(elements, list);
}

// Builds each element's mesh in its local space, moves the vertices to screen pixels and appends
// them in list order, so later elements cover earlier ones. `mesh` and `vertices` are overwritten
// for each element.
void CanvasSystem::Emit(const std::vector<UIElement>& elements, UIDrawList& list) {
    SystemState& s = S();
    UIMeshBuilder& mesh = s.mesh;
    // Plain colour is drawn with the glyph atlas's white block, so it batches with text.
    Font* font = Font::Default();
    for (const UIElement& e : elements) {
        if (!e.visible || !e.graphic || e.graphic->IsDestroyed()) continue;
        mesh.Clear();
        mesh.SetPixelsPerUnit(e.pixelsPerUnit);
        e.graphic->PopulateMesh(mesh, e.rect);
        const auto& src = mesh.Vertices();
        if (src.empty() || mesh.Indices().empty()) continue;
        const Texture* texture = mesh.GetTexture();
        const bool white = !texture && font;
        // All vertices of an untextured mesh get this one coordinate in place of their own.
        const Vector2 whiteUV = white ? font->WhiteUV() : Vector2(0);
        if (white) texture = &font->Atlas();
        Color tint = e.graphic->GetTint();
        auto& out = s.vertices;
        out.resize(src.size());
        bool visible = true;
        for (size_t i = 0; i < src.size() && visible; ++i) {
            Vector3 p = Vector3(e.matrix * Vector4(src[i].position, 0, 1));
            Vector2 screen(p);
            // One vertex that cannot be projected drops the whole element, as the mesh is not
            // clipped.
            if (e.projection && !e.projection->ProjectToScreen(p, screen)) visible = false;
            const Color& c = src[i].color;
            // Vertex colour times tint; the group's alpha fades only the alpha channel.
            out[i] = {screen, white ? whiteUV : src[i].uv,
                      Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * e.alpha)};
        }
        if (!visible) continue;
        // Expects four consecutive vertices per quad. Each quad moves as a whole by the rounding
        // of its first vertex: 10.3 shifts all four by -0.3 in x, which keeps its size.
        if (mesh.SnapQuadsToPixels()) {
            for (size_t q = 0; q + 3 < out.size(); q += 4) {
                Vector2 d = glm::round(out[q].position) - out[q].position;
                for (size_t k = 0; k < 4; ++k)
                    out[q + k].position += d;
            }
        }
        list.AddTriangles(out.data(), uint32_t(out.size()), mesh.Indices().data(),
                          uint32_t(mesh.Indices().size()), texture);
    }
}

bool CanvasSystem::Hit(const UIElement& e, Vector2 p) {
    if (!e.visible) return false;
    if (!e.projection) {
        // Moves the point into the element's own space, so rotated and scaled elements are tested
        // against their plain rectangle.
        Matrix4x4 inv = glm::inverse(e.matrix);
        Vector2 local = Vector2(inv * Vector4(p, 0, 1));
        return e.graphic->HitTest(local, e.rect);
    }
    // Projected quad: inside when on the same side of all four edges.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = e.corners[i], b = e.corners[(i + 1) % 4];
        // The sign tells on which side of edge a-b the point lies. Comparing signs with each
        // other, not with a fixed one, accepts both windings, as a canvas seen from behind has the
        // reverse one.
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        // A point exactly on an edge's line does not decide the side.
        if (s == 0) continue;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

// Searches from the end because the last element is drawn on top. The result points into
// `elements` and is valid only while that vector stays unchanged.
const UIElement* CanvasSystem::Raycast(const std::vector<UIElement>& elements, Vector2 p) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const UIElement& e = *it;
        // Asks the graphic again, since its state can change after the list was collected.
        if (!e.graphic || e.graphic->IsDestroyRequested() || !e.graphic->IsActiveAndEnabled()) continue;
        if (!e.receivesTouches || !e.blocksRaycasts || !e.graphic->IsRaycastTarget()) continue;
        if (Hit(e, p)) return &e;
    }
    return nullptr;
}

}  // namespace Engine
