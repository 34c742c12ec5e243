/*
 * Hands out integer ids for property names and stores global float and colour values under those
 * ids. Names and ids last for the whole run, while the values can be cleared separately. The
 * values sit in plain lists, which the renderer walks by index through ForEachGlobal.
 */
#include "engine/render/Shader.h"

#include <unordered_map>
#include <vector>

namespace Engine {

namespace {
struct Registry {
    std::unordered_map<std::string, int> ids;
    // An id is an index into this list. Slot 0 is taken from the start as the answer for unknown
    // ids, so the first name registered gets 1.
    std::vector<std::string> names{""};
    std::vector<std::pair<int, float>> floats;
    std::vector<std::pair<int, Color>> colors;
};
Registry& R() {
    static Registry r;
    return r;
}
template <class V>
void SetIn(std::vector<std::pair<int, V>>& list, int id, const V& value) {
    // Replacing in place keeps one entry per id and leaves the indices of the others alone. The
    // search is linear, so cost grows with the number of globals.
    for (auto& [k, v] : list)
        if (k == id) {
            v = value;
            return;
        }
    list.emplace_back(id, value);
}
}  // namespace

bool Shader::IsBuiltIn(std::string_view name) {
    return name == "Lit" || name == "Unlit" || name == "Particle" || name == "Sky";
}

const char* Shader::BuiltInNames() {
    return "Lit, Unlit, Particle, Sky";
}

int Shader::PropertyToID(std::string_view name) {
    Registry& r = R();
    std::string key(name);
    auto it = r.ids.find(key);
    if (it != r.ids.end()) return it->second;
    int id = int(r.names.size());
    // The key is copied here before it is moved into the map below; swapping the two lines would
    // store a moved-from name. Growing this list can also invalidate references returned earlier
    // by PropertyName.
    r.names.push_back(key);
    r.ids.emplace(std::move(key), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    const Registry& r = R();
    return id > 0 && size_t(id) < r.names.size() ? r.names[size_t(id)] : r.names[0];
}

void Shader::SetGlobalFloat(int id, float value) {
    SetIn(R().floats, id, value);
}
float Shader::GetGlobalFloat(int id) {
    for (auto& [k, v] : R().floats)
        if (k == id) return v;
    return 0.0f;
}
void Shader::SetGlobalColor(int id, const Color& value) {
    SetIn(R().colors, id, value);
}
Color Shader::GetGlobalColor(int id) {
    for (auto& [k, v] : R().colors)
        if (k == id) return v;
    return Color::Clear();
}
void Shader::ClearGlobals() {
    R().floats.clear();
    R().colors.clear();
}
int Shader::GlobalFloatCount() {
    return int(R().floats.size());
}
int Shader::GlobalFloatId(int index) {
    // The index is not checked here or in the accessors below: it must be at least 0 and less than
    // the matching count.
    return R().floats[size_t(index)].first;
}
float Shader::GlobalFloatAt(int index) {
    return R().floats[size_t(index)].second;
}
int Shader::GlobalColorCount() {
    return int(R().colors.size());
}
int Shader::GlobalColorId(int index) {
    return R().colors[size_t(index)].first;
}
Color Shader::GlobalColorAt(int index) {
    return R().colors[size_t(index)].second;
}

}  // namespace Engine
