#pragma once
// Relays the engine's contact and trigger notifications as events that anyone can subscribe to.
// Each event passes the other party's transform.
#include <cstdint>
#include <functional>

#include "engine/CallbackList.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace Tamrin {

// One relayed notification, on the main thread like everything else. A raise walks the list as it
// was when it began, whatever its handlers subscribe or unsubscribe meanwhile (see
// Engine::CallbackList).
class ContactEvent {
public:
    using Handler = std::function<void(Engine::Transform&)>;
    using Token = uint64_t;
    Token Subscribe(Handler handler) { return handlers_.Subscribe(std::move(handler)); }  // twice runs twice
    void Unsubscribe(Token token) { handlers_.Unsubscribe(token); }
    bool HasSubscribers() const { return !handlers_.Empty(); }
    void Raise(Engine::Transform& other) const { handlers_.Raise(other); }

private:
    Engine::CallbackList<Engine::Transform&> handlers_;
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
