#pragma once

#include <string>

namespace Engine {

class LoadContext;

// The sound values of a numeric serialized field, declared with the field in the type registry:
//   t.Field("FireInterval", &WeaponStatsPreset::FireInterval, Engine::FieldRange(0.01, 60.0));
//   t.Field("EnemyStartNumberMinMax", &CoreConfig::EnemyStartNumberMinMax, Engine::FieldRange(0, 10000));
//   t.Field("Seed", &X::Seed, Engine::FieldRange(1, 100).Refuse());
// Every authored number of the field is checked as it loads: a plain number, each number of an
// array ([x, y], a list) and each number member of an object ({"x": …, "y": …}). A number outside
// [Min, Max] is reported as an error naming the file, the field, the value and the range, and the
// nearest bound is used instead; with Refuse() the asset fails to load instead (for fields where a
// bound is no sound value either). Non-numbers are left to the field's reader.
// Give every count, size, interval and duration a range; bounds are inclusive.
struct FieldRange {
    double Min = 0.0;
    double Max = 0.0;
    bool RefuseOutside = false;

    constexpr FieldRange(double min, double max) : Min(min), Max(max) {}
    constexpr FieldRange Refuse() const {
        FieldRange r = *this;
        r.RefuseOutside = true;
        return r;
    }
    // "0.01..60"
    std::string ToString() const;
    // One authored number: inside gives true; outside is reported through `context` and replaced
    // by the nearest bound (true), or fails the load when refused (false).
    bool Check(double& value, LoadContext& context) const;
};

}  // namespace Engine
