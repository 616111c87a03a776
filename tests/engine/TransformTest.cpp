#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/SceneObject.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Grandparent > Parent > Child > Grandchild, and Parent's sibling Aunt.
struct TransformTest : ::testing::Test {
    // Members are initialised in declaration order, so the world has to come first and each parent
    // before its children.
    Testing::TestWorld tw;
    SceneObject* grandparent = tw.World().CreateObject("Grandparent");
    SceneObject* parent = tw.World().CreateObject("Parent", grandparent);
    SceneObject* aunt = tw.World().CreateObject("Aunt", grandparent);
    SceneObject* child = tw.World().CreateObject("Child", parent);
    SceneObject* grandchild = tw.World().CreateObject("Grandchild", child);
};

TEST_F(TransformTest, PoseVersionGrowsWhenTheWorldPoseMayHaveChanged) {
    struct Case {
        const char* name;
        std::function<void(TransformTest&)> change;
        const char* changed;  // initials of the objects whose world pose changed: P C G A
        const char* subtree;  // and of those with a change at or below them: R (Grandparent) P C G A
    };
    const Case cases[] = {
        {"own position",
         [](TransformTest& t) {
             t.child->GetTransform().SetLocalPosition({1, 0, 0});
         },
         "CG", "RPCG"},
        {"own rotation",
         [](TransformTest& t) {
             t.child->GetTransform().SetLocalEulerAngles({0, 30, 0});
         },
         "CG", "RPCG"},
        {"world position",
         [](TransformTest& t) {
             t.child->GetTransform().SetPosition({0, 2, 0});
         },
         "CG", "RPCG"},
        {"grandparent's scale",
         [](TransformTest& t) {
             t.grandparent->GetTransform().SetLocalScale({2, 2, 2});
         },
         "PCGA", "RPCGA"},
        {"the same value again",
         [](TransformTest& t) {
             t.parent->GetTransform().SetLocalPosition({0, 0, 0});
         },
         "", ""},
        {"a child moving",
         [](TransformTest& t) {
             t.grandchild->GetTransform().SetLocalPosition({0, 0, 3});
         },
         "G", "RPCG"},
        {"a new parent, local pose kept",
         [](TransformTest& t) { t.child->SetParent(t.aunt, false); }, "CG", "RACG"},
        {"a sibling place", [](TransformTest& t) { t.aunt->SetAsFirstSibling(); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t mark = Transform::ObservePoses();
        c.change(*this);
        const std::string changed = c.changed;
        const std::pair<char, SceneObject*> objects[] = {
            {'P', parent}, {'C', child}, {'G', grandchild}, {'A', aunt}};
        for (const auto& [initial, object] : objects)
            EXPECT_EQ(object->GetTransform().PoseVersion() > mark,
                      changed.find(initial) != std::string::npos)
                << object->Name();
        EXPECT_EQ(Transform::NewestPoseVersion() > mark, !changed.empty());
        const std::string subtree = c.subtree;
        for (const auto& [initial, object] : objects)
            EXPECT_EQ(object->GetTransform().SubtreePoseVersion() > mark, subtree.find(initial) != std::string::npos)
                << object->Name() << "'s subtree";
        EXPECT_EQ(grandparent->GetTransform().SubtreePoseVersion() > mark, subtree.find('R') != std::string::npos);
        child->SetParent(parent, false);
    }
}

// An object made and placed under another between two observations is newer than the mark from
// the start, so nothing stamps it; the subtrees it joins must still hold it.
TEST_F(TransformTest, AnObjectMadeUnderAnotherCountsInItsAncestorsSubtrees) {
    const uint64_t mark = Transform::ObservePoses();
    tw.World().CreateObject("Cousin", aunt);
    EXPECT_GT(aunt->GetTransform().SubtreePoseVersion(), mark);
    EXPECT_GT(grandparent->GetTransform().SubtreePoseVersion(), mark);
    EXPECT_LE(parent->GetTransform().SubtreePoseVersion(), mark);
}

// World poses are remembered between changes; each change must reach every pose read before it,
// a parent's inverse included (SetPosition goes through it).
TEST_F(TransformTest, AWorldPoseReadBeforeAChangeFollowsIt) {
    const auto worked = [](const SceneObject* object) {  // the product, worked out afresh
        glm::mat4 m = object->GetTransform().LocalMatrix();
        for (const SceneObject* p = object->Parent(); p; p = p->Parent())
            m = p->GetTransform().LocalMatrix() * m;
        return m;
    };
    struct Case {
        const char* name;
        std::function<void(TransformTest&)> change;
    };
    const Case cases[] = {
        {"own position", [](TransformTest& t) { t.child->GetTransform().SetLocalPosition({1, 0, 0}); }},
        {"parent's rotation", [](TransformTest& t) { t.parent->GetTransform().SetLocalEulerAngles({0, 30, 0}); }},
        {"grandparent's scale", [](TransformTest& t) { t.grandparent->GetTransform().SetLocalScale({2, 3, 2}); }},
        {"a world position", [](TransformTest& t) { t.child->GetTransform().SetPosition({0, 2, 5}); }},
        {"a new parent, local pose kept",
         [](TransformTest& t) { t.child->SetParent(t.aunt, false); }},
        {"a new parent, world pose kept",
         [](TransformTest& t) { t.child->SetParent(t.aunt, true); }},
        {"a grandparent's move after a physics-like observation",
         [](TransformTest& t) {
             Transform::ObservePoses();
             t.grandparent->GetTransform().SetLocalPosition({0, 0, -4});
         }},
    };
    aunt->GetTransform().SetLocalPosition({-3, 1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SceneObject* o : {grandparent, parent, aunt, child, grandchild})
            o->GetTransform().WorldMatrix();
        child->GetTransform().SetPosition({1, 1, 1});  // reads the parent's inverse
        c.change(*this);
        for (const SceneObject* o : {grandparent, parent, aunt, child, grandchild})
            EXPECT_EQ(o->GetTransform().WorldMatrix(), worked(o)) << o->Name();
        child->GetTransform().SetPosition({4, -2, 7});
        EXPECT_NEAR(glm::distance(child->GetTransform().Position(), glm::vec3(4, -2, 7)), 0.0f,
                    1e-4f);
        child->SetParent(parent, false);
    }
}

// Moves after the first in one observation stop early; they must still reach every descendant
// that a later observation has not seen moving.
TEST_F(TransformTest, EveryMoveBetweenTwoObservationsReachesTheWholeSubtree) {
    Transform::ObservePoses();
    child->GetTransform().SetLocalPosition({1, 0, 0});
    parent->GetTransform().SetLocalPosition({1, 0, 0});  // Child stamped already: stops there
    // From here on the earlier stamps are old, so Grandparent's move has to pass through Child
    // again instead of stopping there as Parent's did.
    const uint64_t mark = Transform::ObservePoses();
    grandparent->GetTransform().SetLocalPosition({0, 1, 0});
    child->GetTransform().SetLocalPosition({2, 0, 0});
    EXPECT_GT(grandchild->GetTransform().PoseVersion(), mark);
    // Grandchild was stamped in the previous span and must be reached once more. Aunt was stamped
    // there too, by Grandparent's move, but lies beside Parent and so stays at or below this mark.
    const uint64_t next = Transform::ObservePoses();
    parent->GetTransform().SetLocalPosition({3, 0, 0});
    EXPECT_GT(grandchild->GetTransform().PoseVersion(), next);
    EXPECT_LE(aunt->GetTransform().PoseVersion(), next);
}

}  // namespace
