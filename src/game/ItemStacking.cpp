#include "game/ItemStacking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "game/GarageItem.h"

namespace {

// Boxes that meet within this are touching, not passing into one another: authored positions
// and sums of floats are not exact, and an item set on another meets it only to that precision.
constexpr float kTouch = 0.005f;   // metres
constexpr float kGravity = 9.81f;  // metres per second squared
constexpr float kNoAxis = 1e-4f;   // a cross product this short is of two parallel edges

using Box = ItemFalls::Box;

bool BoxOf(const GarageItem& item, Box& box) {
    const auto* collider = item.Owner().GetComponent<Engine::BoxCollider>();
    if (!collider) return false;
    const glm::mat4 world = item.GetTransform().WorldMatrix();
    box.center = glm::vec3(world * glm::vec4(collider->center, 1.0f));
    for (int i = 0; i < 3; ++i) box.half[i] = glm::vec3(world[i]) * (collider->size[i] * 0.5f);
    return true;
}

// Half the box's length along a unit direction.
float Reach(const Box& box, const glm::vec3& direction) {
    return std::abs(glm::dot(box.half[0], direction)) + std::abs(glm::dot(box.half[1], direction)) +
           std::abs(glm::dot(box.half[2], direction));
}

float Bottom(const Box& box) {
    return box.center.y - Reach(box, {0.0f, 1.0f, 0.0f});
}
float Top(const Box& box) {
    return box.center.y + Reach(box, {0.0f, 1.0f, 0.0f});
}

// How far the boxes reach into each other along `axis`; skipped (infinite) for a null axis.
float DepthAlong(const Box& a, const Box& b, const glm::vec3& axis) {
    const float length = glm::length(axis);
    if (!(length > kNoAxis)) return std::numeric_limits<float>::infinity();
    const glm::vec3 direction = axis / length;
    return Reach(a, direction) + Reach(b, direction) -
           std::abs(glm::dot(b.center - a.center, direction));
}

glm::vec3 Direction(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}

// Separating axes: the smallest depth over the edges of both boxes and their cross products is
// how far they overlap (at most 0 when apart).
float Penetration(const Box& a, const Box& b) {
    float depth = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        depth = std::min({depth, DepthAlong(a, b, a.half[i]), DepthAlong(a, b, b.half[i])});
        for (int j = 0; j < 3; ++j)
            depth = std::min(
                depth, DepthAlong(a, b, glm::cross(Direction(a.half[i]), Direction(b.half[j]))));
    }
    return depth;
}

// The same test seen from above: whether one box's outline on the floor covers the other's.
// Exact for boxes turned about the upright only, which is how items stand.
float FootprintOverlap(const Box& a, const Box& b) {
    float depth = std::numeric_limits<float>::infinity();
    for (const Box* box : {&a, &b})
        for (const glm::vec3& edge : box->half)
            depth = std::min(depth, DepthAlong(a, b, {edge.x, 0.0f, edge.z}));
    return depth;
}

}  // namespace

std::vector<ItemOverlap> OverlappingItems(std::span<GarageItem* const> items) {
    std::vector<ItemOverlap> overlaps;
    for (size_t i = 0; i < items.size(); ++i) {
        Box a;
        if (!items[i] || !BoxOf(*items[i], a)) continue;
        for (size_t j = i + 1; j < items.size(); ++j) {
            Box b;
            if (!items[j] || !BoxOf(*items[j], b)) continue;
            const float depth = Penetration(a, b);
            if (depth > kTouch) overlaps.push_back({items[i], items[j], depth});
        }
    }
    return overlaps;
}

void ItemFalls::Track(std::span<GarageItem* const> items, float floorHeight) {
    entries_.clear();
    entries_.reserve(items.size());
    for (GarageItem* item : items) entries_.emplace_back().item = Engine::Ref<GarageItem>(item);
    floorHeight_ = floorHeight;
    anyFalling_ = false;
}

const ItemFalls::Box* ItemFalls::BoxNow(Entry& entry) {
    const GarageItem* item = entry.item.Get();
    if (!item) return nullptr;
    if (entry.boxMark == 0 || item->GetTransform().PoseVersion() > entry.boxMark) {
        entry.boxed = BoxOf(*item, entry.box);
        entry.boxMark = Engine::Transform::ObservePoses();
    }
    return entry.boxed ? &entry.box : nullptr;
}

// The highest top of an item standing under this one, or the floor. An item hidden or sold
// holds nothing up.
ItemFalls::Support ItemFalls::SupportUnder(Entry& entry) {
    Support support{floorHeight_, nullptr};
    const Box* box = BoxNow(entry);
    if (!box) return support;
    const float bottom = Bottom(*box);
    for (Entry& other : entries_) {
        const GarageItem* item = other.item.Get();
        if (&other == &entry || !item || !item->Owner().ActiveInHierarchy()) continue;
        const Box* below = BoxNow(other);
        if (!below) continue;
        const float top = Top(*below);
        if (top <= bottom + kTouch && top > support.height && FootprintOverlap(*box, *below) > kTouch)
            support = {top, &other};
    }
    return support;
}

// Lowest first, so that an item standing on another is looked at after it: it sees its support
// where that is this frame, and whether it falls.
void ItemFalls::SortLowestFirst() {
    for (Entry& entry : entries_) {
        entry.boxMark = 0;  // a collider may have changed since the last wake or step
        const Box* box = BoxNow(entry);
        entry.bottom = box ? Bottom(*box) : std::numeric_limits<float>::infinity();
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.bottom < b.bottom; });
}

void ItemFalls::Wake() {
    SortLowestFirst();
    for (Entry& entry : entries_) {
        const GarageItem* item = entry.item.Get();
        if (entry.falling || !item || !item->Owner().ActiveInHierarchy() ||
            !std::isfinite(entry.bottom))
            continue;
        // Only down: an item standing lower than the floor (sunk in by its author) stays. What
        // stands on a falling item goes down with it.
        const Support support = SupportUnder(entry);
        const bool riding = support.by && support.by->falling;
        if (riding || entry.bottom > support.height + kTouch) {
            entry.falling = true;
            entry.speed = riding ? support.by->speed : 0.0f;
            anyFalling_ = true;
        }
    }
}

void ItemFalls::Step(float deltaTime) {
    if (!anyFalling_) return;
    SortLowestFirst();
    anyFalling_ = false;
    for (Entry& entry : entries_) {
        if (!entry.falling) continue;
        GarageItem* item = entry.item.Get();
        if (!item || !std::isfinite(entry.bottom)) {
            entry.falling = false;
            continue;
        }
        const Support support = SupportUnder(entry);
        entry.speed += kGravity * deltaTime;
        float drop = entry.speed * deltaTime;
        if (entry.bottom - drop <= support.height) {
            drop = std::max(0.0f, entry.bottom - support.height);
            // Landing on an item that still falls is riding down with it.
            entry.falling = support.by && support.by->falling;
            entry.speed = entry.falling ? support.by->speed : 0.0f;
        }
        Engine::Transform& transform = item->Owner().GetTransform();
        transform.SetPosition(transform.Position() - glm::vec3(0.0f, drop, 0.0f));
        entry.bottom -= drop;
        anyFalling_ = anyFalling_ || entry.falling;
    }
}
