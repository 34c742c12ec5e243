/*
 * Reads and writes colours, rectangles, rotations and object references as JSON. The value types
 * go through ReadFloats and WriteFloats as fixed-length number arrays, and colours may also be
 * read from hex text. Readers fill a local array and assign the target only once everything has
 * parsed, so a failed read leaves the old value in place. Mismatches are reported through
 * FailKind, whose result the readers return directly.
 */
#include "engine/reflect/FieldTraits.h"

#include <cstdio>
#include <stdexcept>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/reflect/SerializedDictionary.h"

namespace Engine {

namespace Detail {

void ThrowMissingKey() {
    throw std::out_of_range("key not in the table");
}

bool FailKind(LoadContext& context, const char* expected, JsonView got) {
    std::string text = std::string("wrong value type: expected ") + expected + ", got " + got.KindName();
    // Quotes the offending text, so a mistyped colour or name can be found in the asset.
    if (got.IsString()) text += " \"" + got.AsString() + "\"";
    return context.Fail(text);
}

bool ReadFloats(float* out, int n, JsonView j, LoadContext& c) {
    // The length must match exactly; neither missing nor extra numbers are accepted.
    if (!j.IsArray() || int(j.Size()) != n) {
        std::string expected = "an array of " + std::to_string(n) + " numbers";
        return FailKind(c, expected.c_str(), j);
    }
    for (int i = 0; i < n; ++i) {
        if (!j[size_t(i)].IsNumber()) {
            std::string expected = "an array of " + std::to_string(n) + " numbers";
            return FailKind(c, expected.c_str(), j[size_t(i)]);
        }
        // A failure here leaves earlier elements of out already written, so callers pass a scratch
        // array.
        if (!FieldTraits<float>::Read(out[i], j[size_t(i)], c)) return false;
    }
    return true;
}

void WriteFloats(const float* in, int n, JsonWriter out) {
    out.MakeArray();
    for (int i = 0; i < n; ++i)
        out.Append().SetDouble(double(in[i]));
}

// An asset is written as its path string, a game object as {"object": path}, and a component as
// the same with its type name under "component". Null and other kinds of object become null.
void WriteReference(const Object* object, JsonWriter out) {
    if (!object) return out.SetNull();
    if (auto* asset = dynamic_cast<const Asset*>(object)) return out.SetString(asset->AssetPath());
    if (auto* go = dynamic_cast<const GameObject*>(object)) return out.Member("object").SetString(go->Path());
    if (auto* c = dynamic_cast<const Component*>(object)) {
        out.Member("object").SetString(c->GetGameObject().Path());
        out.Member("component").SetString(c->GetType().FullName());
        return;
    }
    out.SetNull();
}

}  // namespace Detail

namespace {
// Gives 0 to 15, or -1 for a character that is no hex digit.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

bool FieldTraits<Color>::Read(Color& v, JsonView j, LoadContext& c) {
    if (j.IsString()) {
        const std::string& s = j.AsString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so "#RRGGBB" and three-number arrays give an opaque colour.
            float ch[4] = {0, 0, 0, 1};
            // Each pass takes the two digits after index i: "#FF8000" gives 255, 128 and 0, so
            // 1.0, about 0.502 and 0.0. Nine characters add a fourth pass for alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) return Detail::FailKind(c, "a colour", j);
                ch[i / 2] = float(hi * 16 + lo) / 255.0f;
            }
            v = {ch[0], ch[1], ch[2], ch[3]};
            return true;
        }
        return Detail::FailKind(c, "a colour (\"#RRGGBB\" or [r, g, b, a])", j);
    }
    if (j.IsArray() && (j.Size() == 3 || j.Size() == 4)) {
        float ch[4] = {0, 0, 0, 1};
        if (!Detail::ReadFloats(ch, int(j.Size()), j, c)) return false;
        v = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    return Detail::FailKind(c, "a colour (\"#RRGGBB\" or [r, g, b, a])", j);
}

void FieldTraits<Color>::Write(const Color& v, JsonWriter out) {
    // Colours go out as four numbers, even those that were read from hex text.
    float ch[4] = {v.r, v.g, v.b, v.a};
    Detail::WriteFloats(ch, 4, out);
}

bool FieldTraits<Rect>::Read(Rect& v, JsonView j, LoadContext& c) {
    float f[4];
    if (!Detail::ReadFloats(f, 4, j, c)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

void FieldTraits<Rect>::Write(const Rect& v, JsonWriter out) {
    // The order must match the one Read uses to fill the rectangle.
    float f[4] = {v.x, v.y, v.width, v.height};
    Detail::WriteFloats(f, 4, out);
}

bool FieldTraits<Quaternion>::Read(Quaternion& v, JsonView j, LoadContext& c) {
    float e[3];
    if (!Detail::ReadFloats(e, 3, j, c)) return false;
    // Rotations are authored as three Euler angles, so a four-number quaternion array is rejected
    // by the length check.
    v = Math::Euler({e[0], e[1], e[2]});
    return true;
}

void FieldTraits<Quaternion>::Write(const Quaternion& v, JsonWriter out) {
    Vector3 e = Math::ToEuler(v);
    // Passing &e[0] relies on the three components lying next to each other in memory.
    Detail::WriteFloats(&e[0], 3, out);
}

}  // namespace Engine
