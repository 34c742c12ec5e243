#include "engine/assets/JsonReader.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace Engine {

namespace {

// Line and column of byte offset `byte` (1-based) in `text`.
std::string Position(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The byte offset at which the nesting first goes deeper than MAX_JSON_DEPTH, or npos. Scanned
// before parsing, so a hostile file never reaches a recursive reader or builder.
size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '{' || ch == '[') {
            if (++depth > JsonReader::MAX_DEPTH) return i + 1;
        } else if (ch == '}' || ch == ']') {
            --depth;
        }
    }
    return std::string::npos;
}

// Object members' keys, tracked while parsing to find a key given twice in one object.
struct KeyTracker {
    struct Frame {
        bool isObject = false;
        size_t index = 0;  // elements of an array done so far
        std::string key;   // member being read, in an object
        std::set<std::string> keys;
    };
    std::vector<Frame> frames;
    std::string duplicate;  // "/components/0/name" of the first key given twice

    std::string PathTo(const std::string& last) const {
        std::string path;
        for (const Frame& f : frames) {
            if (&f == &frames.back()) break;
            path += "/" + (f.isObject ? f.key : std::to_string(f.index));
        }
        return path + "/" + last;
    }
    void ElementDone() {
        if (!frames.empty() && !frames.back().isObject) ++frames.back().index;
    }
    bool Event(Json::parse_event_t event, const Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                frames.push_back({event == Json::parse_event_t::object_start, 0, {}, {}});
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!frames.empty()) frames.pop_back();
                ElementDone();
                break;
            case Json::parse_event_t::key:
                if (!frames.empty() && parsed.is_string()) {
                    Frame& f = frames.back();
                    f.key = parsed.get<std::string>();
                    if (!f.keys.insert(f.key).second && duplicate.empty()) duplicate = PathTo(f.key);
                }
                break;
            case Json::parse_event_t::value:
                ElementDone();
                break;
        }
        return true;
    }
};

}  // namespace

bool JsonReader::Parse(const std::string& text, Json& out, std::string& error) {
    if (size_t at = TooDeepAt(text); at != std::string::npos) {
        error = "nested deeper than " + std::to_string(MAX_DEPTH) + " levels at " + Position(text, at);
        return false;
    }
    KeyTracker keys;
    try {
        out = Json::parse(text, [&keys](int, Json::parse_event_t event, Json& parsed) {
            return keys.Event(event, parsed);
        });
    } catch (const Json::parse_error& e) {
        error = "malformed JSON at " + Position(text, e.byte);
        return false;
    } catch (const Json::out_of_range& e) {
        // Numbers beyond the double range: the reader's text names the number in quotes.
        std::string what = e.what();
        size_t open = what.find('\'');
        size_t close = what.rfind('\'');
        error = open != std::string::npos && close > open
                    ? "number " + what.substr(open + 1, close - open - 1) + " is out of range"
                    : "unreadable JSON (" + what + ")";
        return false;
    } catch (const std::exception& e) {
        error = std::string("unreadable JSON (") + e.what() + ")";
        return false;
    }
    if (!keys.duplicate.empty()) {
        error = "key '" + keys.duplicate + "' is given twice";
        out = Json();
        return false;
    }
    return true;
}

}  // namespace Engine
