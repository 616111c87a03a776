#include "game/CameraFraming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/mat4x4.hpp>
#include <glm/vector_relational.hpp>

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/Garage.h"
#include "game/GarageItem.h"

namespace {

constexpr glm::vec2 kReference{Engine::Screen::ReferenceWidth, Engine::Screen::ReferenceHeight};

struct Bounds2 {
    float top = 0.0f, bottom = 0.0f;
};

}  // namespace

// Lists the active widgets below the canvas in tree order, each after its parent, with the
// components a look reads, so that a look walks a flat list instead of searching each object's
// components. Widgets that sit on the scene are left out with everything under them.
void CameraFraming::CollectWidgets(const Engine::SceneObject& object, int parent) {
    if (std::find(overScene_.begin(), overScene_.end(), &object) != overScene_.end()) return;
    Widget widget{&object, parent};
    for (const auto& component : object.Components()) {
        if (!component->IsAlive()) continue;
        Engine::Component* c = component.get();
        if (!widget.canvas && Engine::ComponentCast<Engine::Canvas>(c)) widget.canvas = true;
        else if (auto* rect = widget.rect ? nullptr : Engine::ComponentCast<Engine::UiRect>(c)) widget.rect = rect;
        else if (auto* image = widget.image ? nullptr : Engine::ComponentCast<Engine::Image>(c)) widget.image = image;
        else if (auto* text = widget.text ? nullptr : Engine::ComponentCast<Engine::Text>(c)) widget.text = text;
    }
    if (widget.canvas) widget.rect = nullptr;  // a canvas is placed by the screen, not by a rect
    const int at = static_cast<int>(widgets_.size());
    widgets_.push_back(widget);
    // A child destroyed this frame is still listed until the frame ends, and then goes without a
    // change of activity: the list must not hold it.
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const Engine::SceneObject& child = *object.Child(i);
        if (child.IsAlive() && child.ActiveSelf()) CollectWidgets(child, at);
    }
}

void CameraFraming::CollectMeshes(const Engine::SceneObject& object, std::vector<MeshBox>& out) {
    if (!object.IsAlive() || !object.ActiveSelf()) return;  // as for the widgets
    if (const auto* mesh = object.GetComponent<Engine::MeshRenderer>(); mesh && mesh->Enabled())
        out.push_back(MeshBox{mesh, {}, 0});
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectMeshes(*object.Child(i), out);
}

namespace {

// Compared as bits: -0 and NaN too.
bool SameFields(const Engine::UiRect& rect, const std::array<glm::vec2, 4>& seen) {
    const auto same = [](const glm::vec2& a, const glm::vec2& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    return same(rect.anchorMin, seen[0]) && same(rect.anchorMax, seen[1]) && same(rect.offsetMin, seen[2]) &&
           same(rect.offsetMax, seen[3]);
}

// A widget bounds the free area when it draws something: an image that is not see-through or a
// text with letters. Backdrops taller than half the canvas cover everything and bound nothing.
bool Draws(const Engine::Image* image, const Engine::Text* text) {
    if (image && image->Enabled() && image->color.a > 0.01f) return true;
    return text && text->Enabled() && !text->text.empty();
}

// The picture's reference pixels of a point the camera's reference projection took to `clip`;
// false behind the eye.
bool ToPicture(const glm::vec4& clip, glm::vec2& point) {
    if (!(clip.w > 1e-4f)) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    point = {(ndc.x + 1.0f) * 0.5f * kReference.x, (1.0f - ndc.y) * 0.5f * kReference.y};
    return true;
}

// Each corner's clip point is viewProjection * (corner, 1), summed as glm sums it, column by
// column; a coordinate's product with its column is shared by the four corners that have it, so
// a box costs six products instead of thirty-two, and gives the same bits. The four lanes of a
// column go together (each lane the same single operation as glm's, nothing fused).
using Lanes = float __attribute__((vector_size(16)));
Lanes LanesOf(const glm::vec4& v) {
    Lanes lanes;
    std::memcpy(&lanes, &v, sizeof lanes);
    return lanes;
}

void AddBox(const glm::mat4& viewProjection, const Engine::Bounds& bounds, Engine::Rect& box, bool& any) {
    // Unrolled (GCC keeps loops this short as loops): the axes' and corners' indices become
    // constants instead of arithmetic at every step.
    Lanes products[3][2];
#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis) {
        const Lanes column = LanesOf(viewProjection[axis]);
        products[axis][0] = column * (bounds.center[axis] + -1.0f * bounds.extents[axis]);
        products[axis][1] = column * (bounds.center[axis] + 1.0f * bounds.extents[axis]);
    }
    const Lanes last = LanesOf(viewProjection[3]) * 1.0f;
#pragma GCC unroll 8
    for (int corner = 0; corner < 8; ++corner) {
        const Lanes clip = (products[0][corner & 1] + products[1][(corner >> 1) & 1]) +
                           (products[2][(corner >> 2) & 1] + last);
        glm::vec2 p;
        if (!ToPicture(glm::vec4(clip[0], clip[1], clip[2], clip[3]), p)) continue;
        box.min = any ? glm::min(box.min, p) : p;
        box.max = any ? glm::max(box.max, p) : p;
        any = true;
    }
}

glm::mat4 ReferenceViewProjection(const Engine::Camera& camera) {
    return camera.BaseProjection(kReference.x / kReference.y) * camera.ViewMatrix();
}

}  // namespace

