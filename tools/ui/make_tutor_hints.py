#!/usr/bin/env python3
"""Writes the finger panel, the four self-running hint templates and the dev scene that shows them.

The finger is the same everywhere: an empty pivot at the fingertip ("Finger") with the pulsing press
ring under it and the pointing hand above it. Run from the project root: python3 tools/ui/make_tutor_hints.py
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2] / "assets"
UI_LAYER = 5
GLOVE = "#ffffff"
RING = "#ffc93c"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "Engine.RectTransform", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def finger(anchor=(0.5, 0.5), pos=(0, 0)):
    return {
        "name": "Finger", "layer": UI_LAYER,
        "components": [rect(anchor, size=(20, 20), pos=pos)],
        "children": [
            {"name": "Ring", "layer": UI_LAYER, "components": [
                rect(size=(190, 190)),
                {"type": "Tarnwick.UI.UIElementPulseRing", "color": RING, "raycastTarget": False,
                 "thickness": 16, "period": 1.2}]},
            {"name": "Hand", "layer": UI_LAYER, "components": [
                rect(size=(200, 260), pivot=(0.35, 0.99)),
                {"type": "Tarnwick.UI.UIElementFingerHand", "color": GLOVE, "raycastTarget": False}]},
        ],
    }


def ref(path, component):
    return {"object": path, "component": component}


def finger_refs():
    return {"_fingerRT": ref("Finger", "Engine.RectTransform"),
            "_fingerImage1": ref("Finger/Hand", "Tarnwick.UI.UIElementFingerHand"),
            "_fingerImage2": ref("Finger/Ring", "Tarnwick.UI.UIElementPulseRing")}


def write(relative, data):
    path = ROOT / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2) + "\n")


def panel():
    name = "UIPTutorFinger"
    return {
        "name": name, "layer": UI_LAYER,
        "components": [
            rect((0, 0), (1, 1), size=(0, 0)),
            {"type": "Engine.Canvas"},
            {"type": "Engine.GraphicRaycaster"},
            # The finger points at things; it never takes their touches.
            {"type": "Engine.CanvasGroup", "interactable": False, "blocksRaycasts": False},
            {"type": "Tarnwick.UI.UIPTutorFinger", **finger_refs()},
        ],
        # Anchored at the lower-left corner: moves to scene objects give screen points there.
        "children": [finger(anchor=(0, 0))],
    }


def hint(name, kind, fields, finger_anchor=(0.5, 0.5), size=(600, 600)):
    refs = finger_refs()
    if kind == "Tutor8" or kind == "TutorDragTo":
        refs = {"_fingerRT": refs["_fingerRT"]}
    return {
        "name": name, "layer": UI_LAYER,
        "components": [rect(size=size),
                       {"type": f"Tarnwick.UI.UIElement{kind}", **refs, **fields}],
        "children": [finger(anchor=finger_anchor)],
    }


HINTS = {
    "Tutor8": hint("Tutor8", "Tutor8", {"_lemniscateRadius": 200, "_heightCoef": 1, "_speedCoef": 2}),
    # The finger's anchor sits on the left edge: it slides across the hint's width.
    "TutorDragTo": hint("TutorDragTo", "TutorDragTo", {"_fingerHalfCycleTime": 0.75},
                        finger_anchor=(0, 0.5), size=(600, 300)),
    "TutorHoldTo": hint("TutorHoldTo", "TutorHoldTo", {"_fingerPushedScale": 0.7, "_fingerFadeDuration": 0.5,
                                                       "_fingerPushedTime": 1, "_fingerScaleDownDuration": 0.2,
                                                       "_fingerScaleUpDuration": 0.1}),
    "TutorSwipeTo": hint("TutorSwipeTo", "TutorSwipeTo", {
        "_fingerPushedScale": 0.7, "_fingerFadeDuration": 0.3, "_fingerScaleDownDuration": 0.2,
        "_swipeDistance": 260, "_swipeDuration": 0.6, "_disappearDelay": 0.35, "_disappearDuration": 0.3,
        "_swipeDirections": [[0, 1], [1, 0], [-1, 0]]}),
}

LABELS = {"Tutor8": "STEER", "TutorDragTo": "DRAG", "TutorHoldTo": "HOLD", "TutorSwipeTo": "SWIPE"}
# One band each, top to bottom: the figure eight alone is 566 units wide.
CELLS = {"Tutor8": (0.5, 0.875), "TutorDragTo": (0.5, 0.625), "TutorHoldTo": (0.5, 0.375),
         "TutorSwipeTo": (0.5, 0.125)}


def scene():
    cells = []
    for key, anchor in CELLS.items():
        cells.append({"name": f"{key} cell", "layer": UI_LAYER,
                      "components": [rect(anchor, size=(1080, 480))],
                      "children": [
                          # The hand hangs below its fingertip: the hint sits above the band's middle.
                          {"name": "Stage", "layer": UI_LAYER, "components": [rect(size=(10, 10), pos=(0, 90))],
                           "children": [{"template": f"templates/ui/hints/{key}.template.json", "name": key}]},
                          {"name": "Label", "layer": UI_LAYER, "components": [
                              rect((0, 1), size=(300, 90), pos=(30, -20), pivot=(0, 1)),
                              {"type": "Engine.Text", "text": LABELS[key], "fontSize": 56,
                               "alignment": "MiddleLeft", "color": "#2b2d42"}]}]})
    return {"objects": [
        # The hints ease with the shared curves: loaded with the scene, as the loading scene does.
        {"name": "Presets", "components": [
            {"type": "Engine.PreloadedAssets", "assets": ["configs/CurvesConfig.json"]}]},
        {"name": "Main Camera", "components": [
            {"type": "Engine.Camera", "main": True, "clearFlags": "SolidColor", "backgroundColor": "#cfe3c4"}]},
        {"name": "HintsCanvas", "layer": UI_LAYER, "components": [
            {"type": "Engine.RectTransform"},
            {"type": "Engine.Canvas", "renderMode": "ScreenSpaceOverlay"},
            {"type": "Engine.CanvasScaler", "scaleMode": "ScaleWithScreenSize",
             "referenceResolution": [1080, 1920], "screenMatchMode": "Expand", "matchWidthOrHeight": 0.5}],
         "children": cells},
    ]}


def main():
    write("templates/ui/UIPTutorFinger.template.json", panel())
    for key, data in HINTS.items():
        write(f"templates/ui/hints/{key}.template.json", data)
    write("scenes/TutorialHints.scene.json", scene())


if __name__ == "__main__":
    main()
