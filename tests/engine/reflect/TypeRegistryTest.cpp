/*
 * Registers an abstract base with two concrete subclasses and queries the registry about them:
 * names, base chains, factories, fields and declared attributes. Each registration lists only what
 * its own class adds, and the tests check that lookups on a subclass also reach what its base
 * registered. The last test uses the same hierarchy to look up components by base type.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "support/Probe.h"

namespace ReflectTests::Deep {

// An attribute with a value, declared on Thing alone, so a lookup can check both that it is found
// and what it holds.
struct Order : Engine::TypeAttribute {
    explicit Order(int v) : value(v) {}
    int value;
};
struct Tag : Engine::TypeAttribute {};

class BaseThing : public Engine::Behaviour {
    ENGINE_OBJECT(BaseThing, Engine::Behaviour)
public:
    // Pure virtual, which keeps BaseThing abstract and out of the concrete subclasses.
    virtual int Kind() const = 0;
    int shared = 1;
};

class Thing : public BaseThing {
    ENGINE_OBJECT(Thing, BaseThing)
public:
    int Kind() const override { return 1; }
    float weight = 0.5f;
};

class OtherThing : public BaseThing {
    ENGINE_OBJECT(OtherThing, BaseThing)
public:
    int Kind() const override { return 2; }
};

ENGINE_REGISTER(BaseThing, t) {
    t.Field("shared", &BaseThing::shared);
    t.Declare(Tag{});
}
ENGINE_REGISTER(Thing, t) {
    t.Field("weight", &Thing::weight);
    t.Declare(Order{5});
}
ENGINE_REGISTER(OtherThing, t) {}

}  // namespace ReflectTests::Deep

using namespace ReflectTests::Deep;

TEST(TypeRegistry, FullDottedNamesAndBaseChains) {
    const auto& t = Thing::StaticType();
    // The registered name is the C++ scope with dots in place of the double colons.
    EXPECT_EQ(t.FullName(), "ReflectTests.Deep.Thing");
    EXPECT_EQ(t.Name(), "Thing");
    EXPECT_EQ(t.Base(), &BaseThing::StaticType());
    EXPECT_TRUE(t.IsA(Engine::Behaviour::StaticType()));
    EXPECT_TRUE(t.IsA(Engine::Object::StaticType()));
    EXPECT_FALSE(t.IsA(OtherThing::StaticType()));
    EXPECT_FALSE(BaseThing::StaticType().IsA(t));
    EXPECT_EQ(Engine::TypeRegistry::Find("ReflectTests.Deep.Thing"), &t);
    EXPECT_EQ(Engine::TypeRegistry::Find("Engine.Transform"), &Engine::Transform::StaticType());
    EXPECT_EQ(Engine::TypeRegistry::Find("Nope"), nullptr);
}

TEST(TypeRegistry, FactoriesAndAbstractClasses) {
    EXPECT_TRUE(BaseThing::StaticType().IsAbstract());
    EXPECT_TRUE(Engine::Behaviour::StaticType().IsAbstract());
    // The factory returns a raw pointer that the caller owns, here handed straight to a
    // unique_ptr.
    std::unique_ptr<Engine::Object> made(Thing::StaticType().Create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetType(), &Thing::StaticType());
    auto subclasses = Engine::TypeRegistry::ConcreteSubclassesOf(BaseThing::StaticType());
    ASSERT_EQ(subclasses.size(), 2u);
}

TEST(TypeRegistry, FieldsIncludeTheBasesAndDeclarationsAreInherited) {
    const auto& t = Thing::StaticType();
    std::vector<std::string> names;
    t.ForEachField([&](const Engine::FieldInfo& f) { names.push_back(f.Name()); });
    // Base fields come first, so shared precedes weight although Thing registers only the latter.
    EXPECT_EQ(names, (std::vector<std::string>{"shared", "weight"}));
    ASSERT_NE(t.Find<Order>(), nullptr);
    EXPECT_EQ(t.Find<Order>()->value, 5);
    // Tag sits on the base: Find climbs the chain and reaches it, while FindOwn looks at Thing
    // alone and returns null.
    EXPECT_NE(t.Find<Tag>(), nullptr);
    EXPECT_EQ(t.FindOwn<Tag>(), nullptr);
    // Inheritance runs down from the base only, so a sibling does not see Thing's Order.
    EXPECT_EQ(OtherThing::StaticType().Find<Order>(), nullptr);
}

TEST(TypeRegistry, GetComponentMatchesSubclasses) {
    Engine::GameObject go("Loose");
    // Attached first, so the lookup by base type returns this one, whose Kind is 2. Asking for
    // Thing passes over it, because a sibling is no match.
    go.AttachComponent(std::make_unique<OtherThing>());
    go.AttachComponent(std::make_unique<Thing>());
    EXPECT_EQ(go.GetComponent<BaseThing>()->Kind(), 2);
    EXPECT_EQ(go.GetComponent<Thing>()->Kind(), 1);
    std::vector<BaseThing*> all;
    go.GetComponents(all);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(go.GetComponent(BaseThing::StaticType()), go.GetComponent<BaseThing>());
}
