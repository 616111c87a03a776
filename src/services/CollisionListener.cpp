#include "services/CollisionListener.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace Tamrin {

ContactEvent::Token ContactEvent::Subscribe(Handler handler) {
    const Token token = nextToken_++;
    std::shared_ptr<const List> current = handlers_.load();
    std::shared_ptr<const List> next;
    do {
        auto list = current ? std::make_shared<List>(*current) : std::make_shared<List>();
        list->push_back(Entry{token, handler});
        next = std::move(list);
    } while (!handlers_.compare_exchange_weak(current, next));
    return token;
}

void ContactEvent::Unsubscribe(Token token) {
    std::shared_ptr<const List> current = handlers_.load();
    std::shared_ptr<const List> next;
    do {
        if (!current) return;
        auto list = std::make_shared<List>(*current);
        std::erase_if(*list, [token](const Entry& e) { return e.token == token; });
        next = std::move(list);
    } while (!handlers_.compare_exchange_weak(current, next));
}

bool ContactEvent::HasSubscribers() const {
    std::shared_ptr<const List> current = handlers_.load();
    return current && !current->empty();
}

void ContactEvent::Raise(Engine::Transform& other) const {
    std::shared_ptr<const List> snapshot = handlers_.load();
    if (!snapshot) return;
    for (const Entry& e : *snapshot) e.handler(other);
}

void CollisionListener::OnCollisionEnter(Engine::SceneObject& other) {
    CollisionEnterEvent.Raise(other.GetTransform());
}
void CollisionListener::OnCollisionExit(Engine::SceneObject& other) {
    CollisionExitEvent.Raise(other.GetTransform());
}
void CollisionListener::OnTriggerEnter(Engine::SceneObject& other) {
    TriggerEnterEvent.Raise(other.GetTransform());
}
void CollisionListener::OnTriggerExit(Engine::SceneObject& other) {
    TriggetExitEvent.Raise(other.GetTransform());
}

void CollisionListener2D::OnCollisionEnter2D(Engine::SceneObject& other) {
    CollisionEnterEvent2D.Raise(other.GetTransform());
}
void CollisionListener2D::OnCollisionExit2D(Engine::SceneObject& other) {
    CollisionExitEvent2D.Raise(other.GetTransform());
}
void CollisionListener2D::OnTriggerEnter2D(Engine::SceneObject& other) {
    TriggerEnterEvent2D.Raise(other.GetTransform());
}
void CollisionListener2D::OnTriggerExit2D(Engine::SceneObject& other) {
    TriggetExitEvent2D.Raise(other.GetTransform());
}

}  // namespace Tamrin
