/*
 * Holds class and handle pairs in a vector searched from the front, which keeps insertion order.
 * An entry whose system was destroyed stays until Remove or Clear, and lookups give null for it.
 */
#include "framework/SystemTable.h"

#include "engine/Registry.h"
#include "framework/GameSystem.h"

namespace Tamrin {

bool SystemTable::Add(std::type_index type, GameSystem* system) {
    // Compares the class alone, so even a destroyed system's entry refuses a new one of its class.
    for (const auto& [cls, entry] : entries_)
        if (cls == type) return false;
    entries_.emplace_back(type, Engine::Ref<GameSystem>(system));
    return true;
}

void SystemTable::Remove(std::type_index type) {
    std::erase_if(entries_, [type](const auto& entry) { return entry.first == type; });
}

GameSystem* SystemTable::Find(std::type_index type) const {
    for (const auto& [cls, entry] : entries_)
        if (cls == type) return entry.Get();
    return nullptr;
}

std::vector<GameSystem*> SystemTable::Values() const {
    std::vector<GameSystem*> out;
    out.reserve(entries_.size());
    // Skips destroyed systems, so the result can be shorter than Size().
    for (const auto& [cls, entry] : entries_)
        if (GameSystem* s = entry.Get()) out.push_back(s);
    return out;
}

std::string SystemTable::ClassName(std::type_index type) {
    const std::string& registered = Engine::Registry::NameOf(type);
    return registered.empty() ? std::string(type.name()) : registered;
}

}  // namespace Tamrin
