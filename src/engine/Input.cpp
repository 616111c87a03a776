#include "engine/Input.h"

namespace Engine {

void Input::FeedPointer(bool pressed, glm::vec2 referencePosition) {
    Tell({InputEvent::EKind::Pointer, pressed, referencePosition});
    position_ = referencePosition;
    if (pressed && !held_) {
        down_ = true;
        held_ = true;
        downOnUi_ = false;  // the UI claims the new press again, or not
    } else if (!pressed && held_) {
        up_ = true;
        held_ = false;
    }
}

void Input::EndFrame() {
    down_ = false;
    up_ = false;
    // A drag that began on a button stays the UI's until it is released.
    if (!held_) downOnUi_ = false;
}

}  // namespace Engine