void CameraFraming::VisitFields(Engine::FieldVisitor& v) {
    v("_canvas", _canvas);
    v("_overScene", _overScene);
    v("_margin", _margin);
    v("_easeRate", _easeRate);
}

Engine::Rect CameraFraming::FreeArea() {
    const glm::vec2 canvas = Engine::World::Current().GetScreen().CanvasSize();
    Bounds2 free{0.0f, canvas.y};
    // Each widget's placement and the shift from the objects without a rect above it, worked out
    // from its parent's, which comes earlier in the list; kept from the last look where nothing
    // it is worked out from has changed (a bar that moves leaves the rest of the screen alone).
    placements_.resize(widgets_.size());
    const bool canvasChanged = canvas != placedCanvas_;
    placedCanvas_ = canvas;
    const Placed top{Engine::UiPlacement{Engine::Rect{glm::vec2(0.0f), canvas}}, glm::vec2(0.0f)};
    for (size_t i = 0; i < widgets_.size(); ++i) {
        const Widget& widget = widgets_[i];
        Placed& placed = placements_[i];
        const Placed& parent = widget.parent < 0 ? top : placements_[static_cast<size_t>(widget.parent)];
        const Engine::UiRect* rect = widget.rect;
        placed.changed = placed.mark == 0 || (widget.parent < 0 ? canvasChanged : parent.changed) ||
                         widget.object->GetTransform().PoseVersion() > placed.mark ||
                         (rect && !SameFields(*rect, placed.rectFields));
        if (placed.changed) {
            placed.mark = posesMark_;
            if (rect) placed.rectFields = {rect->anchorMin, rect->anchorMax, rect->offsetMin, rect->offsetMax};
            placed.placement = parent.placement;
            placed.shift = parent.shift + glm::vec2(widget.object->GetTransform().LocalPosition());
            if (widget.canvas) {
                placed.placement = Engine::UiPlacement{Engine::Rect{glm::vec2(0.0f), canvas}, glm::vec2(1.0f)};
                placed.shift = glm::vec2(0.0f);
            } else if (rect) {
                placed.placement = Engine::PlaceInside(parent.placement, placed.shift, *widget.object, *rect);
                placed.shift = glm::vec2(0.0f);
            }
            // Which edge of the free area the rect may bound, should it draw: it changes only
            // with the placement (a new canvas size places everything again).
            placed.bound = Placed::Bound::None;
            if (rect) {
                const Engine::Rect& r = placed.placement.rect;
                const glm::vec2 size = r.Size();
                if (size.x > 0.0f && size.y > 0.0f && size.y < canvas.y * 0.5f)
                    placed.bound = r.Center().y < canvas.y * 0.5f ? Placed::Bound::Top : Placed::Bound::Bottom;
            }
        }
        if (placed.bound != Placed::Bound::None && Draws(widget.image, widget.text)) {
            const Engine::Rect& r = placed.placement.rect;
            if (placed.bound == Placed::Bound::Top)
                free.top = std::max(free.top, r.max.y);
            else
                free.bottom = std::min(free.bottom, r.min.y);
        }
    }
    return {glm::vec2(_margin, free.top + _margin), glm::vec2(canvas.x - _margin, free.bottom - _margin)};
}

Garage* CameraFraming::RoundGarage(bool search) const {
    if (Garage* known = garage_.Get(); known && known->Owner().ActiveInHierarchy()) return known;
    if (!search) return nullptr;
    Garage* found = Engine::World::Current().FindFirst<Garage>();
    garage_ = Engine::Ref<Garage>(found);
    return found;
}

