/*
 * Places widgets on the canvas, finds the one under the pointer and turns presses into button
 * clicks and slider drags. A placement is worked out on request by recursion: each rect asks for
 * that of the nearest rect or canvas above it, and a canvas takes the full canvas size.
 * UiEvents::Process() calls HitTest() on a press, remembers the button or slider it hit, and acts
 * on it until the pointer is let go. Canvases register on waking in one list shared by all worlds,
 * from which HitTest() gathers the usable ones of its own world.
 */
#include "engine/Ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>

#include "engine/Guard.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace Engine {

// Anchors are fractions of the parent's size, offsets are lengths in its scale, and the object's
// own scale then grows the result about its centre. In a 1000 x 500 parent at the origin with
// scale 1 and no shift, anchors at 0.5 with offsets (-50, -20) and (50, 20) give x 450..550 and y
// 230..270; an own scale of 2 makes that 400..600 and 210..290.
UiPlacement PlaceInside(const UiPlacement& parent, glm::vec2 shift, const SceneObject& object, const UiRect& r) {
    const glm::vec2 size = parent.rect.Size();
    const glm::vec2 moved = parent.rect.min + shift * parent.scale;
    const glm::vec2 min = moved + r.anchorMin * size + r.offsetMin * parent.scale;
    const glm::vec2 max = moved + r.anchorMax * size + r.offsetMax * parent.scale;
    // abs keeps a mirrored object's min below its max.
    const glm::vec2 own = glm::abs(glm::vec2(object.GetTransform().LocalScale()));
    const glm::vec2 center = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f * own;
    return {Rect{center - half, center + half}, parent.scale * own};
}

namespace {

using Placement = UiPlacement;

Placement CanvasPlacement(const SceneObject& object) {
    World* world = object.GetWorld();
    const glm::vec2 size = world ? world->GetScreen().CanvasSize()
                                 : glm::vec2(Screen::ReferenceWidth, Screen::ReferenceHeight);
    return {Rect{glm::vec2(0.0f), size}, glm::vec2(1.0f)};
}

Placement PlaceRect(const UiRect& rect);

glm::vec2 LocalShift(const SceneObject& object) {
    return glm::vec2(object.GetTransform().LocalPosition());
}

// The placement of the nearest rect (or canvas) above; `shift` gathers the local positions of
// the objects without a rect on the way, which move what is below them like a rect would.
Placement ParentPlacement(const SceneObject& object, glm::vec2& shift) {
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) {
        // Checked before the rect: an object with both counts as a canvas, and its rect is
        // ignored.
        if (p->GetComponent<Canvas>()) return CanvasPlacement(*p);
        if (const UiRect* r = p->GetComponent<UiRect>()) return PlaceRect(*r);
        shift += LocalShift(*p);
    }
    return CanvasPlacement(object);
}

Placement PlaceRect(const UiRect& r) {
    const SceneObject& object = r.Owner();
    if (object.GetComponent<Canvas>()) return CanvasPlacement(object);
    glm::vec2 shift = LocalShift(object);
    const Placement parent = ParentPlacement(object, shift);
    return PlaceInside(parent, shift, object, r);
}

// 0: lets taps through; a widget of a higher rank wins over one of a lower rank on its object.
int BlockingRank(Component& c) {
    if (ComponentCast<Button>(&c) || ComponentCast<Slider>(&c)) return 2;
    if (const Image* image = ComponentCast<Image>(&c); image && image->raycastTarget) return 1;
    return 0;
}

// Depth first in sibling order, the order widgets draw in; nested canvases are roots of their own.
void FindTopmost(const SceneObject& object, glm::vec2 point, Component*& hit, bool isRoot) {
    if (!object.ActiveInHierarchy()) return;
    if (!isRoot && object.GetComponent<Canvas>()) return;
    Component* own = nullptr;
    int ownRank = 0;
    for (const auto& c : object.Components()) {
        if (!c->IsAlive() || !c->Enabled()) continue;
        if (const int rank = BlockingRank(*c); rank > ownRank) {
            own = c.get();
            ownRank = rank;
        }
    }
    // Overwrites an earlier hit, since what is drawn later lies on top. Children are tried even
    // where the point misses their parent, as they may reach beyond its rect.
    if (own && WidgetRect(object).Contains(point)) hit = own;
    for (size_t i = 0; i < object.ChildCount(); ++i) FindTopmost(*object.Child(i), point, hit, false);
}

