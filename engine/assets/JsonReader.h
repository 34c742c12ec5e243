#pragma once

#include <string>

#include "engine/assets/JsonView.h"

namespace Engine {

// The one way outside JSON is parsed (authored files, stored values): every error of the parser is
// caught, numbers beyond the double range included; nesting deeper than MAX_DEPTH is refused before
// parsing (so nothing recursive ever sees it); a key given twice in one object is refused rather
// than letting the last one win silently. The error says what is wrong and where, without a file
// name (the caller adds it).
class JsonReader {
public:
    static constexpr int MAX_DEPTH = 64;

    static bool Parse(const std::string& text, Json& out, std::string& error);
};

}  // namespace Engine
