/*
 * Checks that tweens move, scale and turn objects on schedule, and what becomes of them when they
 * are delayed, paused, cancelled, replaced or robbed of their target. A test starts tweens through
 * the static Tween calls, steps the fixture's world and reads the transform. Durations are picked
 * to fall on whole frames of Dt, so a test can name the frame on which a tween arrives.
 * Completions run after the final value is written, in the same frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/TweenRunner.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// At this step 0.5 s is 30 frames and 0.1 s is 6, the counts used below.
constexpr double Dt = 1.0 / 60.0;

using Testing::ExpectNear;

// The members depend on each other in this order: the object needs the world, and the reference
// needs the object. Once a destroyed object has been freed, t must not be read.
struct TweenTest : ::testing::Test {
    Testing::TestWorld tw;
    SceneObject* object = tw.World().CreateObject("Target");
    Transform& t = object->GetTransform();
};

TEST_F(TweenTest, EachKindArrivesOnTimeAndCompletesOnceAfterTheFinalValue) {
    struct Case {
        std::string name;
        std::function<TweenHandle(SceneObject&)> start;
        std::function<glm::vec3(Transform&)> read;
        glm::vec3 expected;
    };
    SceneObject* parent = tw.World().CreateObject("Parent");
    // The offset makes world and local positions differ, so a tween that mixes up the two spaces
    // ends in the wrong place.
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    const std::vector<Case> cases = {
        {"Move", [](SceneObject& o) { return Tween::Move(o, {3, 4, 5}, 0.5f); },
         [](Transform& x) { return x.Position(); }, {3, 4, 5}},
        {"MoveLocal under a moved parent", [](SceneObject& o) { return Tween::MoveLocal(o, {1, 2, 3}, 0.5f); },
         [](Transform& x) { return x.LocalPosition(); }, {1, 2, 3}},
        {"MoveY keeps x and z", [](SceneObject& o) { return Tween::MoveY(o, 7, 0.5f); },
         [](Transform& x) { return x.Position(); }, {11, 7, 3}},
        {"Scale", [](SceneObject& o) { return Tween::Scale(o, {0, 2, 0}, 0.5f); },
         [](Transform& x) { return x.LocalScale(); }, {0, 2, 0}},
        {"RotateLocal", [](SceneObject& o) { return Tween::RotateLocal(o, {0, 90, 0}, 0.5f); },
         [](Transform& x) { return x.Forward(); }, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = tw.World().CreateObject(c.name, parent);
        // Under the parent this is (11, 1, 3) in the world, which is why MoveY is expected to end
        // at (11, 7, 3).
        o->GetTransform().SetLocalPosition({1, 1, 3});
        int completions = 0;
        glm::vec3 atCompletion(-99.0f);
        // Reads the transform inside the callback, which shows that the final value was already in
        // place when it ran.
        c.start(*o).OnComplete([&] {
            ++completions;
            atCompletion = c.read(o->GetTransform());
        });
        tw.Frames(29, Dt);
        // With the quadratic ease, 1/900 of the way is left after 29 of 30 frames. For the
        // one-unit MoveLocal that is about 0.0011, well above the limit.
        EXPECT_GT(glm::length(c.read(o->GetTransform()) - c.expected), 1e-4f) << "arrived early";
        EXPECT_EQ(completions, 0);
        tw.Frame(Dt);
        ExpectNear(c.read(o->GetTransform()), c.expected);
        ExpectNear(atCompletion, c.expected);
        // Further frames would expose a completion that runs again.
        tw.Frames(10, Dt);
        EXPECT_EQ(completions, 1);
    }
    EXPECT_EQ(tw.World().GetTweens().Running(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsQuadraticOutAndOthersCanBeChosen) {
    SceneObject* linear = tw.World().CreateObject("Linear");
    Tween::MoveX(*object, 4, 1.0f);
    // A second object is needed, as two tweens on one position would overwrite each other.
    Tween::MoveX(*linear, 4, 1.0f).SetEase(EEase::Linear);
    tw.Frames(30, Dt);
    EXPECT_NEAR(t.Position().x, 3.0f, 1e-3f);  // 4 * (1 - (1 - 0.5)^2)
    EXPECT_NEAR(linear->GetTransform().Position().x, 2.0f, 1e-3f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    Tween::MoveX(*object, 2, 0.5f).SetDelay(0.5f).SetEase(EEase::Linear);
    tw.Frames(20, Dt);
    EXPECT_FLOAT_EQ(t.Position().x, 0.0f);
    t.SetLocalPosition({1.0f, t.LocalPosition().y, t.LocalPosition().z});  // moved by someone else before the tween begins
    // 45 frames in all make 0.75 s, which is 0.25 s into the move and half way. From the new start
    // that is 1 + (2 - 1) * 0.5 = 1.5; a start read when the tween was made would give 1.
    tw.Frames(25, Dt);
    EXPECT_NEAR(t.Position().x, 1.5f, 1e-3f);
    tw.Frames(15, Dt);
    EXPECT_FLOAT_EQ(t.Position().x, 2.0f);
}

TEST_F(TweenTest, DestroyedTargetIsNeverTouchedAndItsCompletionNeverRuns) {
    bool completed = false;
    const TweenId id = Tween::Move(*object, {10, 0, 0}, 1.0f).OnComplete([&] { completed = true; }).Id();
    tw.Frames(10, Dt);
    const glm::vec3 before = t.LocalPosition();
    tw.World().Destroy(object);
    // The queue drains after tweens tick and before destroyed objects are freed.
    glm::vec3 seen(-1.0f);
    // The pointer is good for this one frame, as the object is freed at its end; the position is
    // therefore copied out here.
    tw.World().GetQueue().Post([&, o = object] { seen = o->GetTransform().LocalPosition(); });
    tw.Frame(Dt);
    EXPECT_EQ(seen, before);
    EXPECT_FALSE(Tween::IsRunning(id));
    tw.Seconds(2.0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tw.World().GetTweens().Running(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroHoldsATween) {
    bool completed = false;
    Tween::MoveX(*object, 5, 0.5f).OnComplete([&] { completed = true; });
    tw.Frames(6, Dt);
    const float held = t.Position().x;
    tw.World().GetTime().SetTimeScale(0.0f);
    tw.Frames(120, Dt);
    EXPECT_FLOAT_EQ(t.Position().x, held);
    EXPECT_FALSE(completed);
    tw.World().GetTime().SetTimeScale(1.0f);
    // 6 frames before the pause and 24 after make the full 30, so the 120 frames at scale zero
    // cost the tween nothing.
    tw.Frames(24, Dt);
    EXPECT_FLOAT_EQ(t.Position().x, 5.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, RotationTurnsEachAxisTheShortestWay) {
    struct Case {
        float from, to, halfway;
    };
    // From 350 to 10 the plain difference is -340, but the short way is +20, so half way is 360,
    // the same as 0. From -90 to 180 it is -90 instead of 270, and half way is -135.
    for (const Case c : {Case{350, 10, 0}, Case{10, 350, 0}, Case{0, 90, 45}, Case{170, -170, 180},
                         Case{-90, 180, -135}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        t.SetEulerAngles({0, c.from, 0});
        Tween::Rotate(*object, {0, c.to, 0}, 1.0f).SetEase(EEase::Linear);
        tw.Frames(30, Dt);
        const glm::quat expected = glm::angleAxis(glm::radians(c.halfway), glm::vec3(0, 1, 0));
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), expected)), 1.0f, 1e-4f);
        tw.Frames(30, Dt);
        const glm::quat end = glm::angleAxis(glm::radians(c.to), glm::vec3(0, 1, 0));
        EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), end)), 1.0f, 1e-4f);
    }
}

TEST_F(TweenTest, ZeroDurationLandsAtTheNextTick) {
    int completions = 0;
    Tween::Scale(*object, {3, 3, 3}, 0.0f).OnComplete([&] { ++completions; });
    // Even with no duration the call itself changes nothing; the value lands when the tweens next
    // tick.
    EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
    tw.Frame(Dt);
    EXPECT_EQ(t.LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ThrowingCompletionIsLoggedAndOthersStillRun) {
    Log::LogCapture log;
    SceneObject* other = tw.World().CreateObject("Other");
    bool otherDone = false;
    Tween::MoveX(*object, 1, 0.1f).OnComplete([] { throw std::runtime_error("door stuck"); });
    Tween::MoveX(*other, 1, 0.1f).OnComplete([&] { otherDone = true; });
    tw.Frames(10, Dt);
    EXPECT_TRUE(otherDone);
    EXPECT_FLOAT_EQ(other->GetTransform().Position().x, 1.0f);
    // Exactly one error in ten frames: the tween whose completion threw is finished and does not
    // try it again.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("door stuck"));
}

TEST_F(TweenTest, CompletionMayChainTheNextTweenWhichStartsOnTheFollowingTick) {
    Tween::MoveX(*object, 1, 0.1f).SetEase(EEase::Linear).OnComplete([&] {
        Tween::MoveX(*object, 0, 0.1f).SetEase(EEase::Linear);
    });
    tw.Frames(6, Dt);
    // The chained tween gets no share of the tick that created it. Had it moved in frame 6, x
    // would already be down to 5/6.
    EXPECT_FLOAT_EQ(t.Position().x, 1.0f);
    tw.Frames(6, Dt);
    EXPECT_FLOAT_EQ(t.Position().x, 0.0f);
}

TEST_F(TweenTest, CancelStopsWithoutCompletion) {
    bool completed = false;
    const TweenId a = Tween::MoveX(*object, 1, 0.5f).OnComplete([&] { completed = true; }).Id();
    Tween::Scale(*object, {2, 2, 2}, 0.5f);
    tw.Frames(3, Dt);
    Tween::Cancel(a);
    EXPECT_FALSE(Tween::IsRunning(a));
    // Cancelling leaves the object where it was, neither put back nor sent to the target.
    const float x = t.Position().x;
    // Stops the scale tween, which cancelling by id had left running.
    Tween::CancelAll(*object);
    tw.Seconds(1.0);
    EXPECT_FLOAT_EQ(t.Position().x, x);
    EXPECT_LT(t.LocalScale().x, 2.0f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tw.World().GetTweens().Running(), 0u);
}

TEST_F(TweenTest, OfTwoTweensOnOnePropertyTheNewerWinsWhicheverSlotItTook) {
    // Free the first slot so that the newer tween lands in front of the older one.
    const TweenId early = Tween::Scale(*object, {5, 5, 5}, 10.0f).Id();
    // Takes the slot after the first, so once that is freed the newer tween comes before this one
    // in slot order.
    const TweenId older = Tween::MoveX(*object, -10, 1.0f).Id();
    Tween::Cancel(early);
    Tween::MoveX(*object, 10, 1.0f);
    tw.Seconds(0.5);
    // The older tween is not cancelled by the newer one; it keeps running and is overwritten.
    EXPECT_TRUE(Tween::IsRunning(older));
    EXPECT_GT(t.Position().x, 0.0f) << "the newer tween writes last every frame";
    tw.Seconds(0.6);
    EXPECT_NEAR(t.Position().x, 10.0f, 1e-4f);
}

TEST(TweenRunner, ReusesFreedSlotsAndStaleIdsFindNothing) {
    Testing::TestWorld tw;
    SceneObject* object = tw.World().CreateObject("Target");
    TweenRunner& runner = tw.World().GetTweens();
    // With no duration it ends in a single frame, which frees its slot for the next tween.
    const TweenId first = Tween::MoveX(*object, 1, 0.0f).Id();
    tw.Frame();
    const TweenId second = Tween::MoveX(*object, 2, 0.0f).Id();
    EXPECT_NE(first.value, second.value);
    // The old id must not lead to the tween that came after it, or a late Cancel could stop the
    // wrong one.
    EXPECT_EQ(runner.Find(first), nullptr);
    EXPECT_NE(runner.Find(second), nullptr);
    EXPECT_EQ(runner.Running(), 1u);
}

}  // namespace
