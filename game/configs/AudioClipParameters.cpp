/*
 * Converts a sound entry to and from a JSON object. A bad volume, an unknown key or a value that
 * is not an object fails the read, while a clip that cannot be resolved does not.
 */
#include "game/configs/AudioClipParameters.h"

#include <string>

#include "engine/core/Log.h"

using Tarnwick::Configs::AudioClipParameters;

namespace Engine {

bool FieldTraits<AudioClipParameters>::Read(AudioClipParameters& v, JsonView j, LoadContext& c) {
    if (!j.IsObject()) return Detail::FailKind(c, "an object", j);
    // Reading into a copy leaves v untouched on failure, and an omitted key keeps the value v came
    // with.
    AudioClipParameters read = v;
    bool ok = true;
    j.ForEachMember([&](const std::string& key, JsonView value) {
        // After the first failure the other members are ignored, so a later good one cannot set ok
        // back to true.
        if (!ok) return;
        if (key == "Volume") {
            ok = FieldTraits<float>::Read(read.Volume, value, c);
        } else if (key == "Clip") {
            // A separate context takes the clip's error, with the file, path and field copied so
            // the message still names the place.
            LoadContext clipContext(c.File());
            clipContext.SetObjectPath(c.ObjectPath());
            clipContext.SetField(c.Field());
            Object* clip = nullptr;
            if (!clipContext.ResolveReference(value, AudioClip::StaticType(), clip)) {
                Log::Error(clipContext.Error() + " (the sound is skipped)");
                clip = nullptr;
            }
            read.Clip = static_cast<AudioClip*>(clip);
        } else {
            ok = c.Fail("unknown field \"" + key + "\"");
        }
    });
    if (ok) v = read;
    return ok;
}

void FieldTraits<AudioClipParameters>::Write(const AudioClipParameters& v, JsonWriter out) {
    out.MakeObject();
    FieldTraits<Ref<AudioClip>>::Write(v.Clip, out.Member("Clip"));
    FieldTraits<float>::Write(v.Volume, out.Member("Volume"));
}

}  // namespace Engine
