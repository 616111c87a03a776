/*
 * Forwards the engine's contact callbacks, in a plain and a 2D component, to the matching event of
 * the same component. Each callback does one raise and keeps no record of it, so enter and exit
 * are not paired here.
 */
#include "services/CollisionListener.h"

#include "engine/SceneObject.h"

namespace Tamrin {

void CollisionListener::OnCollisionEnter(Engine::SceneObject& other) {
    // No HasSubscribers check is needed: with nobody subscribed the raise walks an empty list.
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
