/*
 * Checks how a World reads scene and template JSON: that fields, transforms, layouts, references
 * and template instances come out as written, and that a broken text is refused while the running
 * scene stays. The tests write small files into a TestWorld's asset folder, load them, then look
 * objects up by path and compare their components. The component types declared here exist to be
 * filled by those files, so they are registered under their JSON names before a file that uses
 * them is loaded. Failures are read back through a LogCapture that has to exist before the load
 * under test. Later tests cover reloading an unchanged file, overrides and paths inside instances,
 * and the limits on nesting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Registry.h"
#include "engine/Ui.h"
#include "engine/detail/SceneFiles.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
// One field of each basic kind a scene can set, plus a reference to another Knob, so a single
// component exercises number, bool, text, vector and reference reading. The defaults matter:
// several tests expect 0 where the JSON gives no count.
class Knob : public Component {
public:
    int32_t count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0};
    Ref<Knob> other;
    // The strings passed here are the keys accepted under "fields" in JSON. A key that is not
    // visited is refused, as the "cuont" case below shows, so renaming one here breaks the texts
    // in these tests.
    void VisitFields(FieldVisitor& v) override {
        v("count", count);
        v("speed", speed);
        v("flag", flag);
        v("label", label);
        v("offset", offset);
        v("other", other);
    }
};
}  // namespace

TEST(SceneFile, FieldsTransformsAndReferencesLoad) {
    // The type has to be registered before the load, because the reader finds component types by
    // name and refuses one it does not know.
    Registry::Component<Knob>("Knob");
    Testing::TestWorld tw;
    tw.Assets().Write("s.json", R"({"objects": [
      {"name": "A", "id": "a", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Knob", "fields": {"count": -4, "speed": 1.5, "flag": true, "label": "hi",
                                                  "offset": [0, 1, 0], "other": {"ref": "b"}}}],
       "children": [{"name": "B", "id": "b", "position": [1, 0, 0], "components": [{"type": "Knob", "enabled": false}]}]}]})");
    ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "s.json"));
    SceneObject* a = tw.World().Find("A");
    auto* k = a->GetComponent<Knob>();
    EXPECT_EQ(k->count, -4);
    EXPECT_FLOAT_EQ(k->speed, 1.5f);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->label, "hi");
    // The JSON names only the object "b". The field's type selects the component on it, so the
    // reference ends at B's Knob and not at B itself. B is also declared after the reference to
    // it, so ids must resolve once the whole scene has been read.
    EXPECT_EQ(k->other.Get(), tw.World().Find("A/B")->GetComponent<Knob>());
    EXPECT_FALSE(k->other->Enabled());
    // B's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned by the yaw to (0, 0, -2), then moved
    // by A's (1, 2, 3), which gives (1, 2, 1). The turn goes through floating point, hence the
    // tolerance below.
    const glm::vec3 b = tw.World().Find("A/B")->GetTransform().Position();
    EXPECT_NEAR(b.x, 1.0f, 1e-5);  // yaw 90 turns +X into -Z, scaled by 2
    EXPECT_NEAR(b.z, 1.0f, 1e-5) << "(" << b.x << "," << b.y << "," << b.z << ")";
}

// Each broken file is refused with a message that names the file and the place; the running
// scene stays.
// Fuzzing and tools hand the readers text; the name given stands for the file everywhere.
TEST(SceneFile, TextGoesThroughTheSameReadersUnderTheNameGiven) {
    Registry::Component<Knob>("Knob");
    Testing::TestWorld tw;
    Log::LogCapture log;
    ASSERT_TRUE(tw.World().LoadSceneText(
        R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"count": 2}}]}]})", "Scenes/Text.json"));
    EXPECT_EQ(tw.World().Find("A")->GetComponent<Knob>()->count, 2);
    // The text opens with a complete, valid scene. Only the word after it is wrong, so the reader
    // must check to the end of the text before it replaces anything.
    EXPECT_FALSE(tw.World().LoadSceneText(R"({"objects": []} trailing)", "Scenes/Text.json"));
    EXPECT_NE(tw.World().Find("A"), nullptr) << "a broken text leaves the running scene";

    Resources& resources = tw.World().GetResources();
    // No such file is written to the asset folder. The template exists only through this text, so
    // the LoadTemplate call below can return the same pointer only from the cache.
    SceneObject* made =
        resources.LoadTemplateFromText("Pieces/Knob", R"({"template": {"name": "K", "components": [{"type": "Knob"}]}})");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(resources.LoadTemplate("Pieces/Knob"), made) << "cached under its path";
    EXPECT_EQ(resources.LoadAssetFromText("Pieces/Broken", R"({"asset": "Nope"})"), nullptr);
    EXPECT_EQ(resources.LoadTemplateFromText("../Outside", "{}"), nullptr);

    // One line for each of the three calls that failed, in call order: the trailing text, the
    // unknown asset class, the path outside the folder. A new failing call above shifts these
    // indexes.
    const std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    // rfind with position 0 can match only at the start, so this checks the message's prefix. The
    // parser's own wording after it is left open.
    EXPECT_EQ(errors[0].rfind("Cannot load scene: Scenes/Text.json: not valid JSON", 0), 0u) << errors[0];
    // The asset was given as "Pieces/Broken", and the message still names it as the file it stands
    // for, with the folder in front and .json behind.
    EXPECT_NE(errors[1].find("Resources/Pieces/Broken.json: unknown asset class \"Nope\""), std::string::npos)
        << errors[1];
    EXPECT_NE(errors[2].find("would leave the resources folder"), std::string::npos) << errors[2];
}

// Every case runs in a fresh world with one object in it and must produce exactly one error,
// holding both the file name and the expected fragment. The fragments spell out the path of the
// fault, such as A/B.position for a field of a child.
TEST(SceneFile, BrokenFilesNameWhatAndWhere) {
    Registry::Component<Knob>("Knob");
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The number 3000000000 is a proper integer but lies above 2147483647, the largest int32_t, so
    // it is reported as out of range. The quoted "3" is a string and fails earlier, as not an
    // integer.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({"things": []})", "needs an \"objects\" array"},
        {R"({"objects": [{"id": "x"}]})", "needs a \"name\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "A [Nope]: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"cuont": 1}}]}]})", "A [Knob]: unknown field \"cuont\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"count": "3"}}]}]})", "A [Knob].count: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"count": 3000000000}}]}]})", "out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"offset": [1, 2]}}]}]})", "A [Knob].offset: expected an array of 3 numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"other": {"ref": "ghost"}}}]}]})", "no object with id \"ghost\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "position": "up"}]}]})", "A/B.position: expected an array of 3 numbers"},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", "id \"x\" is used twice"},
    };
    for (const auto& c : cases) {
        Testing::TestWorld tw;
        // Created before the load so that finding it afterwards shows the failed load did not
        // clear the world.
        tw.World().CreateObject("Running");
        const auto file = tw.Assets().Write("bad.json", c.text);
        Log::LogCapture log;
        EXPECT_FALSE(tw.World().LoadSceneFile(file)) << c.text;
        ASSERT_EQ(log.Errors().size(), 1u) << c.text;
        EXPECT_NE(log.Errors()[0].find(c.fragment), std::string::npos) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find("bad.json"), std::string::npos) << log.Errors()[0];
        EXPECT_NE(tw.World().Find("Running"), nullptr);
    }
    using namespace std::string_literals;
    // The s suffix keeps the length of the literal. Without it the second text would end at its
    // null character and be a valid scene, and the garbage behind the null would never reach the
    // reader.
    for (const std::string& text : {R"({"objects": []} x)"s, "{\"objects\": []}\0garbage"s}) {
        Testing::TestWorld tw;
        const auto file = tw.Assets().Write("bad.json", text);
        Log::LogCapture log;
        EXPECT_FALSE(tw.World().LoadSceneFile(file)) << text;
        EXPECT_TRUE(log.Contains("bad.json: not valid JSON: ")) << text;
    }
    Testing::TestWorld tw;
    Log::LogCapture log;
    EXPECT_FALSE(tw.World().LoadSceneFile(tw.Assets().Path() / "missing.json"));
    EXPECT_TRUE(log.Contains("missing.json: file not found"));
}

// A scene file loaded again is copied from its first read while the file is unchanged; a change
// of its size or its time reads it anew, and a broken edit fails just as a first read of it does.
TEST(SceneFile, LoadingAgainSeesEachChangeOfTheFile) {
    namespace fs = std::filesystem;
    Registry::Component<Knob>("Knob");
    // A step rewrites the same file and loads it into the same world, so the steps depend on their
    // order: the broken one expects the 33 left by the step before it.
    struct Step {
        // Raw JSON pasted into the text, so "\"x\"" puts a string where an integer belongs.
        const char* count;
        int minutes;   // the file's time, from an hour ago
        int expected;  // A's count afterwards
        bool fails;
    };
    // The last step has the same time as the broken one and differs only in size, since 4 is one
    // character and "x" with its quotes is three. It shows that a failed read does not stick to
    // the file.
    const Step steps[] = {
        {"1", 0, 1, false},      // the first read
        {"1", 0, 1, false},      // unchanged: a copy of it
        {"2", 1, 2, false},      // the same size, written later
        {"33", 1, 33, false},    // another size, the same time
        {"\"x\"", 2, 33, true},  // broken: the running scene stays
        {"4", 2, 4, false},      // mended
    };
    Testing::TestWorld tw;
    // Taken once, outside the loop, so that steps with equal minutes get exactly equal file times.
    // Reading the clock in each step would make the unchanged file look changed.
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.count);
        const std::string knob = std::string(R"({"type": "Knob", "fields": {"count": )") +
                                 step.count + R"(, "other": {"ref": "b"}}})";
        const fs::path file = tw.Assets().Write("s.json", R"({"objects": [
          {"name": "A", "components": [)" + knob + R"(]},
          {"name": "B", "id": "b", "components": [{"type": "Knob"}]}]})");
        // Writing the file gives it the current time, so the step's time has to be set after the
        // write and before the load.
        fs::last_write_time(file, anHourAgo + std::chrono::minutes(step.minutes));
        Log::LogCapture log;
        EXPECT_EQ(tw.World().LoadSceneFile(file), !step.fails);
        if (step.fails) {
            // Reads the broken file directly, past the world, to get the message a first reading
            // gives. If nothing is thrown the string stays empty and the check after the catch
            // fails.
            std::string firstRead;
            try {
                detail::ReadScene(file, tw.World().GetResources());
            } catch (const detail::ContentError& e) {
                firstRead = e.what();
            }
            EXPECT_NE(firstRead.find("s.json: A [Knob].count"), std::string::npos) << firstRead;
            // Compares the whole list, so the reload must log this one line and nothing else: the
            // reader's message behind the world's prefix.
            EXPECT_EQ(log.Errors(), std::vector<std::string>{"Cannot load scene: " + firstRead});
        } else {
            // The index into the list is evaluated only when the expectation fails, which means
            // the list has an entry. On success it is never reached.
            EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
        }
        // Looked up again in each step, because a successful load builds new objects and a pointer
        // kept from an earlier step would be stale.
        const Knob* a = tw.World().Find("A")->GetComponent<Knob>();
        EXPECT_EQ(a->count, step.expected);
        EXPECT_EQ(a->other.Get(), tw.World().Find("B")->GetComponent<Knob>())
            << "a reference between two roots points into the loaded scene";
    }
}

namespace {
// A plain struct, not a Component, with a VisitFields of its own. It lets a list of structs be a
// field, and puts a reference inside a list element, where a copy has to redirect it as well.
struct Stop {
    Ref<Knob> knob;
    glm::vec2 at{0};
    void VisitFields(FieldVisitor& v) {
        v("knob", knob);
        v("at", at);
    }
};
class Itinerary : public Component {
public:
    std::vector<Stop> stops;
    // Refers to the object itself, while Ref<Knob> refers to a component on an object. The JSON
    // for both can be a bare "ref".
    Ref<SceneObject> start;
    void VisitFields(FieldVisitor& v) override {
        v("stops", stops);
        v("start", start);
    }
};
}  // namespace

namespace {
// Plain fields side by side around a member that is no field: copies take the fields together and
// must leave that member as each object's constructor made it.
class Stamped : public Component {
public:
    // Counts constructions over the whole run of the program, so a serial has no fixed value.
    // Tests can only compare one serial with another.
    inline static int32_t made = 0;
    int32_t before = 0;
    // Sits between two visited fields on purpose. Moving it to the end, or visiting it, would take
    // away what the reload test checks.
    int32_t serial = ++made;
    int32_t after = 0;
    bool first = false, second = false;
    // Leaves out serial, which is what makes it a member that is no field.
    void VisitFields(FieldVisitor& v) override {
        v("before", before);
        v("after", after);
        v("first", first);
        v("second", second);
    }
};
}  // namespace

// A scene read again from the cache is a copy of its first reading, field for field, with every
// reference pointing into the scene now loaded.
TEST(SceneFile, ASceneLoadedAgainFromTheCacheMatchesItsFirstReading) {
    namespace fs = std::filesystem;
    Registry::Component<Knob>("Knob");
    Registry::Component<Itinerary>("Itinerary");
    Registry::Component<Stamped>("Stamped");
    Testing::TestWorld tw;
    const fs::path file = tw.Assets().Write("s.json", R"({"objects": [
      {"name": "A", "id": "a", "components": [
         {"type": "Knob", "fields": {"count": 7, "speed": 2.5, "flag": true, "label": "a label past any short buffer",
                                     "offset": [1, 2, 3], "other": {"ref": "b", "component": "Knob"}}},
         {"type": "Itinerary", "fields": {"start": {"ref": "b"},
                                          "stops": [{"knob": {"ref": "a"}, "at": [1, 2]}, {"knob": {"ref": "b"}, "at": [3, 4]}]}}],
       "children": [{"name": "B", "id": "b", "components": [{"type": "Knob", "fields": {"count": -1}, "enabled": false},
          {"type": "Stamped", "fields": {"before": 3, "after": 4, "first": true, "second": true}}]}]}]})");
    // Set once and never touched again, so the size and the time of the file are the same for all
    // three loads.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    int32_t lastSerial = 0;
    // Two loads after the first, so a copy is also compared with another copy and not only with
    // the reading from the file.
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load == 0 ? "read from the file" : "copied from the cache");
        ASSERT_TRUE(tw.World().LoadSceneFile(file));
        SceneObject* a = tw.World().Find("A");
        SceneObject* b = tw.World().Find("A/B");
        ASSERT_TRUE(a && b);
        const Knob* ka = a->GetComponent<Knob>();
        const Knob* kb = b->GetComponent<Knob>();
        EXPECT_EQ(ka->count, 7);
        EXPECT_EQ(ka->speed, 2.5f);
        EXPECT_TRUE(ka->flag);
        EXPECT_EQ(ka->label, "a label past any short buffer");
        EXPECT_EQ(ka->offset, glm::vec3(1, 2, 3));
        // Both objects are looked up anew for this load, so a reference still pointing at an
        // earlier load's Knob would fail here.
        EXPECT_EQ(ka->other.Get(), kb);
        EXPECT_EQ(kb->count, -1);
        EXPECT_FALSE(kb->Enabled());
        const Itinerary* it = a->GetComponent<Itinerary>();
        EXPECT_EQ(it->start.Get(), b);
        ASSERT_EQ(it->stops.size(), 2u);
        // The first stop refers to "a", the object that holds the list, and the second to its
        // child. Both references sit inside vector elements and must follow the copy too.
        EXPECT_EQ(it->stops[0].knob.Get(), ka);
        EXPECT_EQ(it->stops[0].at, glm::vec2(1, 2));
        EXPECT_EQ(it->stops[1].knob.Get(), kb);
        EXPECT_EQ(it->stops[1].at, glm::vec2(3, 4));
        const Stamped* stamped = b->GetComponent<Stamped>();
        ASSERT_NE(stamped, nullptr);
        EXPECT_EQ(stamped->before, 3);
        EXPECT_EQ(stamped->after, 4);
        EXPECT_TRUE(stamped->first && stamped->second);
        // Each load must construct its own Stamped. If the copying took in the bytes between
        // before and after, the serial would repeat from one copy to the next and the strict
        // comparison would fail.
        EXPECT_GT(stamped->serial, lastSerial) << "a member that is no field is not copied";
        lastSerial = stamped->serial;
    }
}

namespace {
// A button template: its root points at a component inside it, so every copy must point into
// itself.
const char* kButton = R"({"template": {"name": "Button", "anchor": "Center", "size": [400, 120],
  "components": [{"type": "Image"}, {"type": "Button"}, {"type": "Knob", "fields": {"other": {"ref": "label"}}}],
  "children": [{"name": "Label", "id": "label", "stretch": true,
                "components": [{"type": "Text", "fields": {"text": "?"}}, {"type": "Knob"}]}]}})";

// A crate whose lid has two Knobs, and a shelf of two crates.
const char* kCrate = R"({"template": {"name": "Crate", "children": [
  {"name": "Lid", "components": [{"type": "Knob"}, {"type": "Knob", "fields": {"count": 2}}]}]}})";
// The override's index 1 means the second Knob on the Lid, so Top's counts become 0 and 5 while
// Bottom keeps the crate's 0 and 2.
const char* kShelf = R"({"template": {"name": "Shelf", "children": [
  {"instance": "Props/Crate", "name": "Top", "overrides": [{"path": "Lid", "type": "Knob", "index": 1, "fields": {"count": 5}}]},
  {"instance": "Props/Crate", "name": "Bottom", "position": [0, -1, 0]}]}})";

// GoogleTest builds a new fixture for each test, so the world and its asset folder start fresh and
// the templates are written again each time.
struct SceneInstanceTest : ::testing::Test {
    // The engine's types are needed as well as Knob, because the button uses Image, Button and
    // Text. A file at Resources/UI/Button.json is then addressed as "UI/Button", without the
    // folder and the ending.
    void SetUp() override {
        RegisterEngineTypes();
        Registry::Component<Knob>("Knob");
        tw.Assets().Write("Resources/UI/Button.json", kButton);
        tw.Assets().Write("Resources/Props/Crate.json", kCrate);
        tw.Assets().Write("Resources/Props/Shelf.json", kShelf);
    }
    // Takes the inside of the "objects" array, so a caller can pass several roots separated by
    // commas. It writes s.json again on each call, and error messages name that file.
    bool Load(const std::string& objects) {
        return tw.World().LoadSceneFile(tw.Assets().Write("s.json", R"({"objects": [)" + objects + "]}"));
    }
    Testing::TestWorld tw;
};
}  // namespace

TEST_F(SceneInstanceTest, AnInstanceIsACopyWithOverridesAndExtraChildren) {
    ASSERT_TRUE(Load(R"(
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"instance": "UI/Button", "name": "Play", "id": "play", "anchor": [0.5, 0.8],
         "overrides": [{"type": "Image", "fields": {"color": [0, 1, 0, 1]}},
                       {"path": "Label", "type": "Text", "fields": {"text": "Play"}}],
         "components": [{"type": "Slider"}],
         "children": [{"name": "Badge", "components": [
           {"type": "Knob", "fields": {"other": {"ref": "play", "path": "Label", "component": "Knob"}}}]}]},
        {"instance": "UI/Button", "position": [0, 5, 0], "active": false}]},
      {"name": "Hud", "components": [{"type": "Knob", "fields": {"other": {"ref": "play"}}}]})"));

    SceneObject* play = tw.World().Find("Canvas/Play");
    // The second instance gives no name of its own and so takes the template's, Button.
    SceneObject* plain = tw.World().Find("Canvas/Button");
    ASSERT_TRUE(play && plain);
    EXPECT_EQ(play->GetComponent<Image>()->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(play->Child(0)->GetComponent<Text>()->text, "Play");
    ASSERT_NE(play->GetComponent<Slider>(), nullptr) << "an extra component";
    ASSERT_EQ(play->ChildCount(), 2u);
    EXPECT_EQ(play->Child(1)->Name(), "Badge") << "extra children come after the template's";
    const UiRect& rect = *play->GetComponent<UiRect>();
    // The instance writes only "anchor". That moves the anchor and leaves the 400 by 120 that the
    // template's "size" set, which shows as the distance between the two offsets.
    EXPECT_EQ(rect.anchorMin, glm::vec2(0.5f, 0.8f));
    EXPECT_EQ(rect.offsetMax - rect.offsetMin, glm::vec2(400, 120)) << "the template's size stays";

    // Two copies of one template, each with its own Label. Comparing against both catches a
    // reference left pointing at the template or at the other copy.
    Knob* playLabel = tw.World().Find("Canvas/Play/Label")->GetComponent<Knob>();
    Knob* plainLabel = tw.World().Find("Canvas/Button/Label")->GetComponent<Knob>();
    EXPECT_EQ(play->GetComponent<Knob>()->other.Get(), playLabel) << "references inside a copy point into it";
    EXPECT_EQ(plain->GetComponent<Knob>()->other.Get(), plainLabel);
    // Badge is not part of the template. It reaches the Label through the instance's id and a path
    // inside the instance.
    EXPECT_EQ(play->Child(1)->GetComponent<Knob>()->other.Get(), playLabel);
    EXPECT_EQ(tw.World().Find("Hud")->GetComponent<Knob>()->other.Get(), play->GetComponent<Knob>());

    EXPECT_FALSE(plain->ActiveSelf());
    EXPECT_EQ(plain->GetTransform().LocalPosition(), glm::vec3(0, 5, 0));
    EXPECT_EQ(plain->GetComponent<Image>()->color, glm::vec4(1));
    EXPECT_EQ(plain->Child(0)->GetComponent<Text>()->text, "?");
    // Fetches the source the copies were made from, to show that Play's override changed the copy
    // alone.
    SceneObject* source = tw.World().GetResources().LoadTemplate("UI/Button");
    EXPECT_EQ(source->Child(0)->GetComponent<Text>()->text, "?") << "the template is untouched";
    EXPECT_EQ(source->Name(), "Button");
}

TEST_F(SceneInstanceTest, InstancesNestAndPathsReachIntoThem) {
    ASSERT_TRUE(Load(R"(
      {"instance": "Props/Shelf", "id": "shelf", "position": [0, 3, 0],
       "overrides": [{"path": "Bottom/Lid", "type": "Knob", "index": 0, "fields": {"label": "low"}}]},
      {"name": "Pointer", "components": [
        {"type": "Knob", "fields": {"other": {"ref": "shelf", "path": "Top/Lid", "component": "Knob", "index": 1.0}}}]})"));
    // Lists the counts of all Knobs on one object in component order, the order that "index"
    // counts in.
    auto counts = [&](const char* path) {
        std::vector<int32_t> out;
        for (Knob* k : tw.World().Find(path)->GetComponents<Knob>()) out.push_back(k->count);
        return out;
    };
    EXPECT_EQ(counts("Shelf/Top/Lid"), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(counts("Shelf/Bottom/Lid"), (std::vector<int32_t>{0, 2}));
    // GetComponent gives the first Knob, which is the index 0 the override named. Its path,
    // Bottom/Lid, passes from the shelf's template into the crate nested in it.
    EXPECT_EQ(tw.World().Find("Shelf/Bottom/Lid")->GetComponent<Knob>()->label, "low");
    // The shelf stands at height 3 and its template places Bottom at -1, which gives 2.
    EXPECT_EQ(tw.World().Find("Shelf/Bottom")->GetTransform().Position(), glm::vec3(0, 2, 0));
    // The reference writes its index as 1.0, which counts as a whole number and picks the second
    // Knob. The fault cases below show 0.5 refused.
    EXPECT_EQ(tw.World().Find("Pointer")->GetComponent<Knob>()->other.Get(),
              tw.World().Find("Shelf/Top/Lid")->GetComponents<Knob>()[1]);
}

// Each fault is refused with one error line naming the file and the field; the running scene
// stays.
TEST_F(SceneInstanceTest, FaultsNameTheFileAndTheField) {
    struct Case {
        const char* objects;
        const char* fragment;
    };
    // An instance without a name appears in the messages under its template's name, such as Crate
    // or Button. The crate's Lid has two Knobs, so valid indexes are 0 and 1: leaving the index
    // out is ambiguous, 2 is past the end, and -1 and 0.5 each have their own message.
    const Case cases[] = {
        {R"({"instance": "UI/Nope", "name": "Play"})", R"(Play.instance: template "UI/Nope": )"},
        {R"({"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube"}}]})",
         R"(A [MeshRenderer].mesh: EPrimitive has no enumerator "Cube")"},
        {R"({"instance": "UI/Button", "name": "Play", "overrides": [{"path": "Label", "type": "Text", "fields": {"txt": "Play"}}]})",
         R"(Play/Label [Text]: unknown field "txt")"},
        {R"({"instance": "UI/Button", "id": "play"},
            {"name": "Hud", "components": [{"type": "Knob", "fields": {"other": {"ref": "play", "path": "Lable"}}}]})",
         R"(Hud [Knob].other: no object "Lable" inside "play")"},
        {R"({"instance": "UI/Button", "name": "Play", "overrides": [{"path": "Lable", "type": "Text"}]})",
         R"(Play.overrides[0].path: the instance has no object "Lable")"},
        {R"({"instance": "Props/Crate", "overrides": [{"path": "Lid", "type": "Knob", "fields": {"count": 1}}]})",
         R"(Crate.overrides[0]: "Crate/Lid" has 2 "Knob" components: say which with "index")"},
        {R"({"instance": "Props/Crate", "overrides": [{"path": "Lid", "type": "Knob", "index": 2}]})",
         R"(Crate.overrides[0].index: "Crate/Lid" has 2 "Knob" components)"},
        {R"({"instance": "Props/Crate", "overrides": [{"path": "Lid", "type": "Knob", "index": 0.5}]})",
         R"(Crate.overrides[0].index: expected an integer)"},
        {R"({"instance": "Props/Crate", "overrides": [{"path": "Lid", "type": "Knob", "index": -1}]})",
         R"(Crate.overrides[0].index: expected a whole number from 0)"},
        {R"({"instance": "UI/Button", "overrides": [{"type": "Slider", "fields": {}}]})",
         R"(Button.overrides[0]: "Button" has no "Slider" component)"},
        {R"({"instance": "UI/Button", "name": "Play", "overide": []})", R"(Play: unknown member "overide")"},
        {R"({"name": "Plain", "overrides": []})", R"(Plain: unknown member "overrides")"},
        {R"({"instance": "UI/Button", "id": "play"},
            {"name": "Hud", "components": [{"type": "Knob", "fields": {"other": {"ref": "play", "component": "Image"}}}]})",
         R"(Hud [Knob].other: component "Image" is not of the field's type)"},
        {R"({"name": "Box", "stretch": true, "anchor": "Top"})", R"(Box: "stretch" and "anchor", "size", "offset" exclude each other)"},
        {R"({"name": "Box", "anchor": "Middle"})", R"(Box.anchor: no anchor preset "Middle")"},
        {R"({"name": "Box", "stretch": [1, 2]})", R"(Box.stretch: expected true or margins [left, top, right, bottom])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        // All cases share one world, so a good scene is loaded before each of them, and before the
        // capture starts. A separate file name keeps it apart from the bad one.
        tw.World().LoadSceneFile(tw.Assets().Write("ok.json", R"({"objects": [{"name": "Running"}]})"));
        Log::LogCapture log;
        EXPECT_FALSE(tw.World().LoadSceneFile(tw.Assets().Write("bad.json", std::string(R"({"objects": [)") + c.objects + "]}")));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("bad.json: "), std::string::npos) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find(c.fragment), std::string::npos) << log.Errors()[0];
        EXPECT_NE(tw.World().Find("Running"), nullptr);
    }
}

TEST_F(SceneInstanceTest, LayoutShorthandsSetTheRectangle) {
    struct Case {
        // Raw JSON members pasted into the object Box, next to its name.
        const char* layout;
        glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    };
    // With an anchor point, the offsets are "offset" minus and plus half of "size": for [200, 100]
    // and [10, -20] that is (10-100, -20-50) = (-90, -70) and (10+100, -20+50) = (110, 30).
    // Stretch margins count inward, so right 30 and bottom 40 turn negative. In the last case the
    // anchors come from the UiRect entry and only the size from the shorthand.
    const Case cases[] = {
        {R"("stretch": true)", {0, 0}, {1, 1}, {0, 0}, {0, 0}},
        {R"("stretch": [10, 20, 30, 40])", {0, 0}, {1, 1}, {10, 20}, {-30, -40}},
        {R"("anchor": "Top", "size": [200, 100])", {0.5f, 0}, {0.5f, 0}, {-100, -50}, {100, 50}},
        {R"("anchor": [0.25, 0.75], "size": [200, 100], "offset": [10, -20])", {0.25f, 0.75f}, {0.25f, 0.75f}, {-90, -70}, {110, 30}},
        {R"("anchor": "BottomRight")", {1, 1}, {1, 1}, {-50, -50}, {50, 50}},  // a new rectangle's size
        {R"("size": [60, 40], "components": [{"type": "UiRect", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1]}}])",
         {0, 1}, {0, 1}, {-30, -20}, {30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(Load(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Box", )") +
                         c.layout + "}]}"));
        SceneObject* box = tw.World().Find("Canvas/Box");
        // The shorthand and an explicit UiRect entry must share one component. A second one would
        // leave it open which rectangle counts.
        ASSERT_EQ(box->GetComponents<UiRect>().size(), 1u);
        const UiRect& rect = *box->GetComponent<UiRect>();
        EXPECT_EQ(rect.anchorMin, c.anchorMin);
        EXPECT_EQ(rect.anchorMax, c.anchorMax);
        EXPECT_EQ(rect.offsetMin, c.offsetMin);
        EXPECT_EQ(rect.offsetMax, c.offsetMax);
    }
    ASSERT_TRUE(Load(R"({"name": "Box", "stretch": true, "components": [{"type": "Image"}]})"));
    EXPECT_EQ(tw.World().Find("Box")->Components()[0]->TypeName(), "UiRect") << "ahead of the entries";
}

// Files nested far deeper than any real content used to overflow the stack in the reader; they
// are refused with an error naming the file instead.
TEST_F(SceneInstanceTest, NestingBeyondTheLimitIsRefusedNotRecursedInto) {
    // Wraps the inner object in the given number of parents, so chain(255) is 256 levels deep and
    // chain(256) is one too many. The text is built with loops, so the helper itself does not
    // recurse at 18000 levels.
    auto chain = [](int levels, const std::string& inner = R"({"name": "A"})") {
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"name": "A", "children": [)";
        text += inner;
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    // 256 levels load: the top object and 255 below it.
    ASSERT_TRUE(Load(chain(255)));
    // Templates whose field refers to the next template, and templates placing an instance of
    // the next one as their child.
    for (int i = 0; i < 400; ++i) {
        // Each file names the next, so both families form chains from T0 to T400. In Refs the link
        // is a field's reference to a template, in Nest an instance placed as a child.
        const std::string next = std::to_string(i + 1);
        tw.Assets().Write("Resources/Refs/T" + std::to_string(i) + ".json",
                          R"({"template": {"name": "T", "components": [{"type": "Knob", "fields": {"other": {"template": "Refs/T)" +
                              next + R"("}}}]}})");
        tw.Assets().Write("Resources/Nest/T" + std::to_string(i) + ".json",
                          R"({"template": {"name": "T", "children": [{"instance": "Nest/T)" + next + R"("}]}})");
    }
    // Ends the chain with a template that refers to nothing. It still needs a Knob, because the
    // field pointing at it is a Ref<Knob>.
    tw.Assets().Write("Resources/Refs/T400.json", R"({"template": {"name": "T", "components": [{"type": "Knob"}]}})");
    tw.Assets().Write("Resources/Nest/T400.json", R"({"template": {"name": "T"}})");
    // The shortest possible cycle. It has to be recognised as one, not followed until a depth
    // limit stops it.
    tw.Assets().Write("Resources/Self.json", R"({"template": {"name": "T", "children": [{"instance": "Self"}]}})");
    // Loaded one at a time from the end, each finds the next one ready: 201 levels deep.
    for (int i = 400; i >= 200; --i) ASSERT_NE(tw.World().GetResources().LoadTemplate("Nest/T" + std::to_string(i)), nullptr);

    struct Case {
        // A std::string here, unlike in the other tables, because chain builds these texts at run
        // time.
        std::string objects;
        const char* fragment;
    };
    // Nest/T200 is 201 levels deep and fine alone, but under 60 parents it reaches 261, past 256,
    // so the depth of a ready template has to count where it is placed. The Refs chain has 401
    // files, fewer than 512, and is still refused because files and objects are counted together.
    const Case cases[] = {
        {chain(256), "s.json: A/.../A: objects nest deeper than 256 levels"},
        {chain(18000), "s.json: A/.../A: objects nest deeper than 256 levels"},
        {chain(60, R"({"instance": "Nest/T200"})"), R"(template "Nest/T200": its objects would nest deeper than 256 levels here)"},
        {R"({"name": "R", "components": [{"type": "Knob", "fields": {"other": {"template": "Refs/T0"}}}]})",
         "files and objects loading one another nest deeper than 512 levels"},
        {R"({"instance": "Nest/T0"})", "files and objects loading one another nest deeper than 512 levels"},
        {R"({"instance": "Self"})", "it refers to itself"},
    };
    for (const Case& c : cases) {
        // Traces the fragment and not the text, since the 18000-level text is about half a
        // megabyte long.
        SCOPED_TRACE(c.fragment);
        Log::LogCapture log;
        EXPECT_FALSE(Load(c.objects));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.fragment), std::string::npos) << log.Errors()[0].substr(0, 400);
        // Even when the fault lies in a template far down the chain, the message must open with
        // the scene file that was being loaded.
        EXPECT_EQ(log.Errors()[0].rfind("Cannot load scene: " + (tw.Assets().Path() / "s.json").string(), 0), 0u)
            << log.Errors()[0].substr(0, 400);
    }
    // A template deeper than the limit on its own fails as itself.
    tw.Assets().Write("Resources/Deep.json", "{\"template\": " + chain(18000) + "}");
    // Started only now, so it holds this failure alone. The template is loaded directly and not
    // through a scene, so the message names Deep.json.
    Log::LogCapture log;
    EXPECT_EQ(tw.World().GetResources().LoadTemplate("Deep"), nullptr);
    EXPECT_TRUE(log.Contains("Deep.json: A/.../A: objects nest deeper than 256 levels"));
}