void Drag(Slider& slider, glm::vec2 point) {
    const Rect r = WidgetRect(slider.Owner());
    const float width = r.Size().x;
    // On a slider from x 100 to 300 a point at 150 gives t = 0.25, which is 2.5 on a range of 0 to
    // 10. Points beyond the ends are held at them.
    const float t = width > 0.0f ? glm::clamp((point.x - r.min.x) / width, 0.0f, 1.0f) : 0.0f;
    slider.SetValue(slider.minValue + t * (slider.maxValue - slider.minValue));
}

}  // namespace

void UiRect::VisitFields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("offsetMin", offsetMin);
    v("offsetMax", offsetMax);
}

Rect UiRect::ScreenRect() const { return PlaceRect(*this).rect; }

// Without a UiRect the widget covers the whole canvas at scale 1, for hit tests too.
Rect WidgetRect(const SceneObject& object, glm::vec2* scale) {
    if (const UiRect* rect = object.GetComponent<UiRect>()) {
        const Placement placement = PlaceRect(*rect);
        if (scale) *scale = placement.scale;
        return placement.rect;
    }
    if (scale) *scale = glm::vec2(1.0f);
    return CanvasPlacement(object).rect;
}

glm::vec2 UiRect::ScreenScale() const { return PlaceRect(*this).scale; }

// Both anchors on one point keep the size independent of the parent's. With center (-60, -30) and
// size (100, 40) the offsets from the anchor are (-110, -50) and (-10, -10).
void UiRect::Place(glm::vec2 anchor, glm::vec2 center, glm::vec2 size) {
    anchorMin = anchor;
    anchorMax = anchor;
    offsetMin = center - size * 0.5f;
    offsetMax = center + size * 0.5f;
}

void Image::VisitFields(FieldVisitor& v) {
    v("color", color);
    v("sprite", sprite);
    v("cornerRadius", cornerRadius);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount);
    v("preserveAspect", preserveAspect);
    v("raycastTarget", raycastTarget);
}

void Text::VisitFields(FieldVisitor& v) {
    v("text", text);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
    v("bold", bold);
    v("wrap", wrap);
}

void Button::VisitFields(FieldVisitor& v) {
    v("interactable", interactable);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("normalSprite", normalSprite);
    v("pressedSprite", pressedSprite);
    v("disabledSprite", disabledSprite);
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    listeners_.ForEach([this](const std::function<void()>& listener) {
        // Asked before each listener, since an earlier one may have destroyed the button.
        if (IsAlive()) Guard::Run(*this, "onClick", listener);
    });
}

std::string Button::Picture() const {
    const Image* image = Owner().GetComponent<Image>();
    return image ? image->sprite : std::string();
}

void Button::SetPicture(std::string sprite) {
    Image* image = Owner().GetComponent<Image>();
    if (!image) {
        Log::Error("{0}: the button has no Image to show the picture \"{1}\"", Owner().Path(),
                   sprite);
        return;
    }
    // Only the first call saves the Image's own sprite; a second would save the picture set by the
    // first, and CurrentColor() could no longer tell them apart.
    if (!pictureSet_) {
        ownPicture_ = image->sprite;
        pictureSet_ = true;
    }
    image->sprite = std::move(sprite);
}

glm::vec4 Button::CurrentColor() const {
    if (!interactable) {
        const Image* image = pictureSet_ ? Owner().GetComponent<Image>() : nullptr;
        // A disabled button that has a disabledSprite, or shows another picture than its own,
        // keeps the normal colour; only the unchanged picture is tinted to look disabled.
        const bool ownDisabledPicture =
            !disabledSprite.empty() || (image && image->sprite != ownPicture_);
        return ownDisabledPicture ? normalColor : disabledColor;
    }
    return pressed_ ? pressedColor : normalColor;
}

