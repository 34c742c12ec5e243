/*
 * Formats an integer pair as rich text and converts it from and to JSON. Reading accepts an array
 * or an object, but writing produces the array, so a pair authored as an object is saved as [x,
 * y].
 */
#include "framework/core/Int2.h"

namespace Ambrel::Utilities {

std::string Int2::ToString() const {
    return "(<color=red><b>" + std::to_string(x) + "</b></color>:<color=#00db03><b>" + std::to_string(y) +
           "</b></color>)";
}

}  // namespace Ambrel::Utilities

namespace Engine {

bool FieldTraits<Ambrel::Utilities::Int2>::Read(Ambrel::Utilities::Int2& v, JsonView j, LoadContext& c) {
    // Values are read into a temporary, so a failed read leaves v unchanged, even when x was
    // valid.
    Ambrel::Utilities::Int2 r;
    if (j.IsArray() && j.Size() == 2) {
        if (!FieldTraits<int32_t>::Read(r.x, j[0], c) || !FieldTraits<int32_t>::Read(r.y, j[1], c))
            return false;
    } else if (j.IsObject() && j.Has("x") && j.Has("y") && j.Size() == 2) {
        if (!FieldTraits<int32_t>::Read(r.x, j.Find("x"), c) ||
            !FieldTraits<int32_t>::Read(r.y, j.Find("y"), c))
            return false;
    } else {
        return Detail::FailKind(c, "a pair of integers [x, y]", j);
    }
    v = r;
    return true;
}

void FieldTraits<Ambrel::Utilities::Int2>::Write(const Ambrel::Utilities::Int2& v, JsonWriter out) {
    out.MakeArray();
    out.Append().SetInt(v.x);
    out.Append().SetInt(v.y);
}

}  // namespace Engine
