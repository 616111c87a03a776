#pragma once
#include <glm/vec2.hpp>

#include "engine/Signal.h"

namespace Engine {

// The drawable surface, in pixels, and its mapping to the UI's portrait reference resolution.
// The canvas scales by whichever of width and height fits (the reference stays fully visible).
class Screen {
public:
    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Aspect() const { return height_ > 0 ? float(width_) / float(height_) : 1.0f; }
    void SetSize(int width, int height);
    float CanvasScale() const;  // pixels per reference pixel
    glm::vec2 CanvasSize() const;  // the whole screen in reference pixels (>= 1080 x 1920)
    glm::vec2 ToReference(glm::vec2 pixels) const;
    glm::vec2 ToPixels(glm::vec2 reference) const;
    int Version() const { return version_; }  // bumps on every resize

private:
    int width_ = 1080;
    int height_ = 1920;
    int version_ = 0;
};

// Dispatched by SetSize when the size changes (width, height in pixels); camera fitting listens.
struct ScreenResizedSignal : Signal<int, int> {};

}  // namespace Engine