// A camera flight projects the same standing items again every frame: their world boxes are
// worked out again only when they moved since the last look (`posesMark_` is taken before it).
void CameraFraming::AddMeshes(const glm::mat4& viewProjection, std::vector<MeshBox>& meshes, Engine::Rect& box,
                              bool& any) const {
    for (MeshBox& mesh : meshes) {
        if (mesh.mark == 0 || mesh.mesh->GetTransform().PoseVersion() > mesh.mark) {
            mesh.world = mesh.mesh->WorldBounds();
            mesh.mark = posesMark_;
        }
        AddBox(viewProjection, mesh.world, box, any);
    }
}

bool CameraFraming::ItemsInPicture(const Engine::Camera& camera, Engine::Rect& box) {
    const glm::mat4 viewProjection = ReferenceViewProjection(camera);
    lookedProjection_ = viewProjection;
    bool any = false;
    AddMeshes(viewProjection, itemMeshes_, box, any);
    shellBox_ = {};
    shellShown_ = false;
    AddMeshes(viewProjection, shellMeshes_, shellBox_, shellShown_);
    return any;
}

Engine::Rect CameraFraming::TargetFor(const Engine::Rect& free, const Engine::Rect& items, bool anyItems) const {
    const glm::vec2 canvas = Engine::World::Current().GetScreen().CanvasSize();
    // The same widgets on the reference screen: the top ones as far from the top, the bottom ones
    // as far from the bottom.
    const Engine::Rect reference{glm::vec2(_margin, free.min.y),
                                 glm::vec2(kReference.x - _margin, kReference.y - (canvas.y - free.max.y))};
    const glm::vec2 room = free.Size(), referenceRoom = reference.Size();
    if (room.x <= 0.0f || room.y <= 0.0f || referenceRoom.x <= 0.0f || referenceRoom.y <= 0.0f || !anyItems) {
        const glm::vec2 at = (canvas - kReference) * 0.5f;
        return {at, at + kReference};
    }
    float scale = std::sqrt((room.x * room.y) / (referenceRoom.x * referenceRoom.y));
    const glm::vec2 itemsSize = glm::max(items.Size(), glm::vec2(1.0f));
    scale = std::min({scale, room.x / itemsSize.x, room.y / itemsSize.y});
    // A shell that fitted the free height keeps fitting it; one that did not may grow with it.
    if (shellShown_ && shellBox_.Size().y > 0.0f)
        scale = std::min(scale, std::max(room.y / shellBox_.Size().y, room.y / referenceRoom.y));
    glm::vec2 at = free.Center() - scale * reference.Center();
    for (int axis = 0; axis < 2; ++axis) {
        const float low = at[axis] + scale * items.min[axis], high = at[axis] + scale * items.max[axis];
        if (low < free.min[axis]) at[axis] += free.min[axis] - low;
        else if (high > free.max[axis]) at[axis] -= high - free.max[axis];
    }
    return {at, at + scale * kReference};
}

