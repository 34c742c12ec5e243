#pragma once

#include <string_view>
#include <vector>

namespace Engine {

class TypeInfo;

// All registered classes by full name. Registration happens in static initialisers; look-ups are
// valid from main on.
class TypeRegistry {
public:
    static void Register(TypeInfo& type);
    static const TypeInfo* Find(std::string_view fullName);
    static const std::vector<const TypeInfo*>& All();
    // Every non-abstract class that is `base` or derives from it, in registration order.
    static std::vector<const TypeInfo*> ConcreteSubclassesOf(const TypeInfo& base);

    // "Ns::Inner::Name<Ns::Arg>" -> "Ns.Inner.Name<Ns.Arg>".
    static std::string DottedName(std::string_view cppName);
};

}  // namespace Engine
