/*
 * Checks the order of objects among their siblings and the lookup of components by class. Each
 * test builds a small tree in the fixture's test world, changes it, and compares either the joined
 * names or the exact pointers that come back. The two halves meet in the search through children,
 * whose results follow the sibling order that the first tests pin down. The Tag family gives the
 * lookups a base, a derived class and one with a second base, while the engine's own classes and
 * Sealed stand for final classes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Camera.h"
#include "engine/Registry.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

struct SceneObjectTest : ::testing::Test {
    Testing::TestWorld tw;

    // Joins the child names in index order without a separator, so the result is only unambiguous
    // while each name is one letter.
    static std::string Order(const SceneObject& parent) {
        std::string names;
        for (size_t i = 0; i < parent.ChildCount(); ++i) names += parent.Child(i)->Name();
        return names;
    }
};

TEST_F(SceneObjectTest, SiblingWritesMoveOneObjectAndShiftTheOthers) {
    struct Case {
        const char* name;
        // Has to be one of the letters A to D: it picks the child that write receives, and with
        // another letter the pointer dereferenced below would stay null.
        char moved;
        std::function<void(SceneObject&)> write;
        const char* expected;
    };
    // Every case starts from ABCD, and an index means the place after the move. Moving A to 2
    // leaves BCD, then puts A at place 2, which gives BCAD.
    const Case cases[] = {
        {"first", 'C', [](SceneObject& o) { o.SetAsFirstSibling(); }, "CABD"},
        {"first when already first", 'A', [](SceneObject& o) { o.SetAsFirstSibling(); }, "ABCD"},
        {"last", 'B', [](SceneObject& o) { o.SetAsLastSibling(); }, "ACDB"},
        {"index forwards", 'A', [](SceneObject& o) { o.SetSiblingIndex(2); }, "BCAD"},
        {"index backwards", 'D', [](SceneObject& o) { o.SetSiblingIndex(1); }, "ADBC"},
        {"index it already has", 'B', [](SceneObject& o) { o.SetSiblingIndex(1); }, "ABCD"},
        {"below 0 is first", 'C', [](SceneObject& o) { o.SetSiblingIndex(-5); }, "CABD"},
        {"past the end is last", 'A', [](SceneObject& o) { o.SetSiblingIndex(99); }, "BCDA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* parent = tw.World().CreateObject("Container");
        SceneObject* moved = nullptr;
        for (char n : std::string("ABCD")) {
            SceneObject* child = tw.World().CreateObject(std::string(1, n), parent);
            if (n == c.moved) moved = child;
        }
        c.write(*moved);
        EXPECT_EQ(Order(*parent), c.expected);
        // The shifted siblings must report their new places too, not just the object that was
        // moved.
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            EXPECT_EQ(parent->Child(i)->SiblingIndex(), int(i));
        tw.World().Destroy(parent);
        tw.Frame();
    }
}

TEST_F(SceneObjectTest, RootsTakeSiblingWritesAmongTheScenesRoots) {
    SceneObject* a = tw.World().CreateObject("A");
    tw.World().CreateObject("B");
    SceneObject* c = tw.World().CreateObject("C");
    // From ABC, C goes first to give CAB, then A goes last to give CBA, so A ends at index 2.
    c->SetAsFirstSibling();
    a->SetAsLastSibling();
    // Takes in every root of the world, so the expected string also relies on the test world
    // starting without roots of its own.
    std::string names;
    for (const auto& root : tw.World().Roots()) names += root->Name();
    EXPECT_EQ(names, "CBA");
    EXPECT_EQ(a->SiblingIndex(), 2);
}

class Tag : public Component {
public:
    explicit Tag(std::string name = {}) : name(std::move(name)) {}
    std::string name;
};
// A search for Tag must return this class as well, while a search for SubTag must leave plain Tags
// out.
class SubTag : public Tag {
public:
    using Tag::Tag;
};

TEST_F(SceneObjectTest, ComponentsInChildrenRunDepthFirstInSiblingOrder) {
    // root(r) -> [a(a1, a2) -> [deep(d)], off(o, inactive) -> [under(u)], b(b)]
    SceneObject* root = tw.World().CreateObject("Root");
    root->AddComponent<Tag>("r");
    SceneObject* a = tw.World().CreateObject("A", root);
    a->AddComponent<Tag>("a1");
    a->AddComponent<SubTag>("a2");
    tw.World().CreateObject("Deep", a)->AddComponent<Tag>("d");
    SceneObject* off = tw.World().CreateObject("Off", root);
    off->AddComponent<Tag>("o");
    tw.World().CreateObject("Under", off)->AddComponent<SubTag>("u");
    off->SetActive(false);
    SceneObject* b = tw.World().CreateObject("B", root);
    b->AddComponent<Tag>("b")->SetEnabled(false);  // disabled components are still found
    SceneObject* gone = tw.World().CreateObject("Gone", root);
    gone->AddComponent<Tag>("g");
    tw.World().Destroy(gone);  // not yet freed, but no longer there

    auto names = [](const std::vector<Tag*>& tags) {
        std::string out;
        for (const Tag* t : tags) out += t->name + " ";
        return out;
    };
    // Skipping Off drops "u" along with "o", although Under itself was never deactivated.
    EXPECT_EQ(names(root->GetComponentsInChildren<Tag>()), "r a1 a2 d b ");
    EXPECT_EQ(names(root->GetComponentsInChildren<Tag>(true)), "r a1 a2 d o u b ");
    // Only a2 and u were added as SubTag, so u is at index 1.
    std::vector<SubTag*> subs = root->GetComponentsInChildren<SubTag>(true);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[1]->name, "u");
    EXPECT_TRUE(off->GetComponentsInChildren<Tag>().empty())
        << "an inactive object finds nothing below itself";

    // Sibling order decides, and the refilling form forgets what the list held before.
    b->SetAsFirstSibling();
    // Entries left over from before would be null, and names() dereferences each one.
    std::vector<Tag*> reused{nullptr, nullptr};
    root->GetComponentsInChildren(reused);
    EXPECT_EQ(names(reused), "r b a1 a2 d ");
}

// A component whose Component part does not start the object: a cast has to move the pointer.
struct Extra {
    virtual ~Extra() = default;
    // Read back through the Mixed pointer after the lookups; a pointer that was not moved
    // correctly would not find 7 here.
    int before = 7;
};
class Mixed : public Extra, public Tag {
public:
    using Tag::Tag;
};

// Lookups by class take shortcuts (one comparison for a final class, a remembered outcome per
// pair of classes for a base): each must find what dynamic_cast finds, however often it is asked.
TEST_F(SceneObjectTest, LookupsByClassFindWhatDynamicCastFinds) {
    static_assert(std::is_final_v<Button> && std::is_final_v<Camera> && std::is_final_v<Canvas>,
                  "the engine's leaf components are final, so their lookups compare one class");
    SceneObject* root = tw.World().CreateObject("Root");
    Tag* tag = root->AddComponent<Tag>("t");
    Button* button = root->AddComponent<Button>();
    SceneObject* child = tw.World().CreateObject("Child", root);
    SubTag* sub = child->AddComponent<SubTag>("s");
    Mixed* mixed = child->AddComponent<Mixed>("m");
    // Guards the setup: with equal addresses, the lookups below would pass even if no pointer were
    // adjusted.
    ASSERT_NE(static_cast<void*>(mixed), static_cast<void*>(static_cast<Component*>(mixed)));
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first remembered
        SCOPED_TRACE(pass);
        EXPECT_EQ(root->GetComponent<Tag>(), tag);
        EXPECT_EQ(root->GetComponent<Button>(), button);
        EXPECT_EQ(root->GetComponent<Camera>(), nullptr);
        // The root holds a plain Tag, and a base object must not be returned for a derived class.
        EXPECT_EQ(root->GetComponent<SubTag>(), nullptr);
        // Both components on the child are Tags; the one added first is returned.
        EXPECT_EQ(child->GetComponent<Tag>(), sub);
        EXPECT_EQ(child->GetComponent<Mixed>(), mixed);
        EXPECT_EQ(child->GetComponent<Button>(), nullptr);
        EXPECT_EQ(child->GetComponents<Tag>(), (std::vector<Tag*>{sub, mixed}));
        EXPECT_EQ(tw.World().FindAll<Tag>(), (std::vector<Tag*>{tag, sub, mixed}));
        EXPECT_EQ(tw.World().FindFirst<Mixed>(), mixed);
        EXPECT_EQ(tw.World().FindFirst<Button>(), button);
        EXPECT_EQ(mixed->before, 7);
    }
}

class Sealed final : public Component {};

// A final class's lookup compares the class each component was made as; a component made
// without that stamp (handed over as a plain Component) or made by name is still found.
TEST_F(SceneObjectTest, FinalClassesAreFoundHoweverTheyWereMade) {
    SceneObject* root = tw.World().CreateObject("Root");
    // The argument's type says only Component, so the call cannot tell from it that the object is
    // a Sealed.
    Component* handed = root->AddComponent(std::unique_ptr<Component>(new Sealed()));
    SceneObject* other = tw.World().CreateObject("Other");
    // Has to run before the creation by name below, which looks "Button" up in the registry.
    RegisterEngineTypes();
    std::unique_ptr<Component> byName = Registry::CreateComponent("Button");
    ASSERT_NE(byName, nullptr);
    Component* named = other->AddComponent(std::move(byName));
    Sealed* made = other->AddComponent<Sealed>();
    EXPECT_EQ(root->GetComponent<Sealed>(), handed);
    EXPECT_EQ(root->GetComponent<Button>(), nullptr);
    EXPECT_EQ(other->GetComponent<Button>(), named);
    EXPECT_EQ(other->GetComponent<Sealed>(), made);
    // The cast is valid because handed was created as a Sealed above.
    EXPECT_EQ(tw.World().FindAll<Sealed>(), (std::vector<Sealed*>{static_cast<Sealed*>(handed), made}));
}

}  // namespace
