#pragma once
// Screen-space UI. Coordinates are reference pixels of a 1080x1920 portrait canvas, origin top
// left, y down. Each widget sits on an object with a UiRect; a Canvas is the root of a UI tree.
// Later siblings draw on top, and the topmost widget under the pointer that blocks taps takes the
// press, so the scene does not see it (Input::PointerDown stays false). Widgets that block taps:
// buttons and sliders (also when not interactable: a greyed-out button never lets a tap through)
// and images marked raycastTarget (panels). Texts and other images let taps through.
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
class Canvas final : public Component {
public:
    int sortOrder = 0;
    ~Canvas() override;
    void VisitFields(FieldVisitor& v) override { v("sortOrder", sortOrder); }
    void Awake() override;
    // The canvases of the process that have woken and not yet gone, in no particular order: a tap
    // looks through these instead of through every component of its world.
    static const std::vector<Canvas*>& Woken();
};

// Anchored rectangle: anchors are fractions of the parent rectangle (0,0 top left, 1,1 bottom
// right), offsets are reference pixels added to the anchored corners. The object's local position
// (x, y) shifts the rectangle, children included, by that many reference pixels: x to the right
// and, as everywhere in the UI, y down (a MoveY tween to a larger y slides a panel downwards).
// Objects without a rect between two rects shift what is below them too. So that a move tween to
// another panel's world position lands on that panel, give panels that trade places the same
// anchors and offsets and set them apart by their local positions.
class UiRect final : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 offsetMin{-50.0f};
    glm::vec2 offsetMax{50.0f};
    void VisitFields(FieldVisitor& v) override;
    // In reference pixels, through the parents up to the canvas. The object's scale (x, y) shrinks
    // or grows the rectangle about its centre, children included, so a window scaled to 0 is gone;
    // the scales above it also scale its offsets and its local position.
    Rect ScreenRect() const;
    // The scales that ScreenRect applied: the object's own times those of the rects above it.
    glm::vec2 ScreenScale() const;
    // Convenience for code that builds UI: a fixed-size box centred on an anchor point.
    void Place(glm::vec2 anchor, glm::vec2 center, glm::vec2 size);
};

// A rectangle in reference pixels with the scales applied to it (those of its object and of the
// rects above).
struct UiPlacement {
    Rect rect;
    glm::vec2 scale{1.0f};
};
// One step of UiRect::ScreenRect, for walks that go down a UI tree and so know the placement of
// the rect (or canvas) above: `object`'s rect inside `parent`, moved by `shift`, the local
// positions of `object` and of any objects without a rect between it and that parent.
UiPlacement PlaceInside(const UiPlacement& parent, glm::vec2 shift, const SceneObject& object, const UiRect& rect);

// The rectangle the widgets of an object are drawn in and hit in, in reference pixels: its
// UiRect's, or the whole canvas without one. `scale`, if given, receives UiRect::ScreenScale.
Rect WidgetRect(const SceneObject& object, glm::vec2* scale = nullptr);

enum class EFill : int32_t { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };
template <>
struct EnumNames<EFill> {
    static constexpr const char* type = "EFill";
    static constexpr EnumName<EFill> values[] = {
        {EFill::None, "None"}, {EFill::Horizontal, "Horizontal"}, {EFill::Vertical, "Vertical"}, {EFill::Radial, "Radial"}};
};

class Image final : public Component {
public:
    glm::vec4 color{1.0f};  // tint
    std::string sprite;  // PNG below the assets root ("Sprites/coin.png"); empty: a plain box
    float cornerRadius = 0.0f;  // reference pixels; rounded rectangle when no sprite
    EFill fillMethod = EFill::None;
    float fillAmount = 1.0f;  // 0..1 of the fill method
    bool preserveAspect = false;
    // Takes the taps on its rectangle as a button does (for panels that cover the scene). Off by
    // default, so backgrounds and decorations let taps through to the scene.
    bool raycastTarget = false;
    void VisitFields(FieldVisitor& v) override;
};

enum class EAlign : int32_t {
    TopLeft = 0, Top = 1, TopRight = 2,
    Left = 3, Center = 4, Right = 5,
    BottomLeft = 6, Bottom = 7, BottomRight = 8,
};
template <>
struct EnumNames<EAlign> {
    static constexpr const char* type = "EAlign";
    static constexpr EnumName<EAlign> values[] = {
        {EAlign::TopLeft, "TopLeft"},       {EAlign::Top, "Top"},       {EAlign::TopRight, "TopRight"},
        {EAlign::Left, "Left"},             {EAlign::Center, "Center"}, {EAlign::Right, "Right"},
        {EAlign::BottomLeft, "BottomLeft"}, {EAlign::Bottom, "Bottom"}, {EAlign::BottomRight, "BottomRight"}};
};

class Text final : public Component {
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
//
// disabledColor greys out the button's own picture. A button whose disabled state has a picture
// of its own is not greyed out a second time: while it is not interactable and shows either its
// disabledSprite or a picture given with SetPicture other than its own (the image's picture
// before the first SetPicture), it is tinted with normalColor instead. A button made
// non-interactable while it shows its own picture is still greyed out by disabledColor.
class Button final : public Component {
public:
    bool interactable = true;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string normalSprite, pressedSprite, disabledSprite;  // empty: keep the image's own
    void VisitFields(FieldVisitor& v) override;
    std::string Picture() const;  // the sprite of the Image on this object; "" without one
    void SetPicture(std::string sprite);  // sets that Image's sprite (an error line without one)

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
    std::string ownPicture_;  // the image's picture before the first SetPicture
    bool pictureSet_ = false;
    friend class UiEvents;
    CallbackList<> listeners_;
    bool pressed_ = false;
};

// A horizontal slider; its fill is drawn from minValue to value.
class Slider final : public Component {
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
    // The topmost widget under a point that blocks taps (a button or slider, interactable or not,
    // or a raycastTarget image), in draw order; nullptr if none. On one object a button or slider
    // wins over its image.
    Component* HitTest(class World& world, glm::vec2 referencePoint);

private:
    Ref<Button> pressed_;
    Ref<Slider> dragging_;
    std::vector<Canvas*> canvases_;  // reused between presses
    std::vector<Canvas*> canvasesInScene_;  // in scene order, as of canvasesAt_
    std::vector<uint32_t> positions_;  // SortInWalkOrder's scratch, kept between gatherings
    const World* canvasesOf_ = nullptr;
    uint64_t canvasesAt_ = 0;
};

}  // namespace Engine
