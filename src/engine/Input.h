#pragma once
#include <glm/vec2.hpp>

namespace Engine {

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
    void FeedMove(glm::vec2 referencePosition) { position_ = referencePosition; }
    // The press ends without a release (the window lost focus while it was held, so its release
    // will never come): nothing is clicked, and the next press counts again.
    void CancelPointer() { down_ = held_ = false; }

private:
    friend class World;
    friend class UiEvents;
    void EndFrame();
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    bool downOnUi_ = false;
    glm::vec2 position_{0.0f};
};

}  // namespace Engine
