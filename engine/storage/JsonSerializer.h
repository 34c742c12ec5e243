#pragma once

#include <string>
#include <string_view>

namespace Engine {

class Object;

// An object's serialized fields (its TypeInfo fields, bases first) as one JSON object, and back.
// Each field uses its FieldTraits form, the same as in authored scenes and assets, so the text
// reads back to equal values. Members are written in field order; no type name is written.
// References are written as asset paths or scene object paths; reading resolves them against the
// asset database and the loaded scenes.
class JsonSerializer {
public:
    // Compact JSON unless `indent` is positive.
    static std::string ToJson(const Object& object, int indent = -1);

    // Sets the fields named in `json` (a JSON object); fields it leaves out keep their values.
    // Invalid JSON, a member that is not a field of the object's class or a value of the wrong
    // kind fails with one message in `error` ("<Type>: field '<name>': <what>") and leaves the
    // object unchanged: the fields are read into a scratch instance of the class first and copied
    // over only when all of them read.
    static bool FromJson(std::string_view json, Object& object, std::string& error);
};

}  // namespace Engine
