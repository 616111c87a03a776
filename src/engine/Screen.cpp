#include "engine/Screen.h"

#include <algorithm>

namespace Engine {

void Screen::SetSize(int width, int height) {
    // A minimised window reports 0; keeping at least one pixel keeps the canvas scale finite.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++version_;
    Signals::Get<ScreenResizedSignal>().Dispatch(width_, height_);
}

float Screen::CanvasScale() const {
    return std::min(float(width_) / ReferenceWidth, float(height_) / ReferenceHeight);
}

glm::vec2 Screen::CanvasSize() const { return glm::vec2(float(width_), float(height_)) / CanvasScale(); }

glm::vec2 Screen::ToReference(glm::vec2 pixels) const { return pixels / CanvasScale(); }

glm::vec2 Screen::ToPixels(glm::vec2 reference) const { return reference * CanvasScale(); }

}  // namespace Engine
