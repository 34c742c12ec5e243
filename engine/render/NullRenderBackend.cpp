/*
 * Takes the UI command and triangle counts for the frame before clearing the list that holds them.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/render/UIDrawList.h"

namespace Engine {

void NullRenderBackend::RenderFrame(FrameStats& stats) {
    UIDrawList& list = UIDrawList::Current();
    stats.uiCommands = int(list.Commands().size());
    stats.uiTriangles = int(list.Indices().size() / 3);
    list.Clear();
}

}  // namespace Engine
