#pragma once
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Handle.h"

namespace Tamrin {

class GameSystem;

// The scene's systems, one per exact class, in the order the state installer found them.
class SystemTable {
public:
    bool Add(std::type_index type, GameSystem* system);  // false if the class is already there
    void Remove(std::type_index type);
    GameSystem* Find(std::type_index type) const;  // nullptr if absent or destroyed
    std::vector<GameSystem*> Values() const;  // live systems, in insertion order
    size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }
    static std::string ClassName(std::type_index type);  // the registered name if any

private:
    std::vector<std::pair<std::type_index, Engine::Ref<GameSystem>>> entries_;
};

}  // namespace Tamrin
