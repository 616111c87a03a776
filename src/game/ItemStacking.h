#pragma once
// Garage items as the solid boxes of their box colliders: they stand on the floor or on one
// another, never inside each other, and an item whose support was sold drops onto what is below.
// Items without a box collider take no part.
#include <span>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Handle.h"

class GarageItem;

struct ItemOverlap {
    const GarageItem* first = nullptr;  // the earlier of the two in the list given
    const GarageItem* second = nullptr;
    float depth = 0.0f;  // metres: the shortest move that would part them
};

// Pairs of items whose colliders pass into one another by more than a touch. Works on objects
// that never joined a world, as a garage template read from its file.
std::vector<ItemOverlap> OverlappingItems(std::span<GarageItem* const> items);

// The falls of a garage's items, driven by game time: each falling item speeds up under gravity
// until it lands on the floor or on the highest item below it (riding down with that item when
// it falls too).
class ItemFalls {
public:
    // A collider in the world: its centre and half its size along each of its three edges.
    struct Box {
        glm::vec3 center{0.0f};
        glm::vec3 half[3]{};
    };

    // The items to watch (those showing, nested ones included) and the height of their floor.
    void Track(std::span<GarageItem* const> items, float floorHeight);
    void Wake();                 // after a sale: whatever now stands on nothing starts to fall
    void Step(float deltaTime);  // no work at all while every item rests

private:
    struct Entry {
        Engine::Ref<GarageItem> item;
        float speed = 0.0f;   // downwards, metres per second
        float bottom = 0.0f;  // the collider's lowest point, as of the last look
        bool falling = false;
        // The collider's box as of the pose mark `boxMark`, for one wake or step: only the falls
        // move items then, so a box is worked out again only when its item (or one above it) moved.
        Box box;
        bool boxed = false;
        uint64_t boxMark = 0;  // 0: to be worked out
    };
    struct Support {
        float height;
        const Entry* by;  // nullptr: the floor
    };
    const Box* BoxNow(Entry& entry);  // nullptr: no item or no box collider
    Support SupportUnder(Entry& entry);
    void SortLowestFirst();  // looks at each entry's box afresh and refreshes its bottom

    std::vector<Entry> entries_;
    float floorHeight_ = 0.0f;
    bool anyFalling_ = false;
};
