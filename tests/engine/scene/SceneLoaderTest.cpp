/*
 * Loads scenes and templates from JSON text and checks the objects, links and errors that result.
 * The fixture gives each test a scene to load into and a place to write template files, which must
 * be there before a scene or a load names them. Probe components record their calls in one shared
 * list, which shows what lifecycle and event calls ran. Refused loads are judged by parts of the
 * error text and, in most tests, by a world whose object count has not changed.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/scene/Scenes.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {
// Compares with a tolerance, because rotated and scaled positions do not come out exact.
bool Near(Vector3 a, Vector3 b) {
    return Approximately(a.x, b.x, 1e-4f) && Approximately(a.y, b.y, 1e-4f) &&
           Approximately(a.z, b.z, 1e-4f);
}
}  // namespace

// The first kid stands before its parent in the file, so a parent may be named ahead of its own
// entry. A rotation may have three numbers, as on the root, or four, as on the last object.
TEST(SceneLoader, BuildsObjectsHierarchyAndTransformsInFileOrder) {
    SceneFixture scene(R"({ "objects": [
        { "id": "kid2", "name": "Second", "parent": "root", "transform": { "position": [0, 1] } },
        { "id": "root", "name": "Root", "tag": "Picture",
          "transform": { "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2] } },
        { "id": "kid1", "name": "First", "parent": "root", "active": false,
          "transform": { "rotation": [0, 0, 0, 1], "scale": [1, 2, 3] } }
    ] })");
    SceneObject& root = scene.Object("Root");
    EXPECT_EQ(root.Tag(), "Picture");
    EXPECT_TRUE(Near(root.Transform().LocalScale(), {2, 2, 1}));  // two numbers keep z = 1
    // A fatal check, because the lines below dereference both children.
    ASSERT_EQ(root.Transform().ChildCount(), 2);
    EXPECT_EQ(root.Transform().Child(0)->Owner().Name(), "Second");  // file order
    EXPECT_EQ(root.Transform().Child(1)->Owner().Name(), "First");
    // (0, 1) under a root at (1, 2, 3), turned 90 degrees and scaled 2: (-2, 0) from it.
    EXPECT_TRUE(Near(scene.Object("Second").Transform().Position(), {-1, 2, 3}));
    EXPECT_FALSE(scene.Object("First").IsActiveSelf());
    EXPECT_TRUE(Near(scene.Object("First").Transform().LocalScale(), {1, 2, 3}));
    // The lookup by name passes over inactive objects, although the object exists and the fixture
    // finds it.
    EXPECT_EQ(World::Get().FindActiveByName("First"), nullptr);
    // Creation order is file order.
    EXPECT_LT(scene.Object("Second").CreationIndex(), root.CreationIndex());
}

// Object a refers to b, which comes later in the file, so references can only be resolved once the
// objects of the whole file are known.
TEST(SceneLoader, FieldsReferencesAndEventListsResolveAgainstTheFile) {
    SceneFixture scene(R"({ "objects": [
        { "id": "a", "name": "A", "components": [ { "type": "TestProbe", "label": "a",
            "count": 7, "value": 2.5, "target": { "ref": "b" },
            "other": { "ref": "b", "component": "TestProbe" },
            "onFire": [ { "target": { "ref": "b", "component": "TestProbe" }, "method": "RecordInt", "arg": 4 },
                        { "target": { "ref": "b" }, "method": "SetActive", "arg": false } ],
            "onNumber": [ { "target": { "ref": "b", "component": "TestProbe" }, "method": "RecordInt" } ] } ] },
        { "id": "b", "name": "B", "components": [ { "type": "TestProbe", "label": "b", "enabled": false } ] }
    ] })");
    Probe& a = scene.Get<Probe>("A");
    Probe& b = scene.Get<Probe>("B");
    EXPECT_EQ(a.count, 7);
    EXPECT_FLOAT_EQ(a.value, 2.5f);
    // A reference with only an id gives the object itself; one that also names a component gives
    // that component on the object.
    EXPECT_EQ(a.target.Get(), &scene.Object("B"));
    EXPECT_EQ(a.other.Get(), &b);
    EXPECT_FALSE(b.IsEnabled());
    // Building the scene may already have recorded lifecycle calls, and the comparison below is
    // with the exact list.
    Probe::Calls().clear();
    // The onNumber entry has no "arg", so the fired number 9 is passed on. The onFire entry has
    // "arg": 4 and passes that instead. Both calls reach b although its component is disabled.
    a.FireNumber(9);
    a.Fire();
    EXPECT_EQ(Probe::Calls(), (std::vector<std::string>{"b:int 9", "b:int 4"}));
    // The second onFire entry ran too, on the object rather than a component, and with a bool from
    // the file as its argument.
    EXPECT_FALSE(scene.Object("B").IsActiveSelf());
}

// Every refusal names the file, the object and the JSON path, and leaves nothing behind.
TEST(SceneLoader, RefusesBadScenesWholeWithFileObjectAndPath) {
    // Every string in expected must occur somewhere in the error; their order is not checked.
    struct Case {
        const char* what;
        const char* json;
        std::vector<std::string> expected;
    };
    // The numbers sit just past different limits. 1e400 is too large for a double and fails in the
    // JSON library itself, while 1e39 fits a double but not a float. 4294967297 is 2^32 + 1, which
    // would turn into 1 if it were cut to 32 bits. Where a good object "ok" comes first, the path
    // must say objects[1], and that good object must not be left behind either. A duplicate id
    // cannot tell the two objects apart, so that error gives the object's index, #1.
    const Case cases[] = {
        {"number beyond the JSON library's range",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "value": 1e400} ]} ]})",
         {"scenes/Test.json", "1e400"}},
        {"int field past 32 bits",
         R"({"objects": [ {"id": "ok"}, {"id": "x", "components": [ {"type": "TestProbe", "count": 4294967297} ]} ]})",
         {"scenes/Test.json", "object 'x'", "$.objects[1].components[0].count", "4294967297"}},
        {"float given for an int",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "count": 1e300} ]} ]})",
         {"object 'x'", "$.objects[0].components[0].count", "expected an integer from"}},
        {"float field past a float's range",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "value": 1e39} ]} ]})",
         {"object 'x'", "$.objects[0].components[0].value", "expected a number from"}},
        {"transform past a float's range",
         R"({"objects": [ {"id": "x", "transform": {"scale": [1, -1e39]}} ]})",
         {"object 'x'", "$.objects[0].transform.scale[1]"}},
        {"number beyond the JSON library's range, with its path",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "count": -1e400} ]} ]})",
         {"scenes/Test.json", "$.objects[0].components[0].count", "number overflow"}},
        {"unknown component type",
         R"({"objects": [ {"id": "ok"}, {"id": "x", "components": [ {"type": "NoSuchType"} ]} ]})",
         {"scenes/Test.json", "object 'x'", "$.objects[1].components[0].type", "NoSuchType"}},
        {"unknown field",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "colour": 1} ]} ]})",
         {"object 'x'", "$.objects[0].components[0].colour", "unknown field 'colour'"}},
        {"wrong JSON type",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "count": "seven"} ]} ]})",
         {"object 'x'", "$.objects[0].components[0].count", "expected an integer"}},
        {"whole number beyond any integer",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "count": 3.4e38} ]} ]})",
         {"object 'x'", "$.objects[0].components[0].count", "expected an integer"}},
        {"dangling reference",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "target": {"ref": "ghost"}} ]} ]})",
         {"object 'x'", "$.objects[0].components[0].target", "ghost"}},
        {"unknown method",
         R"({"objects": [ {"id": "x", "components": [ {"type": "TestProbe", "onFire": [
             {"target": {"ref": "x", "component": "TestProbe"}, "method": "Explode"} ]} ]} ]})",
         {"object 'x'", "$.objects[0].components[0].onFire[0].method", "Explode"}},
        {"dangling parent",
         R"({"objects": [ {"id": "x", "parent": "nowhere"} ]})",
         {"object 'x'", "$.objects[0].parent", "nowhere"}},
        {"parent cycle",
         R"({"objects": [ {"id": "x", "parent": "y"}, {"id": "y", "parent": "x"} ]})",
         {"object 'x'", "$.objects[0].parent", "cycle"}},
        {"duplicate id",
         R"({"objects": [ {"id": "x"}, {"id": "x"} ]})",
         {"object #1", "$.objects[1].id", "duplicate id 'x'"}},
        {"unknown object key",
         R"({"objects": [ {"id": "x", "colour": "red"} ]})",
         {"object 'x'", "$.objects[0].colour", "unknown key"}},
        {"wrong transform value",
         R"({"objects": [ {"id": "x", "transform": {"position": [1, "a"]}} ]})",
         {"object 'x'", "$.objects[0].transform.position[1]"}},
        {"wrong active type",
         R"({"objects": [ {"id": "x", "active": "no"} ]})",
         {"object 'x'", "$.objects[0].active"}},
        {"not JSON", R"({"objects": [ )", {"scenes/Test.json", "not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture with one good object for each case, so there is an old scene that the
        // refused load could damage.
        SceneFixture scene(R"({"objects": [ {"id": "keep", "name": "Keeper"} ]})");
        // Counted after the first scene is built, so it includes Keeper.
        size_t before = World::Get().ObjectCount();
        auto r = scene.Load(c.json);
        ASSERT_FALSE(r.Ok());
        for (auto& part : c.expected)
            EXPECT_NE(r.ErrorText().find(part), std::string::npos) << r.ErrorText();
        EXPECT_EQ(World::Get().ObjectCount(), before);                // nothing half-built
        EXPECT_NE(World::Get().FindActiveByName("Keeper"), nullptr);  // the old scene stays
        // Keeper has no probe, so an empty list means that no probe of the refused scene ran a
        // lifecycle call.
        EXPECT_TRUE(Probe::Calls().empty());
    }
}

namespace {
// A root and a child, each with a probe, where the root's probe points to the child by an id local
// to the template. Tests below compare against its position (5, 0, 0), its scale (2, 2) and the
// label's count of 1, so changing these values changes what they expect.
const char* kButtonTemplate = R"({ "objects": [
    { "id": "root", "name": "Button", "transform": { "position": [5, 0, 0], "scale": [2, 2] },
      "components": [ { "type": "TestProbe", "label": "button", "target": { "ref": "label" } } ] },
    { "id": "label", "name": "Label", "parent": "root",
      "components": [ { "type": "TestProbe", "label": "text", "count": 1 } ] }
] })";
}

TEST(SceneLoader, TemplatesBuildInPlaceWithLocalIdsAndOverrides) {
    SceneFixture scene;
    // Written before the load, because the scene names this file and is refused if it cannot be
    // read.
    scene.WriteContent("templates/Button.json", kButtonTemplate);
    // An instance's id stands for the template's root object, and "ok/label" reaches the object
    // "label" inside it. Keys under "overrides" are ids local to the template; within them, "name"
    // sets the object's name and "TestProbe" holds fields for that component.
    auto r = scene.Load(R"({ "objects": [
        { "id": "canvas", "name": "Canvas" },
        { "id": "ok", "template": "templates/Button.json", "parent": "canvas", "name": "OkButton",
          "transform": { "position": [1, 1] },
          "overrides": { "label": { "name": "OkLabel", "TestProbe": { "count": 5, "target": { "ref": "canvas" } } } } },
        { "id": "cancel", "template": "templates/Button.json", "active": false },
        { "id": "watcher", "name": "Watcher", "components": [ { "type": "TestProbe", "label": "w",
            "target": { "ref": "ok/label" }, "other": { "ref": "cancel", "component": "TestProbe" } } ] }
    ] })");
    ASSERT_TRUE(r.Ok()) << r.ErrorText();
    SceneObject& ok = scene.Object("OkButton");
    EXPECT_EQ(ok.Transform().Parent(), &scene.Object("Canvas").Transform());
    EXPECT_TRUE(Near(ok.Transform().LocalPosition(), {1, 1, 0}));  // instance transform wins
    EXPECT_TRUE(Near(ok.Transform().LocalScale(), {2, 2, 1}));     // the rest stays the template's
    Probe& okLabel = scene.Get<Probe>("OkLabel");
    // The override's 5 replaces the 1 written in the template.
    EXPECT_EQ(okLabel.count, 5);
    EXPECT_EQ(okLabel.target.Get(), &scene.Object("Canvas"));  // override refs: the outer file
    // The root's reference to "label" still finds the same object after the override renamed it,
    // since references go by id and not by name.
    EXPECT_EQ(scene.Get<Probe>("OkButton").target.Get(), &scene.Object("OkLabel"));  // local ids
    // The second instance is its own copy, untouched by the first one's overrides.
    SceneObject& cancel = scene.Object("Button");
    // The "active" of the instance entry applies to the template's root. The entry gives no name,
    // so the root is still called "Button".
    EXPECT_FALSE(cancel.IsActiveSelf());
    SceneObject& cancelLabel = cancel.Transform().Child(0)->Owner();
    EXPECT_EQ(cancelLabel.Name(), "Label");
    EXPECT_EQ(cancelLabel.GetComponent<Probe>()->count, 1);
    EXPECT_EQ(scene.Get<Probe>("Watcher").target.Get(), &scene.Object("OkLabel"));
    // With a component named, a reference to the instance gives the probe on its root, not the one
    // on its label.
    EXPECT_EQ(scene.Get<Probe>("Watcher").other.Get(), cancel.GetComponent<Probe>());
    // Only the active instance ran its lifecycle.
    EXPECT_EQ(Probe::CallsOf("button"),
              (std::vector<std::string>{"button:created", "button:enabled"}));
}

// Ids reach through nested instances ("btn/inner/label"), in references and overrides alike.
TEST(SceneLoader, NestedInstancesAreReachedThroughTheirIds) {
    SceneFixture scene;
    scene.WriteContent("templates/Button.json", kButtonTemplate);
    // The panel holds a button instance and renames its label. The scene below then overrides a
    // field of that same label through "inner/label", one level further out.
    scene.WriteContent("templates/Panel.json", R"({ "objects": [
        { "id": "root", "name": "Panel" },
        { "id": "inner", "parent": "root", "template": "templates/Button.json",
          "overrides": { "label": { "name": "PanelLabel" } } } ] })");
    auto r = scene.Load(R"({ "objects": [
        { "id": "p", "template": "templates/Panel.json",
          "overrides": { "inner/label": { "TestProbe": { "count": 7 } } } },
        { "id": "watcher", "name": "Watcher", "components": [ { "type": "TestProbe",
            "target": { "ref": "p/inner/label" }, "other": { "ref": "p/inner", "component": "TestProbe" } } ] }
    ] })");
    ASSERT_TRUE(r.Ok()) << r.ErrorText();
    // Both layers of overrides reach one object: the name comes from the panel's file and the
    // count from the scene.
    EXPECT_EQ(scene.Get<Probe>("PanelLabel").count, 7);
    EXPECT_EQ(scene.Get<Probe>("Watcher").target.Get(), &scene.Object("PanelLabel"));
    // The inner instance has no name of its own, so its root keeps the button template's name.
    EXPECT_EQ(scene.Get<Probe>("Watcher").other.Get(),
              scene.Object("Button").GetComponent<Probe>());

    struct Case {
        const char* json;
        const char* error;
    };
    // A reference spells the path from the scene, "p/inner/none", while an override key starts
    // inside the instance, "inner/none". In the last case "root" is a plain object of the panel
    // and not an instance, so no path leads through it, even though the label lies below it in the
    // hierarchy.
    for (const Case& c : {
             Case{R"({ "objects": [ { "id": "p", "template": "templates/Panel.json" },
                 { "id": "w", "components": [ { "type": "TestProbe", "target": { "ref": "p/inner/none" } } ] } ] })",
                  "dangling reference to object id 'p/inner/none'"},
             Case{R"({ "objects": [ { "id": "p", "template": "templates/Panel.json",
                 "overrides": { "inner/none": { "active": false } } } ] })",
                  "has no object id 'inner/none'"},
             Case{R"({ "objects": [ { "id": "p", "template": "templates/Panel.json",
                 "overrides": { "root/label": { "active": false } } } ] })",
                  "has no object id 'root/label'"},
         }) {
        auto bad = scene.Load(c.json);
        ASSERT_FALSE(bad.Ok()) << c.json;
        EXPECT_NE(bad.ErrorText().find(c.error), std::string::npos) << bad.ErrorText();
    }
}

TEST(SceneLoader, TemplateErrorsNameTheTemplateAndTheInstance) {
    SceneFixture scene;
    // The id "outside" does not exist in this template. A template's own references are resolved
    // within the template, so this one dangles.
    scene.WriteContent("templates/Bad.json", R"({ "objects": [
        { "id": "root", "components": [ { "type": "TestProbe", "target": { "ref": "outside" } } ] } ] })");
    scene.WriteContent(
        "templates/Loop.json",
        R"({ "objects": [ { "id": "root" }, { "id": "again", "parent": "root", "template": "templates/Loop.json" } ] })");
    scene.WriteContent("templates/Button.json", kButtonTemplate);

    // The error is a chain: first the scene file with the instance and its path, then the template
    // file with its own object and path.
    auto bad = scene.Load(R"({ "objects": [ { "id": "b", "template": "templates/Bad.json" } ] })");
    ASSERT_FALSE(bad.Ok());
    EXPECT_NE(bad.ErrorText().find("scenes/Test.json, object 'b', at $.objects[0].template: "
                                   "templates/Bad.json, object 'root', at "
                                   "$.objects[0].components[0].target"),
              std::string::npos)
        << bad.ErrorText();

    // 1e400 fails while the template's text is being parsed, yet the error must still name the
    // scene's instance and the path inside the template.
    scene.WriteContent("templates/Huge.json", R"({ "objects": [
        { "id": "root", "components": [ { "type": "TestProbe", "value": 1e400 } ] } ] })");
    auto huge =
        scene.Load(R"({ "objects": [ { "id": "h", "template": "templates/Huge.json" } ] })");
    ASSERT_FALSE(huge.Ok());
    EXPECT_NE(huge.ErrorText().find("object 'h', at $.objects[0].template: templates/Huge.json"),
              std::string::npos)
        << huge.ErrorText();
    EXPECT_NE(huge.ErrorText().find("$.objects[0].components[0].value"), std::string::npos)
        << huge.ErrorText();

    // The template holds an instance of itself, so building it out would never end; it must be
    // refused instead.
    auto loop =
        scene.Load(R"({ "objects": [ { "id": "l", "template": "templates/Loop.json" } ] })");
    ASSERT_FALSE(loop.Ok());
    EXPECT_NE(loop.ErrorText().find("contains itself"), std::string::npos) << loop.ErrorText();

    // Here the template is good and the fault is in the scene, so the path points to the override
    // key in the scene.
    auto unknown = scene.Load(R"({ "objects": [ { "id": "o", "template": "templates/Button.json",
        "overrides": { "nothing": { "active": false } } } ] })");
    ASSERT_FALSE(unknown.Ok());
    EXPECT_NE(unknown.ErrorText().find("$.objects[0].overrides.nothing"), std::string::npos)
        << unknown.ErrorText();

    // A template file that does not exist is reported at the instance that asked for it.
    auto missing =
        scene.Load(R"({ "objects": [ { "id": "m", "template": "templates/None.json" } ] })");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.ErrorText().find("object 'm', at $.objects[0].template"), std::string::npos)
        << missing.ErrorText();
    // The fixture started without a scene and all five loads were refused, so not one object may
    // remain.
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
}

TEST(SceneLoader, SpawnPlacesTheTemplateAndRunsItsLifecycle) {
    SceneFixture scene(R"({ "objects": [ { "id": "holder", "name": "Holder",
                                           "transform": { "position": [10, 0, 0] } } ] })");
    scene.WriteContent("templates/Button.json", kButtonTemplate);
    auto tmpl = Assets::Load<SceneTemplate>("templates/Button.json");
    ASSERT_TRUE(tmpl.Ok()) << tmpl.ErrorText();
    Transform& holder = scene.Object("Holder").Transform();

    // The holder stands at x = 10, so world x = 1 means a local x of -9. A position taken as local
    // would end up at x = 11.
    SceneObject* atPoint = Spawn(tmpl.Value(), Vector3{1, 2, 0}, Quaternion::Identity(), &holder);
    ASSERT_NE(atPoint, nullptr);
    EXPECT_TRUE(Near(atPoint->Transform().Position(), {1, 2, 0}));  // a world position
    EXPECT_EQ(atPoint->Transform().Parent(), &holder);
    // A spawned object belongs to the same scene as the parent it was given.
    EXPECT_EQ(atPoint->SceneId(), scene.Object("Holder").SceneId());

    // Without a position, the template's own transform is kept relative to the parent, here 5 to
    // the right of the holder.
    SceneObject* local = Spawn(tmpl.Value(), &holder);
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(Near(local->Transform().LocalPosition(), {5, 0, 0}));  // the template's own
    // The target is the label of this copy, not that of the copy spawned before it.
    EXPECT_EQ(local->GetComponent<Probe>()->target.Get(), &local->Transform().Child(0)->Owner());
    EXPECT_EQ(Probe::CallsOf("button").size(), 4u);  // created + enabled, twice

    // A template whose fields do not read is refused when it loads, leaving nothing.
    scene.WriteContent(
        "templates/Typo.json",
        R"({ "objects": [ { "id": "r", "components": [ { "type": "TestProbe", "count": "x" } ] } ] })");
    // Counted after the two spawns, so their objects are included.
    size_t before = World::Get().ObjectCount();
    auto typo = Assets::Load<SceneTemplate>("templates/Typo.json");
    ASSERT_FALSE(typo.Ok());
    EXPECT_NE(typo.ErrorText().find(
                  "templates/Typo.json, object 'r', at $.objects[0].components[0].count"),
              std::string::npos)
        << typo.ErrorText();
    EXPECT_EQ(World::Get().ObjectCount(), before);
    // An empty asset spawns nothing and gives a null pointer, so callers have to check the result.
    EXPECT_EQ(Spawn(Asset<SceneTemplate>(), nullptr), nullptr);
    EXPECT_EQ(World::Get().ObjectCount(), before);
}

// A template a scene names (as an instance or in an asset field, at any depth) is checked
// whole when the scene loads: a fault in it refuses the scene, naming both files.
TEST(SceneLoader, TemplatesAScenesUsesAreCheckedWhenItLoads) {
    // As above, each expected string must occur in the error. Long strings that join several files
    // also fix the order in which the files are named.
    struct Case {
        const char* what;
        const char* scene;
        std::vector<std::string> expected;
    };
    // The first two cases reach the faulty template directly through a field. The next two go
    // through further files, by an instance or a nested template, so the check has to follow asset
    // fields and instances alike. The last two are loops made of asset fields alone: loading would
    // have to end there, although nothing is spawned yet.
    const Case cases[] = {
        {"wrong JSON type, asset field",
         R"({"objects": [ {"id": "s", "components": [ {"type": "TestSpawner", "prefab": "templates/Typo.json"} ]} ]})",
         {"scenes/Test.json, object 's', at $.objects[0].components[0].prefab: "
          "templates/Typo.json, object 'r', at $.objects[0].components[0].count: "
          "expected an integer"}},
        {"dangling reference, asset field",
         R"({"objects": [ {"id": "s", "components": [ {"type": "TestSpawner", "prefab": "templates/Dangling.json"} ]} ]})",
         {"object 's'",
          "templates/Dangling.json, object 'kid', at $.objects[1].components[0].target",
          "dangling reference to object id 'ghost'"}},
        {"asset field of an instance",
         R"({"objects": [ {"id": "i", "template": "templates/Holder.json"} ]})",
         {"object 'i', at $.objects[0].template", "templates/Holder.json, object 'h'",
          "templates/Typo.json, object 'r', at $.objects[0].components[0].count"}},
        {"asset field of a nested template",
         R"({"objects": [ {"id": "s", "components": [ {"type": "TestSpawner", "prefab": "templates/Outer.json"} ]} ]})",
         {"templates/Outer.json, object 'in'", "templates/Holder.json", "templates/Typo.json"}},
        {"a template that spawns itself",
         R"({"objects": [ {"id": "s", "components": [ {"type": "TestSpawner", "prefab": "templates/Self.json"} ]} ]})",
         {"object 's'", "templates/Self.json: the template contains itself"}},
        {"two templates that spawn each other",
         R"({"objects": [ {"id": "s", "components": [ {"type": "TestSpawner", "prefab": "templates/PingA.json"} ]} ]})",
         {"contains itself (templates/PingA.json -> templates/PingB.json -> "
          "templates/PingA.json)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture scene(R"({"objects": [ {"id": "keep", "name": "Keeper"} ]})");
        // Every case gets the full set of templates, but only those its scene leads to may affect
        // the result.
        scene.WriteContent(
            "templates/Typo.json",
            R"({"objects": [ {"id": "r", "components": [ {"type": "TestProbe", "count": "x"} ]} ]})");
        // The fault is on the second object, so its path must say objects[1] and name 'kid'.
        scene.WriteContent("templates/Dangling.json", R"({"objects": [ {"id": "root"},
            {"id": "kid", "parent": "root", "components": [ {"type": "TestProbe", "target": {"ref": "ghost"}} ]} ]})");
        scene.WriteContent(
            "templates/Holder.json",
            R"({"objects": [ {"id": "h", "components": [ {"type": "TestSpawner", "prefab": "templates/Typo.json"} ]} ]})");
        // Outer has no fault of its own; it leads to Typo by way of the Holder instance inside it.
        scene.WriteContent("templates/Outer.json", R"({"objects": [ {"id": "o"},
            {"id": "in", "parent": "o", "template": "templates/Holder.json"} ]})");
        scene.WriteContent(
            "templates/Self.json",
            R"({"objects": [ {"id": "me", "components": [ {"type": "TestSpawner", "prefab": "templates/Self.json"} ]} ]})");
        scene.WriteContent(
            "templates/PingA.json",
            R"({"objects": [ {"id": "a", "components": [ {"type": "TestSpawner", "prefab": "templates/PingB.json"} ]} ]})");
        // The scene enters the loop at PingA, so the reported chain starts and ends with PingA.
        scene.WriteContent(
            "templates/PingB.json",
            R"({"objects": [ {"id": "b", "components": [ {"type": "TestSpawner", "prefab": "templates/PingA.json"} ]} ]})");
        size_t before = World::Get().ObjectCount();
        auto r = scene.Load(c.scene);
        EXPECT_FALSE(r.Ok());
        // Moves on to the next case instead of ending the test, and keeps the error text from
        // being read when there is none.
        if (r.Ok()) continue;
        for (auto& part : c.expected)
            EXPECT_NE(r.ErrorText().find(part), std::string::npos) << r.ErrorText();
        EXPECT_EQ(World::Get().ObjectCount(), before);
        EXPECT_NE(World::Get().FindActiveByName("Keeper"), nullptr);
        // No probe may have run, neither from the scene nor from a template that was loaded for
        // checking.
        EXPECT_TRUE(Probe::Calls().empty());
    }
}
