/*
 * Checks that the two listener components turn engine contact callbacks into events that can be
 * subscribed to, and that the event type itself copes with a subscriber list that changes under
 * it. Contacts arrive in two ways: callbacks called directly on a component, and frames of the
 * test world run over real colliders. In both cases handlers append a label to a vector and the
 * test compares the whole vector, so an extra, missing or misplaced notification fails. The last
 * two tests use a bare ContactEvent and change it from inside its own handlers.
 */
#include "services/CollisionListener.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Physics.h"
#include "support/TestWorld.h"

using Engine::SceneObject;
using Engine::Transform;
using Tamrin::ContactEvent;

namespace {

// world must stay the first member: members are initialised in declaration order, and self and
// other are created inside it.
struct CollisionListenerTest : ::testing::Test {
    Testing::TestWorld world;
    SceneObject* self = world.World().CreateObject("Self");
    SceneObject* other = world.World().CreateObject("Other");
};

// Each notification reaches its own event and no other, with the other party's transform.
TEST_F(CollisionListenerTest, EachNotificationRaisesItsEvent) {
    auto* listener = self->AddComponent<Tamrin::CollisionListener>();
    auto* listener2D = self->AddComponent<Tamrin::CollisionListener2D>();
    std::vector<std::string> heard;
    auto hear = [&](ContactEvent& event, const char* name) {
        // name is captured by value because it is a parameter of hear and is gone once hear
        // returns, while the handler runs later. heard is captured by reference so that all
        // handlers write into one vector.
        event.Subscribe([&heard, name, this](Transform& t) {
            EXPECT_EQ(&t, &other->GetTransform());
            heard.push_back(name);
        });
    };
    hear(listener->CollisionEnterEvent, "collision enter");
    hear(listener->CollisionExitEvent, "collision exit");
    hear(listener->TriggerEnterEvent, "trigger enter");
    hear(listener->TriggetExitEvent, "trigger exit");
    hear(listener2D->CollisionEnterEvent2D, "collision enter 2D");
    hear(listener2D->CollisionExitEvent2D, "collision exit 2D");
    hear(listener2D->TriggerEnterEvent2D, "trigger enter 2D");
    hear(listener2D->TriggetExitEvent2D, "trigger exit 2D");

    // Both components hear every callback; each relays only its own kind.
    for (Engine::Component* c : {static_cast<Engine::Component*>(listener), static_cast<Engine::Component*>(listener2D)}) {
        c->OnCollisionEnter(*other);
        c->OnCollisionExit(*other);
        c->OnTriggerEnter(*other);
        c->OnTriggerExit(*other);
        c->OnCollisionEnter2D(*other);
        c->OnCollisionExit2D(*other);
        c->OnTriggerEnter2D(*other);
        c->OnTriggerExit2D(*other);
    }
    // Sixteen calls leave eight entries: the first pass of the loop yields the four labels without
    // "2D", the second the four with it. A component that also relayed the other kind would add
    // entries and break the order.
    EXPECT_EQ(heard, (std::vector<std::string>{"collision enter", "collision exit", "trigger enter", "trigger exit",
                                               "collision enter 2D", "collision exit 2D", "trigger enter 2D",
                                               "trigger exit 2D"}));
}

// Driven by the collision world: overlapping colliders begin a contact, or a trigger when this
// side's collider is a trigger, and moving apart ends it.
TEST_F(CollisionListenerTest, ContactsOfTheCollisionWorldReachTheEvents) {
    struct Case {
        bool is2D;
        bool trigger;
        const char* expectedBegin;
        const char* expectedEnd;
    };
    for (Case c : {Case{false, false, "collision enter", "collision exit"}, Case{false, true, "trigger enter", "trigger exit"},
                   Case{true, false, "collision enter 2D", "collision exit 2D"},
                   Case{true, true, "trigger enter 2D", "trigger exit 2D"}}) {
        SCOPED_TRACE(c.expectedBegin);
        SceneObject* a = world.World().CreateObject("A");
        SceneObject* b = world.World().CreateObject("B");
        b->GetTransform().SetLocalPosition({0.5f, 0.0f, 0.0f});
        // The two branches have different pointer types, so one is cast to the base and the other
        // converts to it implicitly; without the cast the conditional would not compile.
        Engine::Collider* collider = c.is2D ? static_cast<Engine::Collider*>(a->AddComponent<Engine::BoxCollider2D>())
                                            : a->AddComponent<Engine::BoxCollider>();
        // Only a's collider gets the flag, and it is a's listener that is observed; b's collider
        // keeps its default. The flag is set before the first frame, so it already counts when the
        // contact begins.
        collider->isTrigger = c.trigger;
        if (c.is2D) b->AddComponent<Engine::BoxCollider2D>();
        else b->AddComponent<Engine::BoxCollider>();

        std::vector<std::string> heard;
        auto hear = [&](ContactEvent& event, const char* name) {
            event.Subscribe([&heard, name, b](Transform& t) {
                EXPECT_EQ(&t, &b->GetTransform());
                heard.push_back(name);
            });
        };
        // Subscribing before any frame runs matters, because the begin notification comes only
        // once and a later subscriber would miss it. All four events of the kind are watched, so a
        // trigger reported as a collision shows up as a wrong label.
        if (c.is2D) {
            auto* l = a->AddComponent<Tamrin::CollisionListener2D>();
            hear(l->CollisionEnterEvent2D, "collision enter 2D");
            hear(l->CollisionExitEvent2D, "collision exit 2D");
            hear(l->TriggerEnterEvent2D, "trigger enter 2D");
            hear(l->TriggetExitEvent2D, "trigger exit 2D");
        } else {
            auto* l = a->AddComponent<Tamrin::CollisionListener>();
            hear(l->CollisionEnterEvent, "collision enter");
            hear(l->CollisionExitEvent, "collision exit");
            hear(l->TriggerEnterEvent, "trigger enter");
            hear(l->TriggetExitEvent, "trigger exit");
        }
        // Five frames with the boxes 0.5 apart must still give a single begin entry: a contact
        // that lasts is not announced again on each frame.
        world.Frames(5);
        EXPECT_EQ(heard, (std::vector<std::string>{c.expectedBegin}));
        b->GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
        world.Frames(5);
        // heard is not cleared after the move to x = 5, so this also proves that the begin was not
        // repeated and that the end came exactly once.
        EXPECT_EQ(heard, (std::vector<std::string>{c.expectedBegin, c.expectedEnd}));
        // The pair is removed while heard is still alive, since a's handlers hold a reference to
        // it. The next case places its own pair at the same positions, where leftover colliders
        // would add contacts of their own.
        world.World().Destroy(a);
        world.World().Destroy(b);
        world.Frame();
    }
}

// Subscribing the same callable twice makes two separate subscriptions, each with its own token.
// One contact therefore brings calls to 2; after first is removed, the next contact adds only 1,
// giving 3.
TEST_F(CollisionListenerTest, SubscribersRunOncePerSubscriptionUntilUnsubscribed) {
    auto* listener = self->AddComponent<Tamrin::CollisionListener>();
    listener->OnCollisionEnter(*other);  // nobody listens: nothing happens

    int calls = 0;
    auto count = [&calls](Transform&) { ++calls; };
    auto first = listener->CollisionEnterEvent.Subscribe(count);
    listener->CollisionEnterEvent.Subscribe(count);
    listener->OnCollisionEnter(*other);
    EXPECT_EQ(calls, 2);
    listener->CollisionEnterEvent.Unsubscribe(first);
    listener->OnCollisionEnter(*other);
    EXPECT_EQ(calls, 3);
}

TEST_F(CollisionListenerTest, ARaiseWalksTheListAsItWasWhenItBegan) {
    ContactEvent event;
    std::vector<int> order;
    // Declared ahead of the first handler, which captures it by reference, and filled in
    // afterwards. By the time of the raise it holds the real token of the second handler.
    ContactEvent::Token second = 0;
    event.Subscribe([&](Transform&) {
        order.push_back(1);
        event.Unsubscribe(second);
        event.Subscribe([&](Transform&) { order.push_back(3); });
    });
    second = event.Subscribe([&](Transform&) { order.push_back(2); });
    event.Raise(other->GetTransform());
    // Handler 2 still runs although handler 1 had just unsubscribed it, and handler 3, added
    // during the raise, does not. Both changes take effect only for raises that begin later.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Subscriptions made by handlers while a contact is raised, nested raises among them, all land
// and none runs in the raise that was walking when it came.
TEST_F(CollisionListenerTest, SubscriptionsMadeDuringRaisesAreNotLost) {
    ContactEvent event;
    int calls = 0;
    int raises = 0;
    constexpr int kEach = 500;
    event.Subscribe([&](Transform& t) {
        // Ends the recursion: calls 1 to 4 subscribe and raise again, and the fifth returns at
        // once, leaving 4 * 500 = 2000 lasting subscriptions.
        if (++raises > 4) return;
        for (int i = 0; i < kEach; ++i) {
            // This subscription is removed before any raise can reach it, so it adds nothing to
            // calls. It only mixes removals with the additions while outer raises are still
            // walking.
            event.Unsubscribe(event.Subscribe([&calls](Transform&) { ++calls; }));
            event.Subscribe([&calls](Transform&) { ++calls; });
        }
        event.Raise(t);
    });
    event.Raise(other->GetTransform());
    // The nested raise of the n-th handler call walks the subscriptions of calls 1 to n.
    EXPECT_EQ(calls, (1 + 2 + 3 + 4) * kEach);
    calls = 0;
    // With raises at 4 the handler steps to 5 and returns without subscribing, so this raise
    // simply counts the 2000 subscriptions that survived.
    raises = 4;
    event.Raise(other->GetTransform());
    EXPECT_EQ(calls, 4 * kEach);
}

}  // namespace
