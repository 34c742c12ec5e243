/*
 * Keeps one process-wide table of TypeInfo pointers, indexed by full name and listed in
 * registration order. The pointers are not owned, so a registered TypeInfo must outlive the
 * registry's use.
 */
#include "engine/reflect/TypeRegistry.h"

#include <string>
#include <unordered_map>

#include "engine/reflect/TypeInfo.h"

namespace Engine {

namespace {
struct Registry {
    std::vector<const TypeInfo*> all;
    std::unordered_map<std::string, const TypeInfo*> byName;
};
// Built on first call, so static initialisers in other source files can register in whatever order
// they run.
Registry& R() {
    static Registry registry;
    return registry;
}
}  // namespace

void TypeRegistry::Register(TypeInfo& type) {
    Registry& r = R();
    // The first type under a name wins; a later namesake enters neither container.
    if (r.byName.emplace(type.FullName(), &type).second) r.all.push_back(&type);
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) {
    auto& m = R().byName;
    auto it = m.find(std::string(fullName));
    return it == m.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() {
    return R().all;
}

std::vector<const TypeInfo*> TypeRegistry::ConcreteSubclassesOf(const TypeInfo& base) {
    std::vector<const TypeInfo*> result;
    for (const TypeInfo* t : R().all)
        if (t->IsA(base) && !t->IsAbstract()) result.push_back(t);
    return result;
}

std::string TypeRegistry::DottedName(std::string_view cppName) {
    std::string out;
    out.reserve(cppName.size());
    for (size_t i = 0; i < cppName.size(); ++i) {
        if (cppName[i] == ':' && i + 1 < cppName.size() && cppName[i + 1] == ':') {
            out += '.';
            ++i;
        } else if (cppName[i] == ' ' && i + 1 < cppName.size() && cppName[i + 1] == '>') {
            // Drops the space between closing brackets: "A<B<C> >" gives "A<B<C>>".
            continue;
        } else {
            out += cppName[i];
        }
    }
    return out;
}

}  // namespace Engine
