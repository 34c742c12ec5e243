/*
 * Translates typed values to and from the int, float and string kinds of the preference store.
 * Readers compare the stored kind before fetching, so an absent key or one of another kind yields
 * the caller's default; objects and dates go through GetString and then a parse, whose failure is
 * logged. No state is kept between calls, so the reader and writer of a type agree only through
 * their shared encoding and must change together.
 */
#include "framework/data/PrefsCodec.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/storage/JsonSerializer.h"
#include "engine/storage/Prefs.h"

namespace Ambrel::Modules::Data {

using Engine::Prefs;

namespace {
constexpr std::string_view NO_DATE_TIME = "-1";

void LogBadData(const char* what, std::string_view key) {
    Engine::Log::Error("[DataManager]: couldn't get correct data for " + std::string(what) + " from key \"" +
                       std::string(key) + "\"");
}
}  // namespace

int32_t PrefsCodec::GetInt(const Prefs& prefs, std::string_view key, int32_t noKeyValue) {
    return prefs.KindOf(key) == Prefs::Kind::Int ? prefs.GetInt(key) : noKeyValue;
}

float PrefsCodec::GetFloat(const Prefs& prefs, std::string_view key, float noKeyValue) {
    return prefs.KindOf(key) == Prefs::Kind::Float ? prefs.GetFloat(key) : noKeyValue;
}

bool PrefsCodec::GetBool(const Prefs& prefs, std::string_view key, bool noKeyValue) {
    // Shares the Int kind with GetInt, so a number stored by SetInt is readable here: 5 gives
    // true, 0 gives false.
    return prefs.KindOf(key) == Prefs::Kind::Int ? prefs.GetInt(key) != 0 : noKeyValue;
}

std::string PrefsCodec::GetString(const Prefs& prefs, std::string_view key, std::string_view noKeyResult) {
    return prefs.KindOf(key) == Prefs::Kind::String ? prefs.GetString(key) : std::string(noKeyResult);
}

bool PrefsCodec::GetSerialized(const Prefs& prefs, std::string_view key, Engine::Object& into) {
    if (!prefs.HasKey(key)) return false;
    // A key of another kind comes back as empty text, so it ends in the error below and not in the
    // silent exit above.
    std::string text = GetString(prefs, key, {});
    std::string error;
    if (!text.empty() && Engine::JsonSerializer::FromJson(text, into, error)) return true;
    LogBadData("serializable", key);
    return false;
}

Engine::DateTime PrefsCodec::GetDateTime(const Prefs& prefs, std::string_view key,
                                         const Engine::DateTime& noKeyValue) {
    // The marker doubles as the default, so an absent key, a key of another kind and a stored "-1"
    // all take the next line's exit without an error.
    std::string text = GetString(prefs, key, NO_DATE_TIME);
    if (text == NO_DATE_TIME) return noKeyValue;
    int64_t binary = 0;
    // from_chars stops without an error at the first character it cannot use, so the `end` test is
    // what refuses trailing text: "12x" parses as 12 but ends at the x.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), binary);
    Engine::DateTime result;
    if (ec != std::errc() || end != text.data() + text.size() ||
        !Engine::DateTime::FromBinary(binary, result)) {
        // A damaged or foreign value: the default, which the binding then writes back.
        LogBadData("date-time", key);
        return noKeyValue;
    }
    return result;
}

void PrefsCodec::SetInt(Prefs& prefs, std::string_view key, int32_t value) {
    prefs.SetInt(key, value);
}

void PrefsCodec::SetFloat(Prefs& prefs, std::string_view key, float value) {
    prefs.SetFloat(key, value);
}

void PrefsCodec::SetBool(Prefs& prefs, std::string_view key, bool value) {
    prefs.SetInt(key, value ? 1 : 0);
}

void PrefsCodec::SetString(Prefs& prefs, std::string_view key, std::string_view value) {
    prefs.SetString(key, value);
}

void PrefsCodec::SetSerializable(Prefs& prefs, std::string_view key, const Engine::Object& value) {
    prefs.SetString(key, Engine::JsonSerializer::ToJson(value));
}

void PrefsCodec::SetDateTime(Prefs& prefs, std::string_view key, const Engine::DateTime& value) {
    prefs.SetString(key, EncodeDateTime(value));
}

std::string PrefsCodec::EncodeDateTime(const Engine::DateTime& value) {
    return std::to_string(value.ToBinary());
}

}  // namespace Ambrel::Modules::Data
