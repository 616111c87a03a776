/*
 * Checks copying object trees, loading templates and config assets by resource path, and loading
 * whole folders in a fixed order. Components list their fields through VisitFields, which connects
 * them to the JSON in the template files. Tests write files below Resources, then load them by a
 * path without that prefix or the .json ending; copies are made from loaded templates and from
 * live objects alike. Types have to be registered under the name a file uses before that file is
 * loaded. Captured logs show that refused or broken input is reported as well as left out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ConfigAsset.h"
#include "engine/Registry.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
// Holds a reference to an object and one to a component, because a copy has to redirect both kinds
// when they point inside the copied tree.
class Linker : public Component {
public:
    Ref<SceneObject> target;
    Ref<Linker> peer;
    std::vector<int32_t> numbers;
    // These names are the keys under "fields" in the JSON below, so renaming one here means
    // changing the templates too.
    void VisitFields(FieldVisitor& v) override {
        v("target", target);
        v("peer", peer);
        v("numbers", numbers);
    }
};

// Fields of every shape a copy has to carry: records in a list with references, a shared asset,
// and a field that lives outside the component (a visitor may list anything it reaches), which
// a copy cannot find by the field's place in the object.
struct Waypoint {
    Ref<SceneObject> at;
    float wait = 0.0f;
    void VisitFields(FieldVisitor& v) {
        v("at", at);
        v("wait", wait);
    }
};
struct Route : ConfigAsset {};
int32_t sharedLaps = 0;  // outside every component

class Walker : public Component {
public:
    std::vector<Waypoint> waypoints;
    std::shared_ptr<Route> route;
    Ref<SceneObject> gone;
    std::string label;
    // Starts out pointing outside the component; a test sets it to null to get a Walker whose
    // listed fields are all its own members.
    int32_t* laps = &sharedLaps;
    void VisitFields(FieldVisitor& v) override {
        v("waypoints", waypoints);
        v("route", route);
        v("gone", gone);
        v("label", label);
        // With a null pointer the field is not listed at all, so one class covers both kinds of
        // copy.
        if (laps) v("laps", *laps);
    }
};

struct TemplateTest : ::testing::Test {
    // Runs before each test body, so both type names are known by the time a template that uses
    // them is loaded.
    void SetUp() override {
        Registry::Component<Linker>("Linker");
        Registry::Component<Walker>("Walker");
    }
    Testing::TestWorld tw;
};

// A template whose root points at its own child and at a second component inside itself.
const char* kCrate = R"({"template": {"name": "Crate", "id": "root",
  "components": [{"type": "Linker", "fields": {"target": {"ref": "lid"}, "peer": {"ref": "lid"}, "numbers": [1, 2, 3]}}],
  "children": [{"name": "Lid", "id": "lid", "components": [{"type": "Linker", "fields": {"target": {"ref": "root"}}}]}]}})";
}  // namespace

TEST_F(TemplateTest, CopyIsNamedCloneAndItsInternalReferencesPointInsideTheCopy) {
    tw.Assets().Write("Resources/Props/Crate.json", kCrate);
    SceneObject* outside = tw.World().CreateObject("Outside");
    SceneObject* tmpl = tw.World().GetResources().LoadTemplate("Props/Crate");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(tmpl->IsDormant());
    tmpl->Child(0)->GetComponent<Linker>()->peer = Ref<Linker>(nullptr);
    tmpl->GetComponent<Linker>()->target = Ref<SceneObject>(tmpl->Child(0));

    // An external reference: set on the template after loading.
    tmpl->Child(0)->GetComponent<Linker>()->target = Ref<SceneObject>(outside);

    SceneObject* copy = tw.World().Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Crate(Clone)");
    EXPECT_EQ(copy->Child(0)->Name(), "Lid") << "only the copied root gets the suffix";
    auto* rootLinker = copy->GetComponent<Linker>();
    // Must be the copy's own lid; the template's lid here would mean the reference was carried
    // over unchanged.
    EXPECT_EQ(rootLinker->target.Get(), copy->Child(0));
    // The JSON gives peer the id of an object, "lid", and the reference resolves to the Linker on
    // that object.
    EXPECT_EQ(rootLinker->peer.Get(), copy->Child(0)->GetComponent<Linker>());
    EXPECT_EQ(rootLinker->numbers, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(copy->Child(0)->GetComponent<Linker>()->target.Get(), outside) << "external references stay";
    EXPECT_FALSE(copy->IsDormant());
    EXPECT_EQ(tw.World().GetResources().LoadTemplate("Props/Crate"), tmpl) << "templates load once per path";
}

TEST_F(TemplateTest, CopyCarriesRecordsSharedAssetsAndFieldsOutsideTheObject) {
    // The first pass clears laps, so the fields listed are all members; the second keeps the
    // pointer to sharedLaps.
    for (const bool outsideField : {false, true}) {
        SCOPED_TRACE(outsideField ? "with a field outside the component" : "members only");
        SceneObject* a = tw.World().CreateObject("Walker");
        // Post lies inside the copied tree and Far outside it, so one waypoint has to be
        // redirected and the other left alone.
        SceneObject* post = tw.World().CreateObject("Post", a);
        SceneObject* far = tw.World().CreateObject("Far");
        SceneObject* doomed = tw.World().CreateObject("Doomed");
        auto* w = a->AddComponent<Walker>();
        if (!outsideField) w->laps = nullptr;
        w->waypoints = {{Ref<SceneObject>(post), 1.5f}, {Ref<SceneObject>(far), 2.5f}};
        w->route = std::make_shared<Route>();
        // Set while the object still exists. It is destroyed before the copy is made, with no
        // frame run in between.
        w->gone = Ref<SceneObject>(doomed);
        // Text this long needs a heap buffer, which a copy made byte by byte would share with the
        // original.
        w->label = "a label longer than any short-string buffer";
        tw.World().Destroy(doomed);

        SceneObject* b = tw.World().Instantiate(*a);
        ASSERT_NE(b, nullptr);
        auto* copy = b->GetComponent<Walker>();
        ASSERT_EQ(copy->waypoints.size(), 2u);
        EXPECT_EQ(copy->waypoints[0].at.Get(), b->Child(0))
            << "a reference in a record points into the copy";
        EXPECT_EQ(copy->waypoints[0].wait, 1.5f);
        EXPECT_EQ(copy->waypoints[1].at.Get(), far) << "one outside the tree stays";
        EXPECT_EQ(copy->waypoints[1].wait, 2.5f);
        // Compares the pointers, so an equal but separate Route would fail.
        EXPECT_EQ(copy->route, w->route) << "assets are shared, not copied";
        EXPECT_FALSE(copy->gone) << "a reference to a destroyed object copies as empty";
        EXPECT_EQ(copy->label, w->label);
        // Clears this pass's objects and runs a frame before the next pass creates others with the
        // same names.
        tw.World().Destroy(a);
        tw.World().Destroy(b);
        tw.World().Destroy(far);
        tw.Frame();
    }
}

TEST_F(TemplateTest, CopyOfALiveObjectIsIndependentOfTheOriginal) {
    SceneObject* a = tw.World().CreateObject("A");
    auto* l = a->AddComponent<Linker>();
    l->target = Ref<SceneObject>(a);
    // The quaternion constructor takes w first, so this is the identity rotation.
    SceneObject* b = tw.World().Instantiate(*a, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    // The original refers to itself, so the copy must refer to itself and not to a.
    EXPECT_EQ(b->GetComponent<Linker>()->target.Get(), b);
    EXPECT_EQ(b->GetTransform().Position(), glm::vec3(1, 2, 3));
    tw.World().Destroy(a);
    EXPECT_TRUE(Ref<SceneObject>(b));
    tw.Frame();
    // Looked up after the frame that follows the original's destruction, which shows that the copy
    // outlives it.
    EXPECT_NE(tw.World().Find("A(Clone)"), nullptr);

    // A copy of a nested object, made a root, stands where the original stands.
    SceneObject* holder = tw.World().CreateObject("Holder");
    // With the parent shifted and turned, the nested object's world position differs from its
    // local (0, 0, 2). A copy that kept just the local values would stand in the wrong place once
    // it is a root.
    holder->GetTransform().SetLocalPosition({10, 0, 0});
    holder->GetTransform().SetLocalEulerAngles({0, 90, 0});
    SceneObject* nested = tw.World().CreateObject("Nested", holder);
    nested->GetTransform().SetLocalPosition({0, 0, 2});
    SceneObject* loose = tw.World().Instantiate(*nested);
    // No parent was passed, so the copy is a root although the original has a parent.
    ASSERT_EQ(loose->Parent(), nullptr);
    const glm::vec3 want = nested->GetTransform().Position();
    const glm::vec3 got = loose->GetTransform().Position();
    EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-5f) << got.x << "," << got.y << "," << got.z;
    // A quaternion and its negative describe the same rotation, so a dot product of 1 or -1 counts
    // as equal.
    EXPECT_NEAR(std::abs(glm::dot(loose->GetTransform().Rotation(), nested->GetTransform().Rotation())), 1.0f, 1e-5f);
}

TEST_F(TemplateTest, TemplatesThatReferToThemselvesAreRefused) {
    // Loop refers to itself directly, while Ping and Pong do so through each other, which shows up
    // only when the nested template is loaded.
    const char* kLoop = R"({"template": {"name": "Loop", "components": [{"type": "Linker", "fields": {"target": {"template": "Loop"}}}]}})";
    const char* kPing = R"({"template": {"name": "Ping", "components": [{"type": "Linker", "fields": {"target": {"template": "Pong"}}}]}})";
    const char* kPong = R"({"template": {"name": "Pong", "components": [{"type": "Linker", "fields": {"target": {"template": "Ping"}}}]}})";
    tw.Assets().Write("Resources/Loop.json", kLoop);
    tw.Assets().Write("Resources/Ping.json", kPing);
    tw.Assets().Write("Resources/Pong.json", kPong);
    for (const char* path : {"Loop", "Ping"}) {
        // A fresh capture for each path, so messages about Loop cannot satisfy the checks for
        // Ping.
        Log::LogCapture log;
        EXPECT_EQ(tw.World().GetResources().LoadTemplate(path), nullptr) << path;
        EXPECT_TRUE(log.Contains("it refers to itself")) << path;
        EXPECT_TRUE(log.Contains(std::string("Cannot load template \"") + path + "\"")) << path;
    }
}

TEST_F(TemplateTest, ConfigAssetsAreSharedPerPathAndPathsStayInsideResources) {
    struct Tuning : ConfigAsset {
        // The default differs from the 7 in the file, so reading 7 proves that the field was
        // filled from it.
        int32_t speed = 1;
        void VisitFields(FieldVisitor& v) override { v("speed", speed); }
    };
    Registry::Asset<Tuning>("Tuning");
    tw.Assets().Write("Resources/Tuning.json", R"({"asset": "Tuning", "fields": {"speed": 7}})");
    // A valid asset of a registered class just above Resources, so a null result for "../secret"
    // cannot be put down to a missing file.
    tw.Assets().Write("secret.json", R"({"asset": "Tuning", "fields": {"speed": 9}})");
    auto& res = tw.World().GetResources();
    auto a = res.Load<Tuning>("Tuning");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->speed, 7);
    EXPECT_EQ(a.get(), res.Load<Tuning>("Tuning").get());
    EXPECT_EQ(a.get(), res.Load<Tuning>("./Tuning").get()) << "one path, however it is spelled";
    EXPECT_EQ(a->Name(), "Tuning");
    {
        // Shares the base class but is not the class the file names: the load gives null and logs
        // exactly one error, which quotes the path.
        struct Unrelated : ConfigAsset {};
        Log::LogCapture log;
        EXPECT_EQ(res.Load<Unrelated>("Tuning"), nullptr);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("\"Tuning\""), std::string::npos) << log.Errors()[0];
    }

    Log::LogCapture log;
    for (const char* bad : {"../secret", "/etc/passwd", "a/../../secret", "C:\\x", ""}) {
        EXPECT_EQ(res.LoadAsset(bad), nullptr) << bad;
        EXPECT_EQ(res.LoadTemplate(bad), nullptr) << bad;
    }
    // Five paths, each tried as an asset and as a template, make ten messages.
    EXPECT_EQ(log.Count("must stay inside the resources folder"), 10);
}

TEST_F(TemplateTest, LoadAllTakesAssetsOfOneClassFromAFolderAndItsSubfoldersOnly) {
    // A different type from the Tuning in the test above, registered under a name of its own.
    struct Tuning : ConfigAsset {};
    struct Other : ConfigAsset {};
    Registry::Asset<Tuning>("LoadAllTuning");
    Registry::Asset<Other>("LoadAllOther");
    // Written in the order b, a, c, so the expected order cannot come from the order of writing.
    tw.Assets().Write("Resources/Set/b.json", R"({"asset": "LoadAllTuning"})");
    tw.Assets().Write("Resources/Set/a.json", R"({"asset": "LoadAllTuning"})");
    tw.Assets().Write("Resources/Set/Deep/c.json", R"({"asset": "LoadAllTuning"})");
    tw.Assets().Write("Resources/Set/other.json", R"({"asset": "LoadAllOther"})");
    // A template inside the folder and an asset of the right class outside it must both be left
    // out.
    tw.Assets().Write("Resources/Set/Crate.json", kCrate);
    tw.Assets().Write("Resources/Elsewhere.json", R"({"asset": "LoadAllTuning"})");
    std::vector<std::string> paths;
    for (auto& a : tw.World().GetResources().LoadAll<Tuning>("Set")) paths.push_back(a->ResourcePath());
    // An upper-case D has a lower byte value than a lower-case a, so the subfolder's file comes
    // first.
    EXPECT_EQ(paths, (std::vector<std::string>{"Set/Deep/c", "Set/a", "Set/b"}));
    const auto again = tw.World().GetResources().LoadAll<Tuning>("Set/");
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].get(), tw.World().GetResources().Load<Tuning>("Set/a").get()) << "shared per path";
}

// The game's catalogue numbers its items by this order, so it is the same on every machine:
// resource paths compared byte by byte, subfolders included.
TEST_F(TemplateTest, LoadAllTemplatesTakesAFolderInPathOrderAndSkipsOtherFiles) {
    Registry::Asset<ConfigAsset>("LoadAllTemplatesAsset");
    // The first piece ends with an opening quote and the last starts by closing it, so item("b")
    // gives {"template": {"name": "b"}}.
    auto item = [](const char* name) { return std::string(R"({"template": {"name": ")") + name + R"("}})"; };
    tw.Assets().Write("Resources/Items/b.json", item("b"));
    tw.Assets().Write("Resources/Items/B.json", item("B"));
    tw.Assets().Write("Resources/Items/Deep/a.json", item("Deep a"));
    tw.Assets().Write("Resources/Items/a.json", item("a"));
    tw.Assets().Write("Resources/Items/Config.json", R"({"asset": "LoadAllTemplatesAsset"})");
    tw.Assets().Write("Resources/Items/notes.txt", "not a resource");
    // Two kinds of failure: this file is valid JSON with a number where the children belong, while
    // Garbled breaks off and cannot be parsed.
    tw.Assets().Write("Resources/Items/Broken.json", R"({"template": {"name": "Broken", "children": 3}})");
    tw.Assets().Write("Resources/Items/Garbled.json", R"({"template": )");
    // The folder name begins with "Items" as well, so choosing files by a bare text prefix would
    // wrongly take this one in.
    tw.Assets().Write("Resources/Items-2/c.json", item("outside"));
    auto& resources = tw.World().GetResources();
    // Loaded ahead of the folder, which must then hand back this same object instead of a second
    // one.
    SceneObject* loadedBefore = resources.LoadTemplate("Items/b");

    Log::LogCapture log;
    std::vector<std::string> names;
    const std::vector<SceneObject*> all = resources.LoadAllTemplates("Items");
    for (SceneObject* t : all) names.push_back(t->Name());
    // In bytes, "Items/B" comes before "Items/Deep/a", and both come before "Items/a" and
    // "Items/b".
    EXPECT_EQ(names, (std::vector<std::string>{"B", "Deep a", "a", "b"}));
    ASSERT_EQ(log.Errors().size(), 2u) << "one line per broken file";
    // The errors come in path order too, with Broken before Garbled.
    EXPECT_NE(log.Errors()[0].find("Cannot load template \"Items/Broken\""), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[1].find("Garbled.json: not valid JSON"), std::string::npos) << log.Errors()[1];
    EXPECT_EQ(all.back(), loadedBefore) << "one template per path";
    // A leading "./" and a trailing slash name the same folder, and the result holds the same
    // pointers in the same order.
    EXPECT_EQ(resources.LoadAllTemplates("./Items/"), all);
    // Two broken files read twice make four errors.
    EXPECT_EQ(log.Errors().size(), 4u) << "a folder with broken files is read, and reported, again";
    EXPECT_TRUE(resources.LoadAllTemplates("Nowhere").empty());
    const std::vector<SceneObject*> deep = resources.LoadAllTemplates("Items/Deep");
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(resources.LoadAllTemplates("Items/Deep"), deep);
    // Still four: neither the folder that does not exist nor the two reads of Deep logged an
    // error.
    EXPECT_EQ(log.Errors().size(), 4u);
}
