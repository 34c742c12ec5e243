#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace Engine {
class Object;
class Prefs;
}  // namespace Engine

namespace Ambrel::Modules::Data {

// How the data managers' values are encoded in the store:
// - int and float as store integers and floats; bool as the store integer 1 or 0 (any non-zero
//   integer reads as true); string as a store string;
// - a serializable object as a store string holding the engine's JSON form of its fields;
// - a date and time as a store string: the decimal text of DateTime::ToBinary.
// A reader returns its default when the key is absent or holds another kind of value. Writers
// never save. Failures log one error with the "[DataManager]: " tag and give the default.
class PrefsCodec {
public:
    static int32_t GetInt(const Engine::Prefs& prefs, std::string_view key, int32_t noKeyValue);
    static float GetFloat(const Engine::Prefs& prefs, std::string_view key, float noKeyValue);
    static bool GetBool(const Engine::Prefs& prefs, std::string_view key, bool noKeyValue);
    static std::string GetString(const Engine::Prefs& prefs, std::string_view key,
                                 std::string_view noKeyResult);
    // Reads the key's JSON into `into`. False, with the error logged when the key exists, when the
    // key is absent or its text is empty or not valid for the object's class (`into` is then unchanged).
    static bool GetSerialized(const Engine::Prefs& prefs, std::string_view key, Engine::Object& into);
    // The text "-1" (whoever stored it) reads as absent. A text that is not a decimal 64-bit
    // integer, or one outside the valid range, logs an error and gives the default.
    static Engine::DateTime GetDateTime(const Engine::Prefs& prefs, std::string_view key,
                                        const Engine::DateTime& noKeyValue);

    static void SetInt(Engine::Prefs& prefs, std::string_view key, int32_t value);
    static void SetFloat(Engine::Prefs& prefs, std::string_view key, float value);
    static void SetBool(Engine::Prefs& prefs, std::string_view key, bool value);
    static void SetString(Engine::Prefs& prefs, std::string_view key, std::string_view value);
    static void SetSerializable(Engine::Prefs& prefs, std::string_view key, const Engine::Object& value);
    static void SetDateTime(Engine::Prefs& prefs, std::string_view key, const Engine::DateTime& value);

    static std::string EncodeDateTime(const Engine::DateTime& value);
};

}  // namespace Ambrel::Modules::Data