void CameraFraming::Refit(bool snap) {
    auto* camera = Owner().GetComponent<Engine::Camera>();
    if (!camera) return;
    const Engine::Screen& screen = Engine::World::Current().GetScreen();
    const glm::vec2 canvas = screen.CanvasSize();
    // A new screen size shows the fitted picture at once; a panel that opens eases it there.
    if (screen.Version() != screenVersion_ || camera->frameAspect <= 0.0f) snap = true;
    // Looking at every widget and item costs more than the rest of a quiet frame, so each look
    // is taken again only when what it reads may have changed: the widgets when something under
    // the canvas moved, the items when the camera or something under the items' root moved;
    // both when anything opened or closed, and every few frames for what changes without that
    // (a text filled in, a fade).
    const uint64_t activity = Engine::Component::ActivityVersion();
    const bool opened = snap || activity != activitySeen_;  // or closed, made, destroyed
    const bool periodic = ++framesSinceLook_ >= kFramesBetweenLooks;
    const bool everything = opened || periodic;
    const Engine::SceneObject* ui = _canvas.Get();
    const bool widgetsMoved = everything || (ui && ui->GetTransform().SubtreePoseVersion() > posesMark_);
    Garage* garage = RoundGarage(everything);  // a new garage's arrival changes the activity
    const Engine::SceneObject* itemsRoot = garage ? garage->ItemsRoot() : nullptr;
    // The shell (its door opening) bounds the picture's growth, so it counts as the items do. Its
    // list is read only while the activity stays: otherwise a listed mesh may be gone already.
    const auto shellMoved = [&] {
        return activity == listedAt_ &&
               std::any_of(shellMeshes_.begin(), shellMeshes_.end(),
                           [&](const MeshBox& mesh) { return mesh.mesh->GetTransform().PoseVersion() > posesMark_; });
    };
    // What changes the items' picture without moving anything (the camera's lens) is looked for
    // every few frames: the picture is projected again only if the projection differs.
    const bool itemsMoved = opened || garage != lookedGarage_.Get() ||
                            camera->Owner().GetTransform().PoseVersion() > posesMark_ ||
                            (itemsRoot && itemsRoot->GetTransform().SubtreePoseVersion() > posesMark_) ||
                            shellMoved() || (periodic && ReferenceViewProjection(*camera) != lookedProjection_);
    if (widgetsMoved || itemsMoved) {
        posesMark_ = Engine::Transform::ObservePoses();
        activitySeen_ = activity;
        framesSinceLook_ = 0;
        // While the activity stays, nothing was destroyed, deactivated, added or moved under
        // another object, so the lists still hold what a look reads.
        const bool listsStale = snap || activity != listedAt_;
        listedAt_ = activity;
        if (listsStale) {
            // Made with each scene: its lists are sized once for a screen's widgets.
            if (widgets_.capacity() == 0) {
                widgets_.reserve(kUsualWidgets);
                placements_.reserve(kUsualWidgets);
            }
            widgets_.clear();
            placements_.clear();
            overScene_.clear();  // looked up once for the whole walk
            for (const auto& ref : _overScene)
                if (const Engine::SceneObject* widget = ref.Get()) overScene_.push_back(widget);
            if (ui && ui->ActiveInHierarchy()) CollectWidgets(*ui, -1);
        }
        if (listsStale || garage != lookedGarage_.Get()) {
            itemMeshes_.clear();
            shellMeshes_.clear();
            if (garage) {
                for (const auto& item : garage->garageItems())
                    if (const GarageItem* shown = item.Get(); shown && shown->Owner().ActiveInHierarchy())
                        CollectMeshes(shown->Owner(), itemMeshes_);
                if (const Engine::SceneObject* shell = garage->Owner().FindChild("Shell")) CollectMeshes(*shell, shellMeshes_);
            }
        }
        if (widgetsMoved) free_ = FreeArea();
        if (itemsMoved) {
            items_ = {};
            anyItems_ = ItemsInPicture(*camera, items_);
            lookedGarage_ = Engine::Ref<Garage>(garage);
        }
        const Engine::Rect target = TargetFor(free_, items_, anyItems_);
        wanted_ = glm::vec4(target.min / canvas, target.Size() / canvas);
    } else if (camera->frame == wanted_) {
        return;  // at rest, and nothing it depends on has changed
    }
    screenVersion_ = screen.Version();
    camera->frameAspect = kReference.x / kReference.y;
    const float dt = Engine::World::Current().GetTime().UnscaledDeltaTime();
    const float t = snap || _easeRate <= 0.0f ? 1.0f : 1.0f - std::exp(-_easeRate * dt);
    glm::vec4 frame = camera->frame + (wanted_ - camera->frame) * t;
    // Close enough not to show (a fifth of a pixel on a tall screen): it has arrived.
    if (glm::all(glm::lessThan(glm::abs(wanted_ - frame), glm::vec4(1e-4f)))) frame = wanted_;
    // While it eases, the picture still keeps the items clear of the cards (a zoom moves them
    // faster than the ease follows): moved into the free area, or at the target if too large.
    if (frame != wanted_ && anyItems_) {
        const float scale = frame.z * canvas.x / kReference.x;
        glm::vec2 at = glm::vec2(frame.x, frame.y) * canvas;
        bool fits = true;
        for (int axis = 0; axis < 2; ++axis) {
            const float low = at[axis] + scale * items_.min[axis], high = at[axis] + scale * items_.max[axis];
            if (high - low > free_.max[axis] - free_.min[axis]) fits = false;
            else if (low < free_.min[axis]) at[axis] += free_.min[axis] - low;
            else if (high > free_.max[axis]) at[axis] -= high - free_.max[axis];
        }
        frame = fits ? glm::vec4(at / canvas, frame.z, frame.w) : wanted_;
    }
    camera->frame = frame;
}
