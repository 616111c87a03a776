#include "services/CollisionListener.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace Tamrin {

ContactEvent::Token ContactEvent::Subscribe(Handler handler) {
    auto next = handlers_ ? std::make_shared<std::vector<Entry>>(*handlers_)
                          : std::make_shared<std::vector<Entry>>();
    Token token = nextToken_++;
    next->push_back(Entry{token, std::move(handler)});
    handlers_ = std::move(next);
    return token;
}

void ContactEvent::Unsubscribe(Token token) {
    if (!handlers_) return;
    auto next = std::make_shared<std::vector<Entry>>(*handlers_);
    std::erase_if(*next, [token](const Entry& e) { return e.token == token; });
    handlers_ = std::move(next);
}

void ContactEvent::Raise(Engine::Transform& other) const {
    if (!HasSubscribers()) return;
    auto snapshot = handlers_;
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