const std::string& Button::CurrentSprite() const {
    const std::string& own = !interactable ? disabledSprite : pressed_ ? pressedSprite : normalSprite;
    if (!own.empty()) return own;
    if (const Image* image = Owner().GetComponent<Image>()) return image->sprite;
    static const std::string none;
    return none;
}

void Slider::VisitFields(FieldVisitor& v) {
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("value", value);
    v("interactable", interactable);
    v("backgroundColor", backgroundColor);
    v("fillColor", fillColor);
    v("handleColor", handleColor);
}

float Slider::Normalized() const {
    const float range = maxValue - minValue;
    if (range == 0.0f) return 0.0f;
    // Works for a reversed range too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    return glm::clamp((value - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetValue(float v) {
    // minValue may be the larger one, and clamp needs its bounds in order.
    const float lo = std::fmin(minValue, maxValue);
    const float hi = std::fmax(minValue, maxValue);
    v = glm::clamp(v, lo, hi);
    if (v == value) return;
    // Stored before the listeners run, and each is passed the field: if one calls SetValue(),
    // those after it get the newer value.
    value = v;
    listeners_.ForEach([this](const std::function<void(float)>& listener) {
        if (IsAlive()) Guard::Run(*this, "onValueChanged", [&] { listener(value); });
    });
}

glm::vec4 ColorGradient::Evaluate(float t) const {
    // Keys may come in any order; a scan finds the two around t without sorting a copy.
    const GradientKey* below = nullptr;
    const GradientKey* above = nullptr;
    for (const GradientKey& k : keys) {
        // Of several keys at the same time, below takes the last and above the first, which makes
        // a hard step: colours blend towards the first up to that time and start from the last at
        // it.
        if (k.time <= t && (!below || k.time >= below->time)) below = &k;
        if (k.time >= t && (!above || k.time < above->time)) above = &k;
    }
    if (!below && !above) return glm::vec4(1.0f);
    if (!below) return above->color;
    if (!above) return below->color;
    const float span = above->time - below->time;
    // Here t is exactly on a key, so below and above share its time and the division would be 0 /
    // 0.
    if (span <= 0.0f) return below->color;
    return glm::mix(below->color, above->color, (t - below->time) / span);
}

namespace {
// Never torn down: canvases destroyed at exit still find it.
std::vector<Canvas*>& WokenCanvases() {
    static auto* woken = new std::vector<Canvas*>;
    return *woken;
}

// Where a component stands in a walk of its world, depth first: the sibling index of each object
// from its root down (a root's among the world's roots), then its own index on its object.
void AppendPosition(const Component& component, std::vector<uint32_t>& out) {
    const size_t from = out.size();
    for (const SceneObject* o = &component.Owner(); o; o = o->Parent()) out.push_back(uint32_t(o->SiblingIndex()));
    std::reverse(out.begin() + std::ptrdiff_t(from), out.end());
    const auto& components = component.Owner().Components();
    // The third component on the second child of the first root gets 0, 1, 2.
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &component) out.push_back(uint32_t(i));
}

// Into the order a walk of the world meets them: roots in order, each object before its children,
// components in order. `positions` is scratch.
void SortInWalkOrder(std::vector<Canvas*>& canvases, std::vector<uint32_t>& positions) {
    if (canvases.size() < 2) return;
    positions.clear();
    std::vector<std::pair<Canvas*, std::pair<size_t, size_t>>> placed;  // each with its span of positions
    for (Canvas* canvas : canvases) {
        const size_t from = positions.size();
        AppendPosition(*canvas, positions);
        placed.push_back({canvas, {from, positions.size()}});
    }
    std::sort(placed.begin(), placed.end(), [&](const auto& a, const auto& b) {
        // The paths are compared without the component index. Otherwise a canvas that is component
        // 3 of the object at 0, 1 (giving 0, 1, 3) would come after one on that object's first
        // child (0, 1, 0, 0).
        const auto a0 = positions.begin() + std::ptrdiff_t(a.second.first);
        const auto a1 = positions.begin() + std::ptrdiff_t(a.second.second - 1);  // the component's index
        const auto b0 = positions.begin() + std::ptrdiff_t(b.second.first);
        const auto b1 = positions.begin() + std::ptrdiff_t(b.second.second - 1);
        // An object comes before everything below it, whatever the places of its components.
        if (!std::equal(a0, a1, b0, b1)) return std::lexicographical_compare(a0, a1, b0, b1);
        return *a1 < *b1;
    });
    for (size_t i = 0; i < placed.size(); ++i) canvases[i] = placed[i].first;
}
}  // namespace

