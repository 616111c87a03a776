#include "game/GarageItem.h"

#include <string>
#include <string_view>

#include "engine/SceneObject.h"

namespace {

// The names read the same once every "(Clone)" in them is left out; compared as they are read,
// since a sale asks this of every item on the floor.
bool SameWithoutClone(std::string_view a, std::string_view b) {
    constexpr std::string_view clone = "(Clone)";
    const auto skip = [&](std::string_view name, size_t& i) {
        while (name.compare(i, clone.size(), clone) == 0) i += clone.size();
    };
    size_t i = 0, j = 0;
    for (;;) {
        skip(a, i);
        skip(b, j);
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i++] != b[j++]) return false;
    }
}

}  // namespace

bool GarageItem::Equals(const Engine::Object* other) const {
    const auto* item = dynamic_cast<const GarageItem*>(other);
    if (!item || !item->IsAlive()) return other == this;
    return SameWithoutClone(Owner().Name(), item->Owner().Name());
}
