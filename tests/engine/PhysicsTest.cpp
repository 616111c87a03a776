/*
 * Checks the raycasts of the physics world and the contact events it sends, for 3D colliders and
 * for 2D ones, which do not meet each other. The raycast tests place colliders and cast at them,
 * often before a step has run, because a cast must see the scene as it stands. The contact tests
 * attach a component that writes down the events it hears, move or remove objects, and run frames
 * of 0.02 s, one physics step each. Reading that log usually empties it, so each check covers only
 * what happened since the one before, and an event sent twice shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

using Events = std::vector<std::string>;

// Keeps the events in the order they were heard, each with the name of the other object. The 2D
// and 3D handlers write different words, so an event sent through the wrong family fails the
// comparison.
class ContactLog : public Component {
public:
    Events events;
    void OnCollisionEnter(SceneObject& o) override { events.push_back("CollisionEnter " + o.Name()); }
    void OnCollisionExit(SceneObject& o) override { events.push_back("CollisionExit " + o.Name()); }
    void OnTriggerEnter(SceneObject& o) override { events.push_back("TriggerEnter " + o.Name()); }
    void OnTriggerExit(SceneObject& o) override { events.push_back("TriggerExit " + o.Name()); }
    void OnCollisionEnter2D(SceneObject& o) override { events.push_back("CollisionEnter2D " + o.Name()); }
    void OnCollisionExit2D(SceneObject& o) override { events.push_back("CollisionExit2D " + o.Name()); }
    void OnTriggerEnter2D(SceneObject& o) override { events.push_back("TriggerEnter2D " + o.Name()); }
    void OnTriggerExit2D(SceneObject& o) override { events.push_back("TriggerExit2D " + o.Name()); }
    // Hands over the list and leaves an empty one, so the next call returns only what came in
    // between.
    Events Take() { return std::exchange(events, {}); }
};

// Picks up whatever enters it, as a coin collector would.
class Collector : public ContactLog {
public:
    void OnTriggerEnter(SceneObject& o) override {
        // Recorded before the destroy, because Destroy reports the exit at once, from inside this
        // handler; the other way round the log would show the exit before the enter.
        ContactLog::OnTriggerEnter(o);
        World::Current().Destroy(&o);
    }
};

class Throwing : public Component {
public:
    void OnCollisionEnter(SceneObject&) override { throw std::runtime_error("relay broke"); }
};

enum class EKind { Box, Sphere, Box2D, Circle2D };

struct PhysicsTest : ::testing::Test {
    Testing::TestWorld tw;
    static constexpr double Step = 0.02;  // one physics step per frame

    // The colliders keep their default sizes, a box one unit wide and a ball of radius 0.5, and
    // the distances in the tests rest on that: a shape at z 5 is met at 4.5, and two shapes side
    // by side touch when their centres are less than 1 apart. The position is set before the
    // collider is added, so it never exists at the origin first.
    SceneObject* Make(const std::string& name, EKind kind, glm::vec3 position, bool trigger = false) {
        SceneObject* o = tw.World().CreateObject(name);
        o->GetTransform().SetLocalPosition(position);
        Collider* c = nullptr;
        switch (kind) {
            case EKind::Box: c = o->AddComponent<BoxCollider>(); break;
            case EKind::Sphere: c = o->AddComponent<SphereCollider>(); break;
            case EKind::Box2D: c = o->AddComponent<BoxCollider2D>(); break;
            case EKind::Circle2D: c = o->AddComponent<CircleCollider2D>(); break;
        }
        c->isTrigger = trigger;
        return o;
    }
    // Passes the direction on as given, without making it unit length.
    bool Cast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = 1000.0f) {
        return tw.World().GetPhysics().Raycast(Ray{origin, direction}, hit, maxDistance);
    }
};

TEST_F(PhysicsTest, RaycastReturnsTheNearestSolidHit) {
    Make("Far", EKind::Box, {0, 0, 10});
    Make("Near", EKind::Box, {0, 0, 5});
    // The sensor and the hidden, disabled and flat ones below all stand nearer than Near, so
    // counting any of them by mistake would change the hit.
    Make("Sensor", EKind::Sphere, {0, 0, 2}, true);
    SceneObject* hidden = Make("Hidden", EKind::Box, {0, 0, 3});
    hidden->SetActive(false);
    Make("Disabled", EKind::Box, {0, 0, 4})->GetComponent<Collider>()->SetEnabled(false);
    Make("Flat", EKind::Box2D, {0, 0, 1});  // 2D lives elsewhere

    RaycastHit hit;
    // The distance is still measured in world units: 4.5, not the 2.25 lengths of this direction
    // vector.
    ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 2}, hit));  // the direction need not be unit length
    EXPECT_EQ(hit.object->Name(), "Near");
    EXPECT_EQ(hit.collider, hit.object->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // The face is at 4.5, so a limit of 4 stops short of it; the next ray passes at height 2,
    // above a box that reaches only 0.5.
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}, hit, 4.0f));
    EXPECT_FALSE(Cast({0, 2, 0}, {0, 0, 1}, hit));
    // No frame is run in between: the cast itself has to notice that the object is active again.
    hidden->SetActive(true);
    ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->Name(), "Hidden");
}

// A tap on an item casts a ray of unlimited length: it must reach however far the item stands,
// and a trigger in front of it (or around it) must not take the hit.
TEST_F(PhysicsTest, RaycastOfUnlimitedLengthReachesTheFarthestSolidCollider) {
    constexpr float Infinite = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float itemZ;
        float maxDistance;
        bool hits;
    };
    const Case cases[] = {
        {"near, by default", 5, Infinite, true},
        {"far past any fixed length", 2.5e5f, Infinite, true},
        {"the largest float", 40, std::numeric_limits<float>::max(), true},
        {"a limit short of it", 40, 30, false},
    };
    // Scaled by 4, the sensor covers z 1 to 5. It stands in front of the far items and surrounds
    // the front of the nearest one, which is met at 4.5.
    SceneObject* sensor = Make("Sensor", EKind::Box, {0, 0, 3}, true);
    sensor->GetTransform().SetLocalScale(glm::vec3(4.0f));
    Make("Aside", EKind::Box, {-50, 30, -20});  // stretches the scene's extent backwards
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* item = Make("Item", EKind::Sphere, {0, 0, c.itemZ});
        RaycastHit hit;
        // The infinite cases leave the length out, so they also check that the default is
        // unlimited.
        const bool hits = c.maxDistance == Infinite
                              ? tw.World().GetPhysics().Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit)
                              : Cast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance);
        ASSERT_EQ(hits, c.hits);
        if (hits) {
            EXPECT_EQ(hit.object, item);
            // The tolerance grows with the distance because floats get coarser: near 250000
            // neighbouring values are about 0.016 apart, so a fixed 0.001 could not be met.
            EXPECT_NEAR(hit.distance, c.itemZ - 0.5f, c.itemZ * 1e-5f + 1e-3f);
        }
        // The item has to go before the next case, or a nearer one left behind would take the hit
        // meant for a farther one.
        tw.World().Destroy(item);
        tw.Frame(Step);
    }
    RaycastHit hit;
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}, hit, Infinite)) << "only the trigger is ahead";
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction";
    EXPECT_FALSE(Cast({0, 0, std::nanf("")}, {0, 0, 1}, hit)) << "no origin";
}

// No step has run and there is no collider at all, so the cast must cope with a world that holds
// nothing. A scene with only 2D colliders counts as empty too.
TEST_F(PhysicsTest, RaycastInAnEmptySceneHitsNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}, hit));
    Make("Flat", EKind::Circle2D, {0, 0, 5});
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, RaycastSeesMovesScalesAndCentresWithoutWaitingForAStep) {
    SceneObject* crate = Make("Crate", EKind::Box, {0, 0, 5});
    // This step gives the physics world the old pose, which the cast below must not use.
    tw.Frame(Step);
    crate->GetTransform().SetLocalPosition({3, 0, 5});
    crate->GetTransform().SetLocalScale({2, 2, 2});
    // The centre is scaled with the object: -1 becomes -2, putting the box at z 3, and its half
    // size becomes 1, so its near face is at 2.
    crate->GetComponent<BoxCollider>()->center = {0, 0, -1};  // 2 units nearer after scaling
    RaycastHit hit;
    ASSERT_TRUE(Cast({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    SceneObject* ball = Make("Ball", EKind::Sphere, {0, 0, 5});
    // The radius becomes 0.5 * 3 = 1.5, which brings the front of the ball to 5 - 1.5 = 3.5. The
    // crate covers x 2 to 4 and stays clear of this ray.
    ball->GetTransform().SetLocalScale({1, 3, 1});  // the largest axis scales the radius
    ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// A tap near an item's edge must pick what is drawn there: the ray meets each shape where its
// surface is, turned and off-centre, with the normal of the face it meets; a collider the ray
// starts in is not hit.
TEST_F(PhysicsTest, RaycastMeetsEachShapeWhereItsSurfaceIs) {
    const float diagonal = std::sqrt(0.5f);  // half a unit box's diagonal
    struct Case {
        const char* name;
        EKind kind;
        glm::vec3 turn;  // Euler degrees
        glm::vec3 origin, direction;
        bool hits;
        float distance;
        glm::vec3 normal;
    };
    // All targets stand at z 5. Turned by 45 degrees, a box shows its edge at z 5 - 0.707; the ray
    // at x -0.5 meets the side 0.207 behind that depth from the middle, at 4.793. The ball is met
    // at 0.3, 0.2 off its axis, so its surface lies sqrt(0.25 - 0.13) = 0.346 in front of the
    // centre, at 4.654.
    const Case cases[] = {
        {"a face, square on", EKind::Box, {0, 0, 0}, {0.3f, -0.2f, 0}, {0, 0, 1}, true, 4.5f, {0, 0, -1}},
        {"a turned box's side", EKind::Box, {0, 45, 0}, {-0.5f, 0, 0}, {0, 0, 1}, true,
         5.0f - (diagonal - 0.5f), {-diagonal, 0, -diagonal}},
        {"just past a turned box's edge", EKind::Box, {0, 45, 0}, {diagonal + 1e-4f, 0, 0}, {0, 0, 1}, false, 0, {}},
        {"a box from below", EKind::Box, {0, 0, 0}, {0, -3, 5}, {0, 1, 0}, true, 2.5f, {0, -1, 0}},
        {"inside a box", EKind::Box, {0, 0, 0}, {0, 0, 5}, {0, 0, 1}, false, 0, {}},
        {"a ball off its centre", EKind::Sphere, {0, 0, 0}, {0.3f, 0.2f, 0}, {0, 0, 1}, true,
         5.0f - std::sqrt(0.25f - 0.13f), {0.6f, 0.4f, -std::sqrt(0.48f)}},
        {"a ball's rim", EKind::Sphere, {0, 0, 0}, {0.4999f, 0, 0}, {0, 0, 1}, true, 5.0f - 0.01f, {1, 0, -0.02f}},
        {"just past a ball", EKind::Sphere, {0, 0, 0}, {0.5001f, 0, 0}, {0, 0, 1}, false, 0, {}},
        {"inside a ball", EKind::Sphere, {0, 0, 0}, {0, 0, 5.2f}, {0, 0, -1}, false, 0, {}},
        {"a ball behind the ray", EKind::Sphere, {0, 0, 0}, {0, 0, 7}, {0, 0, 1}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* target = Make("Target", c.kind, {0, 0, 5});
        target->GetTransform().SetLocalEulerAngles(c.turn);
        RaycastHit hit;
        ASSERT_EQ(Cast(c.origin, c.direction, hit), c.hits);
        if (c.hits) {
            EXPECT_EQ(hit.object, target);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            // The directions in the table have unit length, so the distance can be applied to them
            // directly.
            const glm::vec3 point = c.origin + c.direction * c.distance;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(hit.point[i], point[i], 1e-4f);
                // The normals in the table only give a direction and are made unit length here.
                // Their tolerance is looser than that of the points, since near a ball's rim a
                // tiny shift along the ray turns the normal much more.
                EXPECT_NEAR(hit.normal[i], glm::normalize(c.normal)[i], 2e-3f);
            }
        }
        tw.World().Destroy(target);
        tw.Frame(Step);
    }
}

TEST_F(PhysicsTest, ContactsBeginAndEndAsObjectsMoveInAndOut) {
    struct Case {
        const char* name;
        EKind a, b;
        bool trigger;
        glm::vec3 touching;  // where b overlaps a (at the origin); b starts 5 units to the right
        const char* enter;
        const char* exit;
    };
    // Each touching place is just inside the reach of 1 between centres. The 2D boxes are 7 apart
    // in depth, which must not matter. The circle sits off the box's corner: from 0.8, 0.8 to 0.5,
    // 0.5 is 0.42, less than its radius of 0.5.
    const Case cases[] = {
        {"boxes", EKind::Box, EKind::Box, false, {0.9f, 0.2f, 0}, "CollisionEnter", "CollisionExit"},
        {"sphere in a trigger box", EKind::Box, EKind::Sphere, true, {0.95f, 0, 0}, "TriggerEnter", "TriggerExit"},
        {"2D boxes at different depths", EKind::Box2D, EKind::Box2D, false, {0.9f, 0, 7}, "CollisionEnter2D",
         "CollisionExit2D"},
        {"circle in a 2D trigger", EKind::Box2D, EKind::Circle2D, true, {0.8f, 0.8f, 0}, "TriggerEnter2D",
         "TriggerExit2D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only A is made a trigger; that is enough for both sides to hear trigger events in place
        // of collision events.
        SceneObject* a = Make("A", c.a, {0, 0, 0}, c.trigger);
        SceneObject* b = Make("B", c.b, {5, 0, 0});
        auto* logA = a->AddComponent<ContactLog>();
        auto* logB = b->AddComponent<ContactLog>();
        tw.Frames(2, Step);
        EXPECT_EQ(logA->Take(), Events{});
        b->GetTransform().SetLocalPosition(c.touching);
        // Three steps, but one event expected: an enter is sent when the contact begins, not on
        // each step it lasts.
        tw.Frames(3, Step);
        EXPECT_EQ(logA->Take(), Events{std::string(c.enter) + " B"});
        EXPECT_EQ(logB->Take(), Events{std::string(c.enter) + " A"});
        b->GetTransform().SetLocalPosition({5, 0, 0});
        tw.Frames(2, Step);
        EXPECT_EQ(logA->Take(), Events{std::string(c.exit) + " B"});
        EXPECT_EQ(logB->Take(), Events{std::string(c.exit) + " A"});
        tw.World().Destroy(a);
        tw.World().Destroy(b);
        tw.Frame(Step);
    }
}

// The ball's edge is 1.01 - 0.5 = 0.51 from the middle of A, whose face is at 0.5. C lies right on
// top of A, so only its being 2D keeps the two apart.
TEST_F(PhysicsTest, NearMissesDoNotTouch) {
    SceneObject* a = Make("A", EKind::Box, {0, 0, 0});
    Make("B", EKind::Sphere, {1.01f, 0, 0});  // 0.01 apart: within Bullet's contact margin
    Make("C", EKind::Circle2D, {0, 0, 0});  // 2D meets no 3D collider
    auto* log = a->AddComponent<ContactLog>();
    tw.Frames(3, Step);
    EXPECT_EQ(log->events, Events{});
}

TEST_F(PhysicsTest, DeactivatedOrDestroyedPartnerEndsTheContactForTheOtherSide) {
    SceneObject* a = Make("A", EKind::Box, {0, 0, 0}, true);
    // B and C are 1.1 apart and do not touch each other, so B's log can hold only events about A.
    SceneObject* b = Make("B", EKind::Box, {0.5f, 0, 0});
    SceneObject* c = Make("C", EKind::Box, {-0.6f, 0, 0});
    auto* logA = a->AddComponent<ContactLog>();
    auto* logB = b->AddComponent<ContactLog>();
    tw.Frame(Step);
    EXPECT_EQ(logA->Take(), (Events{"TriggerEnter B", "TriggerEnter C"}));

    b->SetActive(false);
    tw.Frame(Step);
    EXPECT_EQ(logA->Take(), Events{"TriggerExit B"});
    // B misses its own exit because it was inactive when the contact ended, yet after waking it
    // hears a fresh enter: the pair was really dropped and not just kept quiet.
    EXPECT_EQ(logB->Take(), (Events{"TriggerEnter A"}));  // nothing while inactive
    b->SetActive(true);
    tw.Frame(Step);
    EXPECT_EQ(logA->Take(), Events{"TriggerEnter B"});
    EXPECT_EQ(logB->Take(), Events{"TriggerEnter A"});

    // Switching a collider off is noticed at the next step, unlike a destroy, which is reported
    // within the call.
    c->GetComponent<Collider>()->SetEnabled(false);
    tw.Frame(Step);
    EXPECT_EQ(logA->Take(), Events{"TriggerExit C"});

    // B's memory may be gone by the next step, so its end is reported at once, and only once.
    tw.World().Destroy(b);
    EXPECT_EQ(logA->Take(), Events{"TriggerExit B"});
    tw.Frames(2, Step);
    EXPECT_EQ(logA->Take(), Events{});
}

// Both coins touch the bin in the same step. The handler destroys the first while the events of
// that step are still being sent, so its exit comes before the second coin's enter. Further steps
// must not send those exits again, and only the bin is left among the roots.
TEST_F(PhysicsTest, HandlerThatDestroysItsPartnerHearsEachEndOnce) {
    SceneObject* bin = Make("Bin", EKind::Box, {0, 0, 0}, true);
    auto* log = bin->AddComponent<Collector>();
    Make("Coin1", EKind::Sphere, {0.3f, 0, 0});
    Make("Coin2", EKind::Sphere, {-0.3f, 0, 0});
    tw.Frames(3, Step);
    EXPECT_EQ(log->events, (Events{"TriggerEnter Coin1", "TriggerExit Coin1", "TriggerEnter Coin2",
                                   "TriggerExit Coin2"}));
    EXPECT_EQ(tw.World().Roots().size(), 1u);
}

TEST_F(PhysicsTest, ThrowingHandlerIsLoggedAndTheOthersStillHear) {
    Log::LogCapture log;
    SceneObject* a = Make("A", EKind::Box, {0, 0, 0});
    // Placed before the log among A's components, so an exception that ended the round of handlers
    // would leave the log empty.
    a->AddComponent<Throwing>();
    auto* logA = a->AddComponent<ContactLog>();
    SceneObject* b = Make("B", EKind::Box, {0.5f, 0, 0});
    auto* logB = b->AddComponent<ContactLog>();
    // A second, disabled log on the same object: it must stay empty while the enabled one beside
    // it hears the event.
    b->AddComponent<ContactLog>()->SetEnabled(false);
    tw.Frame(Step);
    EXPECT_EQ(logA->events, Events{"CollisionEnter B"});
    EXPECT_EQ(logB->events, Events{"CollisionEnter A"});
    EXPECT_EQ(b->GetComponents<ContactLog>()[1]->events, Events{});
    EXPECT_TRUE(log.Contains("relay broke"));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, ColliderMovedByAnAncestorBeginsAndEndsContacts) {
    SceneObject* wall = Make("Wall", EKind::Box, {0, 0, 0});
    auto* log = wall->AddComponent<ContactLog>();
    SceneObject* cart = tw.World().CreateObject("Cart");
    SceneObject* rack = tw.World().CreateObject("Rack", cart);
    SceneObject* crate = Make("Crate", EKind::Box, {0, 0, 0});
    // With false the crate keeps its local pose and takes the parent's movement on top, so it ends
    // up at height 5 once the rack is raised.
    crate->SetParent(rack, false);
    rack->GetTransform().SetLocalPosition({0, 5, 0});
    tw.Frames(2, Step);
    EXPECT_EQ(log->Take(), Events{});

    // The crate's height becomes 5 - 4.5 = 0.5, which overlaps the wall. Its own transform and the
    // rack's were not touched, so the change has to be picked up from the ancestor.
    cart->GetTransform().SetLocalPosition({0, -4.5f, 0});  // two levels up
    tw.Frame(Step);
    EXPECT_EQ(log->Take(), Events{"CollisionEnter Crate"});
    // The scale also shrinks the rack's offset from 5 to 0.5, so the crate drops to height -4,
    // well below the wall.
    cart->GetTransform().SetLocalScale(glm::vec3(0.1f));  // shrinks the crate away from the wall
    tw.Frame(Step);
    EXPECT_EQ(log->Take(), Events{"CollisionExit Crate"});
    crate->SetParent(nullptr, false);  // back at its own local pose, on the wall
    tw.Frame(Step);
    EXPECT_EQ(log->Take(), Events{"CollisionEnter Crate"});
}

// Steps keep running while something else moves; the pair that stands still is reported once.
TEST_F(PhysicsTest, StillPairKeepsItsContactWithoutHearingItAgain) {
    SceneObject* a = Make("A", EKind::Box, {0, 0, 0});
    Make("B", EKind::Sphere, {0.9f, 0, 0});
    SceneObject* runner = Make("Runner", EKind::Sphere, {-10, 0, 0});
    auto* log = a->AddComponent<ContactLog>();
    // The runner first overlaps A at step 23, where x is -0.8, and ends at -0.4. That is 1.3 from
    // B, so those two never touch. B's contact lasts through all these steps and must still be
    // heard only once.
    for (int i = 0; i < 25; ++i) {
        runner->GetTransform().SetLocalPosition({-10.0f + 0.4f * float(i), 0, 0});
        tw.Frame(Step);
    }
    EXPECT_EQ(log->Take(), (Events{"CollisionEnter B", "CollisionEnter Runner"}));
    // A really moves here, so its pairs are tested again, and neither an exit nor a second enter
    // may come of it.
    a->GetTransform().SetLocalPosition({0, 0.1f, 0});  // a nudge that keeps both contacts
    tw.Frames(3, Step);
    EXPECT_EQ(log->Take(), Events{});
}

TEST_F(PhysicsTest, ColliderThatStopsTakingPartEndsItsContactsAndBeginsThemAgainWhenBack) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& b, SceneObject& holder)> leave, back;  // back: none if gone
        bool atOnce;  // the end is heard within the call, not at the next step
    };
    // A collider that is switched off still exists, so its end can wait for the next step. A
    // destroyed one may be gone by then, so its end must be reported inside the call, and it has
    // no way back.
    const Case cases[] = {
        {"collider disabled", [](SceneObject& b, SceneObject&) { b.GetComponent<Collider>()->SetEnabled(false); },
         [](SceneObject& b, SceneObject&) { b.GetComponent<Collider>()->SetEnabled(true); }, false},
        {"holder deactivated", [](SceneObject&, SceneObject& h) { h.SetActive(false); },
         [](SceneObject&, SceneObject& h) { h.SetActive(true); }, false},
        {"collider destroyed", [this](SceneObject& b, SceneObject&) { tw.World().Destroy(b.GetComponent<Collider>()); },
         nullptr, true},
        {"holder destroyed", [this](SceneObject&, SceneObject& h) { tw.World().Destroy(&h); }, nullptr, true},
    };
    SceneObject* a = Make("A", EKind::Box, {0, 0, 0}, true);
    auto* log = a->AddComponent<ContactLog>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* holder = tw.World().CreateObject("Holder");
        SceneObject* b = Make("B", EKind::Sphere, {0.5f, 0, 0});
        b->SetParent(holder);
        tw.Frames(2, Step);
        EXPECT_EQ(log->Take(), Events{"TriggerEnter B"});
        c.leave(*b, *holder);
        if (c.atOnce) {
            EXPECT_EQ(log->Take(), Events{"TriggerExit B"});
        }
        // These steps bring the delayed exits, and show for the destroyed ones that the exit
        // already reported is not sent again.
        tw.Frames(2, Step);
        if (!c.atOnce) {
            EXPECT_EQ(log->Take(), Events{"TriggerExit B"});
        }
        EXPECT_EQ(log->Take(), Events{});
        // An empty function tests as false: a destroyed collider cannot return, so its case ends
        // here.
        if (!c.back) continue;
        c.back(*b, *holder);
        tw.Frames(2, Step);
        EXPECT_EQ(log->Take(), Events{"TriggerEnter B"});
        tw.World().Destroy(holder);
        // Destroying the holder reports one more exit at once; it is thrown away so that the next
        // case starts with an empty log.
        log->Take();
        tw.Frame(Step);
    }
}

// The collision world is made for the colliders of the first step; a scene that fills up later
// gets a larger one, and the contacts that were there are not heard again.
TEST_F(PhysicsTest, CollisionWorldGrowsWithTheSceneAndKeepsItsContacts) {
    SceneObject* a = Make("A", EKind::Box, {0, 0, 0});
    Make("B", EKind::Box, {0.9f, 0, 0});
    auto* log = a->AddComponent<ContactLog>();
    // The collision world is made at this step, when there are only two colliders.
    tw.Frame(Step);
    EXPECT_EQ(log->Take(), Events{"CollisionEnter B"});
    constexpr int Pairs = 60;
    std::vector<ContactLog*> logs;
    for (int i = 0; i < Pairs; ++i) {
        // Pairs stand 3 units apart. The ball of one ends at x + 1.4 and the box of the next
        // begins at x + 2.5, so each box touches its own ball only.
        const float x = 10.0f + 3.0f * float(i);
        logs.push_back(Make("L" + std::to_string(i), EKind::Box, {x, 0, 0})->AddComponent<ContactLog>());
        Make("R", EKind::Sphere, {x + 0.9f, 0, 0});
    }
    tw.Frames(2, Step);
    EXPECT_EQ(log->Take(), Events{}) << "a contact from before was heard again";
    for (int i = 0; i < Pairs; ++i) EXPECT_EQ(logs[i]->Take(), Events{"CollisionEnter R"}) << i;
    RaycastHit hit;
    // Aims straight down at the last box, at x 187, to show that rays too reach colliders added
    // after the first step. Its ball begins at 187.4 and is not in the way.
    ASSERT_TRUE(Cast({10.0f + 3.0f * (Pairs - 1), 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->Name(), "L" + std::to_string(Pairs - 1));
}

TEST_F(PhysicsTest, RefreshAppliesChangedShapeFieldsOfAStillCollider) {
    SceneObject* a = Make("A", EKind::Box, {0, 0, 0});
    SceneObject* b = Make("B", EKind::Sphere, {3, 0, 0});
    auto* log = a->AddComponent<ContactLog>();
    tw.Frames(2, Step);
    auto* sphere = b->GetComponent<SphereCollider>();
    // The ball stands 2 units clear of A at first. With radius 3 it reaches from x 3 back to 0,
    // past A's face at 0.5, without either object moving; Refresh is what makes the new size
    // known.
    sphere->radius = 3.0f;
    sphere->Refresh();
    tw.Frame(Step);
    EXPECT_EQ(log->Take(), Events{"CollisionEnter B"});
    // The ball's centre moves to x 8 and its edge to 5, clear of A. The ray at x 0.8 would still
    // meet the ball at its old place, which began at 0, and it passes A, which ends at 0.5.
    sphere->center = {5, 0, 0};
    sphere->Refresh();
    RaycastHit hit;
    EXPECT_FALSE(Cast({0.8f, 5, 0}, {0, -1, 0}, hit)) << "the ray sees the new centre at once";
    tw.Frame(Step);
    EXPECT_EQ(log->Take(), Events{"CollisionExit B"});
}

}  // namespace
