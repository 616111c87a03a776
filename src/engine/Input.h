#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

namespace Engine {

// What the platform feeds the engine between frames: the pointer, and the world's focus, pause and
// quit notifications. A session recorder listens to them; nobody does by default.
struct InputEvent {
    enum class EKind : uint8_t { Pointer, Move, Cancel, Focus, Pause, Quit };
    EKind kind = EKind::Pointer;
    bool flag = false;  // Pointer: pressed; Focus: has focus; Pause: paused
    glm::vec2 position{0.0f};  // Pointer, Move: reference pixels
};

class IInputListener {
public:
    virtual ~IInputListener() = default;
    virtual void OnInput(const InputEvent& event) = 0;
};

// The pointer: touch or the left mouse button, in reference pixels (origin top left).
// A press that lands on a UI button is the button's: the scene sees no press that frame.
class Input {
public:
    bool PointerDown() const { return down_ && !downOnUi_; }  // went down this frame, not on UI
    bool PointerUp() const { return up_; }  // released this frame
    bool PointerHeld() const { return held_; }
    bool PointerDownRaw() const { return down_; }  // including presses taken by the UI
    glm::vec2 PointerPosition() const { return position_; }
    bool PointerOverUi() const { return downOnUi_; }

    // Fed by the platform (window events, script taps, tests), before the frame runs.
    void FeedPointer(bool pressed, glm::vec2 referencePosition);
    void FeedTap(glm::vec2 referencePosition) {  // a press and release at one point
        FeedPointer(true, referencePosition);
        FeedPointer(false, referencePosition);
    }
    void FeedMove(glm::vec2 referencePosition) {
        Tell({InputEvent::EKind::Move, false, referencePosition});
        position_ = referencePosition;
    }
    // The press ends without a release (the window lost focus while it was held, so its release
    // will never come): nothing is clicked, and the next press counts again.
    void CancelPointer() {
        Tell({InputEvent::EKind::Cancel, false, position_});
        down_ = held_ = false;
    }

    void SetListener(IInputListener* listener) { listener_ = listener; }  // null: nobody listens
    void Tell(const InputEvent& event) const {
        if (listener_) listener_->OnInput(event);
    }

private:
    friend class World;
    friend class UiEvents;
    void EndFrame();
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    bool downOnUi_ = false;
    glm::vec2 position_{0.0f};
    IInputListener* listener_ = nullptr;
};

}  // namespace Engine
