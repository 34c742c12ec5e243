/*
 * Binds one data member of a registered class to the type-erased FieldInfo interface. A call casts
 * the Object to T, applies the stored member pointer and hands the value to FieldTraits<M> or
 * FieldCopy. The casts are unchecked, so the object passed in must be a T or derive from it.
 */
#pragma once

#include "engine/reflect/FieldInfo.h"
#include "engine/reflect/FieldTraits.h"

namespace Engine {

// A serialized data member `M T::*`; the value kind's behaviour comes from FieldTraits<M>.
template <class T, class M>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string name, M T::*member) : FieldInfo(std::move(name)), _member(member) {}

    bool Read(Object& owner, JsonView value, LoadContext& context) const override {
        return FieldTraits<M>::Read(Self(owner), value, context);
    }
    void Write(const Object& owner, JsonWriter out) const override {
        FieldTraits<M>::Write(static_cast<const T&>(owner).*_member, out);
    }
    void Copy(const Object& from, Object& to) const override {
        FieldCopy(Self(to), static_cast<const T&>(from).*_member);
    }
    void Remap(Object& owner, const ObjectRemap& remap) const override {
        // For a value kind without a Remap, such as bool, the body is empty.
        if constexpr (requires(M & m) { FieldTraits<M>::Remap(m, remap); })
            FieldTraits<M>::Remap(Self(owner), remap);
    }

private:
    M& Self(Object& owner) const { return static_cast<T&>(owner).*_member; }
    M T::*_member;
};

}  // namespace Engine