Canvas::~Canvas() {
    auto& woken = WokenCanvases();
    if (auto at = std::find(woken.begin(), woken.end(), this); at != woken.end()) woken.erase(at);
}

void Canvas::Awake() { WokenCanvases().push_back(this); }

const std::vector<Canvas*>& Canvas::Woken() { return WokenCanvases(); }

Component* UiEvents::HitTest(World& world, glm::vec2 point) {
    // The canvases change only with the activity (a canvas made, destroyed, shown, hidden, enabled
    // or disabled), so they are gathered again only then.
    if (&world != canvasesOf_ || Component::ActivityVersion() != canvasesAt_) {
        canvasesInScene_.clear();
        for (Canvas* canvas : Canvas::Woken())
            if (canvas->IsAlive() && canvas->Enabled() && canvas->Owner().GetWorld() == &world &&
                canvas->Owner().ActiveInHierarchy())
                canvasesInScene_.push_back(canvas);
        SortInWalkOrder(canvasesInScene_, positions_);
        canvasesOf_ = &world;
        canvasesAt_ = Component::ActivityVersion();
    }
    // sortOrder is read afresh on each call: the sort works on a copy, and canvasesInScene_ keeps
    // the walk order that settles ties.
    canvases_.assign(canvasesInScene_.begin(), canvasesInScene_.end());
    // Insertion sort: stable (scene order breaks ties) and allocation-free for a handful of canvases.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    Component* hit = nullptr;
    // Goes on through all the canvases, so a hit in a higher sortOrder replaces one below it.
    for (Canvas* canvas : canvases_) FindTopmost(canvas->Owner(), point, hit, true);
    return hit;
}

void UiEvents::Process(World& world, Input& input) {
    const glm::vec2 point = input.PointerPosition();
    if (input.PointerDownRaw()) {
        if (Button* old = pressed_.Get()) old->pressed_ = false;
        pressed_ = nullptr;
        dragging_ = nullptr;
        if (Component* hit = HitTest(world, point)) {
            // A greyed-out button is still in the way: the tap is not the scene's either.
            input.downOnUi_ = true;
            if (auto* button = ComponentCast<Button>(hit); button && button->interactable) {
                button->pressed_ = true;
                pressed_ = Ref<Button>(button);
            } else if (auto* slider = ComponentCast<Slider>(hit); slider && slider->interactable) {
                dragging_ = Ref<Slider>(slider);
                Drag(*slider, point);
            }
        }
    } else if (Slider* slider = dragging_.Get(); slider && input.PointerHeld()) {
        // The drag follows the pointer even outside the slider. While disabled or hidden the
        // slider holds still, but the drag is kept and goes on if it becomes usable again before
        // the release.
        if (slider->interactable && slider->IsActiveAndEnabled()) Drag(*slider, point);
    }

    if (input.PointerHeld()) return;
    Button* button = pressed_.Get();
    // Forgotten before Click(), whose listeners may destroy the button.
    pressed_ = nullptr;
    dragging_ = nullptr;
    if (!button) return;
    button->pressed_ = false;
    // Neither held nor released this frame: the press is dropped without a click.
    if (!input.PointerUp()) return;
    // Letting go outside the button cancels the click. Only its rect is asked, so a widget that
    // appeared over it during the press does not stop the click.
    if (WidgetRect(button->Owner()).Contains(point)) button->Click();
}

}  // namespace Engine
