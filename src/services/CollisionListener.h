#pragma once
// Relays the engine's contact and trigger notifications as events that anyone can subscribe to.
// Each event passes the other party's transform.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace Tamrin {

// A multicast callback list. Subscribing replaces the list as a whole, atomically, so threads may
// subscribe and unsubscribe at once, and a raise walks the list as it was when it began, whatever
// its handlers subscribe or unsubscribe meanwhile. Raising is for the main thread.
class ContactEvent {
public:
    using Handler = std::function<void(Engine::Transform&)>;
    using Token = uint64_t;
    Token Subscribe(Handler handler);  // the same callback twice runs twice
    void Unsubscribe(Token token);
    bool HasSubscribers() const;
    void Raise(Engine::Transform& other) const;

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::atomic<std::shared_ptr<const List>> handlers_;
    std::atomic<Token> nextToken_ = 1;
};

class CollisionListener final : public Engine::Component {
public:
    ContactEvent CollisionEnterEvent;
    ContactEvent CollisionExitEvent;
    ContactEvent TriggerEnterEvent;
    ContactEvent TriggetExitEvent;

    void OnCollisionEnter(Engine::SceneObject& other) override;
    void OnCollisionExit(Engine::SceneObject& other) override;
    void OnTriggerEnter(Engine::SceneObject& other) override;
    void OnTriggerExit(Engine::SceneObject& other) override;
};

class CollisionListener2D final : public Engine::Component {
public:
    ContactEvent CollisionEnterEvent2D;
    ContactEvent CollisionExitEvent2D;
    ContactEvent TriggerEnterEvent2D;
    ContactEvent TriggetExitEvent2D;

    void OnCollisionEnter2D(Engine::SceneObject& other) override;
    void OnCollisionExit2D(Engine::SceneObject& other) override;
    void OnTriggerEnter2D(Engine::SceneObject& other) override;
    void OnTriggerExit2D(Engine::SceneObject& other) override;
};

}  // namespace Tamrin
