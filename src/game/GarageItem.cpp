/*
 * Compares items by their object names after stripping the copy suffix.
 */
#include "game/GarageItem.h"

#include <string>
#include <string_view>

#include "engine/SceneObject.h"

namespace {

std::string WithoutClone(std::string_view name) {
    constexpr std::string_view clone = "(Clone)";
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        // Near the end compare sees only the characters left, so a short tail never matches.
        // "Vase(Clone)(Clone)" becomes "Vase".
        if (name.compare(i, clone.size(), clone) == 0) {
            i += clone.size();
        } else {
            out.push_back(name[i++]);
        }
    }
    return out;
}

}  // namespace

bool GarageItem::Equals(const Engine::Object* other) const {
    const auto* item = dynamic_cast<const GarageItem*>(other);
    // The cast gives null for a null argument too, which then compares unequal.
    if (!item || !item->IsAlive()) return other == this;
    return WithoutClone(Owner().Name()) == WithoutClone(item->Owner().Name());
}
