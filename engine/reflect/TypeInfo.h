#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/reflect/FieldInfo.h"
#include "engine/reflect/TypeAttribute.h"

namespace Engine {

class Object;

// Run-time description of a registered class: its full dotted name as messages print it
// ("Tarnwick.AppManagers.MConfig"), its base chain, a factory (none for abstract classes), its
// serialized fields and its class-level declarations. Built once, before main, and immutable
// afterwards except for the engine's dispatch hints.
class TypeInfo {
public:
    const std::string& FullName() const { return _fullName; }
    const std::string& Name() const { return _name; }  // the last segment of the full name
    const TypeInfo* Base() const { return _base; }
    int Depth() const { return _depth; }
    bool IsA(const TypeInfo& other) const {
        return other._depth <= _depth && _ancestors[other._depth] == &other;
    }
    bool IsAbstract() const { return _factory == nullptr; }
    // A new default instance, or nullptr for an abstract class. The caller owns it.
    Object* Create() const { return _factory ? _factory() : nullptr; }
    const std::type_info& CppType() const { return *_cppType; }

    // Own fields, in declaration order.
    const std::vector<std::unique_ptr<FieldInfo>>& OwnFields() const { return _fields; }
    // Searches this class, then its bases.
    const FieldInfo* FindField(std::string_view name) const;
    // Bases' fields first, then this class's.
    template <class F>
    void ForEachField(F&& f) const {
        if (_base) _base->ForEachField(f);
        for (auto& field : _fields)
            f(*field);
    }

    template <class A>
    const A* FindOwn() const {
        for (auto& attr : _attributes)
            if (auto* a = dynamic_cast<const A*>(attr.get())) return a;
        return nullptr;
    }
    template <class A>
    const A* Find() const {
        for (const TypeInfo* t = this; t; t = t->_base)
            if (auto* a = t->FindOwn<A>()) return a;
        return nullptr;
    }
    // Every declaration of class A on this class and its bases, the most basic class first (so a
    // derived class's declaration comes after, and overrides, its bases').
    template <class A, class F>
    void ForEachDeclaration(F&& f) const {
        if (_base) _base->ForEachDeclaration<A>(f);
        for (auto& attr : _attributes)
            if (auto* a = dynamic_cast<const A*>(attr.get())) f(*a);
    }
    template <class A>
    bool Has() const {
        return Find<A>() != nullptr;
    }

    // Dispatch hints: bits the engine sets when it learns that a class leaves a handler empty.
    mutable unsigned hints = 0;

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;

    std::string _fullName;
    std::string _name;
    const TypeInfo* _base = nullptr;
    int _depth = 0;
    std::vector<const TypeInfo*> _ancestors;  // root first, this last
    Object* (*_factory)() = nullptr;
    const std::type_info* _cppType = nullptr;
    std::vector<std::unique_ptr<FieldInfo>> _fields;
    std::vector<std::unique_ptr<TypeAttribute>> _attributes;
};

}  // namespace Engine
