#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/DateTime.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Manager.h"
#include "framework/data/PrefsCodec.h"

namespace Ambrel::Modules::Data {

// Base of the manager that owns the persistent data (`class MData : public DataManager<MData>`):
// typed readers and writers over the application's store (Engine::Prefs::Main) in the encodings of
// PrefsCodec, and bindings of reactive values to store keys. Adds no state of its own.
//
// A binding sets the value from the key (or `noKeyValue` when the key is absent), then writes
// every value it receives back to the key: at once (the current value, so after binding the key
// always exists) and on every change, followed by a save when `saveOnChange` is set. The
// subscription goes into LifetimeDisposables, so writes stop when the manager is disabled or
// aborts its registration. Writes without a save stay in the store's memory until the next save
// (of any binding, SaveData, or the application's shutdown).
template <class T>
class DataManager : public Core::ManagersCore::Manager<T> {
    ENGINE_OBJECT_TEMPLATE(DataManager, Core::ManagersCore::Manager<T>)
public:
    int32_t GetIntFromPrefs(std::string_view prefKey, int32_t noKeyValue) const {
        return PrefsCodec::GetInt(Store(), prefKey, noKeyValue);
    }
    float GetFloatFromPrefs(std::string_view prefKey, float noKeyValue) const {
        return PrefsCodec::GetFloat(Store(), prefKey, noKeyValue);
    }
    bool GetBoolFromPrefs(std::string_view prefKey, bool noKeyValue) const {
        return PrefsCodec::GetBool(Store(), prefKey, noKeyValue);
    }
    std::string GetStringFromPrefs(std::string_view prefKey, std::string_view noKeyResult) const {
        return PrefsCodec::GetString(Store(), prefKey, noKeyResult);
    }
    // A new S read from the key's JSON, or `noKeyResult` when the key is absent, empty or not valid
    // JSON for S (the last two log an error). S is an engine Object with serialized fields.
    template <class S>
    std::unique_ptr<S> GetSerializedFromPrefs(std::string_view prefKey,
                                              std::unique_ptr<S> noKeyResult) const {
        static_assert(std::is_base_of_v<Engine::Object, S>, "serializable values are engine objects");
        if (!Store().HasKey(prefKey)) return noKeyResult;
        auto read = std::make_unique<S>();
        if (PrefsCodec::GetSerialized(Store(), prefKey, *read)) return read;
        return noKeyResult;
    }
    Engine::DateTime GetDateTimeFromPrefs(std::string_view prefKey,
                                          const Engine::DateTime& noKeyValue) const {
        return PrefsCodec::GetDateTime(Store(), prefKey, noKeyValue);
    }

    void SetIntToPrefs(std::string_view prefKey, int32_t setValue) {
        PrefsCodec::SetInt(Store(), prefKey, setValue);
    }
    void SetFloatToPrefs(std::string_view prefKey, float setValue) {
        PrefsCodec::SetFloat(Store(), prefKey, setValue);
    }
    void SetBoolToPrefs(std::string_view prefKey, bool setValue) {
        PrefsCodec::SetBool(Store(), prefKey, setValue);
    }
    void SetStringToPrefs(std::string_view prefKey, std::string_view setValue) {
        PrefsCodec::SetString(Store(), prefKey, setValue);
    }
    void SetSerializableToPrefs(std::string_view prefKey, const Engine::Object& setValue) {
        PrefsCodec::SetSerializable(Store(), prefKey, setValue);
    }
    void SetDateTimeToPrefs(std::string_view prefKey, const Engine::DateTime& setValue) {
        PrefsCodec::SetDateTime(Store(), prefKey, setValue);
    }

    void BindIntRP(Engine::ReactiveProperty<int32_t>& reactiveProperty, std::string prefKey,
                   int32_t noKeyValue, bool saveOnChange) {
        reactiveProperty.SetValue(GetIntFromPrefs(prefKey, noKeyValue));
        Bind(reactiveProperty, std::move(prefKey), saveOnChange, &PrefsCodec::SetInt);
    }
    void BindFloatRP(Engine::ReactiveProperty<float>& reactiveProperty, std::string prefKey, float noKeyValue,
                     bool saveOnChange) {
        reactiveProperty.SetValue(GetFloatFromPrefs(prefKey, noKeyValue));
        Bind(reactiveProperty, std::move(prefKey), saveOnChange, &PrefsCodec::SetFloat);
    }
    void BindBoolRP(Engine::ReactiveProperty<bool>& reactiveProperty, std::string prefKey, bool noKeyValue,
                    bool saveOnChange) {
        reactiveProperty.SetValue(GetBoolFromPrefs(prefKey, noKeyValue));
        Bind(reactiveProperty, std::move(prefKey), saveOnChange, &PrefsCodec::SetBool);
    }
    void BindStringRP(Engine::ReactiveProperty<std::string>& reactiveProperty, std::string prefKey,
                      std::string_view noKeyValue, bool saveOnChange) {
        reactiveProperty.SetValue(GetStringFromPrefs(prefKey, noKeyValue));
        Bind(reactiveProperty, std::move(prefKey), saveOnChange,
             [](Engine::Prefs& p, std::string_view k, const std::string& v) {
                 PrefsCodec::SetString(p, k, v);
             });
    }
    void BindDateTimeRP(Engine::ReactiveProperty<Engine::DateTime>& reactiveProperty, std::string prefKey,
                        const Engine::DateTime& noKeyValue, bool saveOnChange) {
        reactiveProperty.SetValue(GetDateTimeFromPrefs(prefKey, noKeyValue));
        Bind(reactiveProperty, std::move(prefKey), saveOnChange, &PrefsCodec::SetDateTime);
    }

    // Flushes the store to disk.
    void SaveData() { Store().Save(); }
    // Deletes every key of the store, not only this manager's; does not save. Bound values keep
    // their values and write their keys again on their next change.
    void ResetData() { Store().DeleteAll(); }

protected:
    DataManager() = default;

private:
    static Engine::Prefs& Store() { return Engine::Prefs::Main(); }

    template <class V, class Write>
    void Bind(Engine::ReactiveProperty<V>& reactiveProperty, std::string prefKey, bool saveOnChange,
              Write write) {
        reactiveProperty
            .Subscribe([key = std::move(prefKey), saveOnChange, write](const V& value) {
                Engine::Prefs& store = Store();
                write(store, key, value);
                if (saveOnChange) store.Save();
            })
            .AddTo(this->LifetimeDisposables);
    }
};

}  // namespace Ambrel::Modules::Data
