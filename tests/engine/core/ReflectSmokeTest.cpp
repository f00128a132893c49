/*
 * Fills a component's fields from JSON text through its registered type description, then fires
 * the event lists that were read and looks at what the bound methods did. Each type describes
 * itself in a static Describe, the registry turns that into a TypeInfo, and its fields read values
 * with a context that resolves references and says where an error lies. The type must be
 * registered before it is looked up.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "support/DataText.h"

using namespace engine;

namespace {
enum class Kind { A = 0, B = 1 };
struct Rec {
    std::string LanguageKey;
    std::vector<std::string> Value;
    static void Describe(TypeBuilder<Rec>& t) {
        t.Field("LanguageKey", &Rec::LanguageKey);
        t.Field("Value", &Rec::Value);
    }
};
class Thing : public Behaviour {
public:
    int count = 0;
    float speed = 1;
    Kind kind = Kind::A;
    Vector3 where;
    Color tint;
    std::vector<Rec> recs;
    Ref<SceneObject> other;
    Ref<engine::Transform> otherT;
    EventList<> onHit;
    EventList<int> onValue;
    int last = -1;
    void Bump() { ++count; }
    void Set(int v) { last = v; }
    static void Describe(TypeBuilder<Thing>& t) {
        t.Field("count", &Thing::count)
            .Field("speed", &Thing::speed)
            .Field("kind", &Thing::kind)
            .Field("where", &Thing::where)
            .Field("tint", &Thing::tint)
            .Field("recs", &Thing::recs)
            .Field("other", &Thing::other)
            .Field("otherT", &Thing::otherT)
            .Field("onHit", &Thing::onHit)
            .Field("onValue", &Thing::onValue);
        t.Method("Bump", &Thing::Bump).Method("Set", &Thing::Set);
    }
};
struct Ctx : LoadContext {
    // Has no initial value, so the test must set it before the first reference is resolved.
    SceneObject* obj;
    SceneObject* ResolveObject(std::string_view id) override { return id == "x" ? obj : nullptr; }
    std::string Where() const override { return "test.json, object 'x'"; }
};
}  // namespace

TEST(ReflectSmoke, ReadsFieldsAndBindsCalls) {
    Runtime runtime;
    TypeRegistry::Get().Add<Thing>("Thing");
    SceneObject& o = World::Get().CreateObject("x");
    auto& thing = o.AddComponent<Thing>();
    Ctx ctx;
    ctx.obj = &o;
    const TypeInfo* info = TypeRegistry::Get().Find("Thing");
    ASSERT_TRUE(info);
    auto doc = DataText(R"({"count": 3, "speed": 2.5, "kind": 1, "where": [1,2],
        "tint": "#ff000080", "recs": [{"LanguageKey": "English", "Value": ["a","b"]}],
        "other": {"ref": "x"}, "otherT": {"ref": "x"},
        "onHit": [{"target": {"ref": "x", "component": "Thing"}, "method": "Bump"},
                  {"target": {"ref": "x", "component": "Thing"}, "method": "Set", "arg": 7}],
        "onValue": [{"target": {"ref": "x", "component": "Thing"}, "method": "Set"}]})");
    for (auto [key, value] : doc.Root().Members()) {
        PathScope s(ctx, key);
        // Fields are read from the info's own base address, which fromComponent gets from the
        // component pointer.
        auto r = info->FindField(key)->read(info->fromComponent(&thing), value, ctx);
        ASSERT_TRUE(r.Ok()) << r.ErrorText();
    }
    EXPECT_EQ(thing.count, 3);
    EXPECT_EQ(thing.kind, Kind::B);
    // The last two hex digits of the tint are alpha: 80 is 128 of 255.
    EXPECT_FLOAT_EQ(thing.tint.a, 128 / 255.0f);
    EXPECT_EQ(thing.recs[0].Value[1], "b");
    EXPECT_TRUE(thing.other.Is(&o));
    thing.onHit.Invoke();
    // Loaded as 3, then raised once by Bump; the same Invoke also calls Set with the 7 stored in
    // the data.
    EXPECT_EQ(thing.count, 4);
    EXPECT_EQ(thing.last, 7);
    // This entry has no stored arg, so Set receives the value given to Invoke.
    thing.onValue.Invoke(42);
    EXPECT_EQ(thing.last, 42);

    // Supplies the $.count part of the message expected below.
    PathScope s(ctx, "count");
    auto bad = info->FindField("count")->read(&thing, DataText(R"("no")").Root(), ctx);
    ASSERT_FALSE(bad.Ok());
    EXPECT_EQ(bad.ErrorText(),
              "test.json, object 'x', at $.count: expected an integer, found a string");
}
