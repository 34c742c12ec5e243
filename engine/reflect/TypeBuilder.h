#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/reflect/MemberField.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

namespace Detail {
template <class T>
constexpr std::string_view PrettyName() {
    return __PRETTY_FUNCTION__;
}
// The C++ qualified name of T, taken from the compiler's function signature.
template <class T>
std::string_view CppName() {
    std::string_view s = PrettyName<T>();
    size_t start = s.find("T = ");
    if (start == std::string_view::npos) return s;
    start += 4;
    size_t end = s.find_first_of(";]", start);
    return s.substr(start, end - start);
}
}  // namespace Detail

// Describes class T while its TypeInfo is built: serialized fields and class-level declarations.
template <class T>
class TypeBuilder {
public:
    using Describe = void (*)(TypeBuilder&);

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        _info._fields.push_back(std::make_unique<MemberField<T, M>>(std::move(name), member));
        return *this;
    }
    // A numeric field with its sound values (FieldRange.h).
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member, const FieldRange& range) {
        Field(std::move(name), member);
        _info._fields.back()->SetRange(range);
        return *this;
    }
    template <class A>
    TypeBuilder& Declare(A attribute) {
        _info._attributes.push_back(std::make_unique<A>(std::move(attribute)));
        return *this;
    }
    // Makes a concrete class impossible to create from data (a base meant only for deriving).
    TypeBuilder& Abstract() {
        _info._factory = nullptr;
        return *this;
    }

    static const TypeInfo& Build(Describe describe) {
        auto* info = new TypeInfo();  // lives for the whole process
        info->_fullName = TypeRegistry::DottedName(Detail::CppName<T>());
        info->_name = ShortName(info->_fullName);
        info->_cppType = &typeid(T);
        if constexpr (!std::is_void_v<typename T::Super>) {
            info->_base = &T::Super::StaticType();
            info->_ancestors = info->_base->_ancestors;
            info->_depth = info->_base->_depth + 1;
        }
        info->_ancestors.push_back(info);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->_factory = []() -> Object* { return new T(); };
        TypeBuilder builder(*info);
        if (describe) describe(builder);
        TypeRegistry::Register(*info);
        return *info;
    }

private:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}
    static std::string ShortName(const std::string& full) {
        size_t angle = full.find('<');
        size_t dot = full.rfind('.', angle == std::string::npos ? std::string::npos : angle);
        return dot == std::string::npos ? full : full.substr(dot + 1);
    }
    TypeInfo& _info;
};

}  // namespace Engine

// Inside the body of every registered class, first thing: names the class and its base.
#define ENGINE_OBJECT(Class, BaseClass)                  \
public:                                                  \
    using Super = BaseClass;                             \
    using ThisClass = Class;                             \
    static const ::Engine::TypeInfo& StaticType();       \
    const ::Engine::TypeInfo& GetType() const override { \
        return StaticType();                             \
    }                                                    \
                                                         \
private:                                                 \
    static void DescribeType(::Engine::TypeBuilder<Class>& builder);

// The same for class templates, whose TypeInfo is built on first use.
#define ENGINE_OBJECT_TEMPLATE(Class, BaseClass)                                              \
public:                                                                                       \
    using Super = BaseClass;                                                                  \
    using ThisClass = Class;                                                                  \
    static const ::Engine::TypeInfo& StaticType() {                                           \
        static const ::Engine::TypeInfo& info = ::Engine::TypeBuilder<Class>::Build(nullptr); \
        return info;                                                                          \
    }                                                                                         \
    const ::Engine::TypeInfo& GetType() const override {                                      \
        return StaticType();                                                                  \
    }                                                                                         \
                                                                                              \
private:

// In the class's source file, inside its namespace. The block that follows (a member of the class,
// so private fields may be named) describes fields and declarations through `builder`:
// ENGINE_REGISTER(CHealth, t) { t.Field("MaxHealth", &CHealth::MaxHealth); }
#define ENGINE_REGISTER(Class, builder)                                                                    \
    const ::Engine::TypeInfo& Class::StaticType() {                                                        \
        static const ::Engine::TypeInfo& info = ::Engine::TypeBuilder<Class>::Build(&Class::DescribeType); \
        return info;                                                                                       \
    }                                                                                                      \
    [[maybe_unused]] static const ::Engine::TypeInfo& engineRegistered_##Class = Class::StaticType();      \
    void Class::DescribeType([[maybe_unused]] ::Engine::TypeBuilder<Class>& builder)
