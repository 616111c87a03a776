#pragma once
// Screen-space UI. Coordinates are reference pixels of a 1080x1920 portrait canvas, origin top
// left, y down. Each widget sits on an object with a UiRect; a Canvas is the root of a UI tree.
// Later siblings draw on top, and the topmost button under the pointer takes it; one that is not
// interactable takes it too, without a click, so a greyed-out button never lets a tap through.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/CallbackList.h"
#include "engine/Component.h"

namespace Engine {

class Input;

struct Rect {
    glm::vec2 min{0.0f};  // top left
    glm::vec2 max{0.0f};  // bottom right
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The root of a UI tree; covers the whole screen in reference pixels.
class Canvas : public Component {
public:
    int sortOrder = 0;
    void VisitFields(FieldVisitor& v) override { v("sortOrder", sortOrder); }
};

// Anchored rectangle: anchors are fractions of the parent rectangle (0,0 top left, 1,1 bottom
// right), offsets are reference pixels added to the anchored corners.
class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 offsetMin{-50.0f};
    glm::vec2 offsetMax{50.0f};
    void VisitFields(FieldVisitor& v) override;
    // In reference pixels, through the parents up to the canvas. The object's scale (x, y) shrinks
    // or grows the rectangle about its centre, children included, so a window scaled to 0 is gone.
    Rect ScreenRect() const;
    // The scales that ScreenRect applied: the object's own times those of the rects above it.
    glm::vec2 ScreenScale() const;
    // Convenience for code that builds UI: a fixed-size box centred on an anchor point.
    void Place(glm::vec2 anchor, glm::vec2 center, glm::vec2 size);
};

enum class EFill : int32_t { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

class Image : public Component {
public:
    glm::vec4 color{1.0f};  // tint
    std::string sprite;  // PNG below the assets root ("Sprites/coin.png"); empty: a plain box
    float cornerRadius = 0.0f;  // reference pixels; rounded rectangle when no sprite
    EFill fillMethod = EFill::None;
    float fillAmount = 1.0f;  // 0..1 of the fill method
    bool preserveAspect = false;
    void VisitFields(FieldVisitor& v) override;
};

enum class EAlign : int32_t {
    TopLeft = 0, Top = 1, TopRight = 2,
    Left = 3, Center = 4, Right = 5,
    BottomLeft = 6, Bottom = 7, BottomRight = 8,
};

class Text : public Component {
public:
    std::string text;  // '\n' breaks lines; long lines wrap to the rectangle when wrap is on
    float fontSize = 48.0f;  // reference pixels
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    EAlign alignment = EAlign::Center;
    bool bold = false;
    bool wrap = true;
    void VisitFields(FieldVisitor& v) override;
};

// A tappable widget. Its picture is an Image on the same object, tinted (or given a sprite) by
// state: normal, pressed, disabled. Click listeners run on release inside the button.
class Button : public Component {
public:
    bool interactable = true;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string normalSprite, pressedSprite, disabledSprite;  // empty: keep the image's own
    void VisitFields(FieldVisitor& v) override;

    void AddListener(std::function<void()> listener) { listeners_.Subscribe(std::move(listener)); }
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t ListenerCount() const { return listeners_.Count(); }
    // What a tap does: runs the listeners if interactable and active, and stops once a listener
    // destroys the button.
    void Click();
    bool IsPressed() const { return pressed_; }
    glm::vec4 CurrentColor() const;
    const std::string& CurrentSprite() const;

private:
    friend class UiEvents;
    CallbackList<> listeners_;
    bool pressed_ = false;
};

// A horizontal slider; its fill is drawn from minValue to value.
class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool interactable = true;
    glm::vec4 backgroundColor{0.2f, 0.2f, 0.2f, 1.0f};
    glm::vec4 fillColor{0.3f, 0.8f, 0.3f, 1.0f};
    glm::vec4 handleColor{1.0f};
    void VisitFields(FieldVisitor& v) override;
    float Normalized() const;
    void SetValue(float v);  // clamped; notifies listeners when it changes, until one destroys it
    void AddListener(std::function<void(float)> listener) { listeners_.Subscribe(std::move(listener)); }

private:
    CallbackList<float> listeners_;
};

// A colour gradient: keys by time in 0..1, evaluated linearly and clamped at the ends.
struct GradientKey {
    float time = 0.0f;
    glm::vec4 color{1.0f};
    void VisitFields(FieldVisitor& v) {
        v("time", time);
        v("color", color);
    }
};
struct ColorGradient {
    std::vector<GradientKey> keys;
    glm::vec4 Evaluate(float t) const;
    void VisitFields(FieldVisitor& v) { v("keys", keys); }
};

// Turns the pointer into button presses and clicks, before the scene sees it.
class UiEvents {
public:
    void Process(class World& world, Input& input);
    // The topmost button or slider under a point, in draw order, interactable or not (one that is
    // not takes the press without reacting); nullptr if none.
    Component* HitTest(class World& world, glm::vec2 referencePoint);

private:
    Ref<Button> pressed_;
    Ref<Slider> dragging_;
    std::vector<Canvas*> canvases_;  // reused between presses
};

}  // namespace Engine
