/*
 * Reads the start-up settings from project.json and checks them one by one. The first scene is
 * required; the frame rate and the fixed step are optional and leave the caller's values in place
 * when absent. Each setting is stored as soon as it passes, so a failure further down leaves the
 * earlier ones already written to the output.
 */
#include "engine/assets/ProjectSettings.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonView.h"
#include "engine/assets/LoadContext.h"
#include "engine/reflect/FieldRange.h"

namespace Engine {

namespace {
constexpr FieldRange FRAME_RATE_RANGE(10, 1000);
constexpr FieldRange FIXED_STEP_RANGE(0.001, 0.1);  // seconds: 10 to 1000 physics steps a second
}  // namespace

bool ProjectSettings::Load(ProjectSettings& out, std::string& error) {
    const std::string file = "project.json";
    Json json;
    if (!AssetDatabase::ReadJson(file, json, error)) {
        // Only a missing file gets the folder added, as that tells the user where it was looked
        // for; the comparison depends on the exact wording of the ReadJson error.
        if (error == file + ": file not found") error += " in " + AssetDatabase::Root().string();
        return false;
    }
    LoadContext context(file);
    JsonView view(&json);
    if (!view.IsObject()) {
        error = file + ": expected an object";
        return false;
    }
    JsonView scene = view.Find("firstScene");
    if (!scene.IsString() || scene.AsString().empty()) {
        error = file + ": field 'firstScene': expected a scene name";
        return false;
    }
    out.firstScene = scene.AsString();
    JsonView fps = view.Find("targetFrameRate");
    // An explicit null is not absent, so it fails the integer test below instead of selecting the
    // default.
    if (!fps.IsAbsent()) {
        context.SetField("targetFrameRate");
        if (!fps.IsInteger()) {
            error = file + ": field 'targetFrameRate': expected an integer, got " + fps.KindName();
            return false;
        }
        // AsInt saturates, so an integer beyond the int64 range still reaches the range check as a
        // number far above 1000.
        double v = double(fps.AsInt());
        if (!FRAME_RATE_RANGE.Check(v, context)) {
            error = context.Error();
            return false;
        }
        out.targetFrameRate = int(v);
    }
    JsonView step = view.Find("fixedDeltaTime");
    if (!step.IsAbsent()) {
        // Set before the range check so that messages made through the context name this field and
        // not the previous one.
        context.SetField("fixedDeltaTime");
        if (!step.IsNumber()) {
            error = file + ": field 'fixedDeltaTime': expected a number, got " + step.KindName();
            return false;
        }
        double v = step.AsDouble();
        if (!FIXED_STEP_RANGE.Check(v, context)) {
            error = context.Error();
            return false;
        }
        out.fixedDeltaTime = float(v);
    }
    return true;
}

}  // namespace Engine
