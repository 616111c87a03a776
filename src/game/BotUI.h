#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Tween.h"

namespace Engine {
class SceneObject;
class Text;
}  // namespace Engine

// One bidder's panel in the auction: a bid window that pops in by scale, and a crown for the
// leader. Every panel starts a round with its window hidden.
class BotUI : public Engine::Component {
public:
    void Awake() override;      // hides the bid window
    void ShowBid(int32_t bid);  // pops the window in over 0.25 s with the bid in it
    void HideBid();             // shrinks a shown window away over 0.25 s; nothing if none is shown
    void EnableCrown();
    void DisableCrown();

    bool isShowedBid() const { return _isShowedBid; }

    // The panel's slide between slots: where it comes to rest, which is where it stands unless
    // a slide is under way.
    void SlideTo(const glm::vec3& worldPosition, float seconds);
    glm::vec3 Destination() const;

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::SceneObject> _bidWindow;
    Engine::Ref<Engine::Text> _bidValue;
    Engine::Ref<Engine::SceneObject> _crown;
    bool _isShowedBid = false;
    Engine::TweenId slide_;
    glm::vec3 slideTarget_{0.0f};
};
