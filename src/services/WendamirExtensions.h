#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/EnumNames.h"
#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "records/EGamestate.h"

namespace Tamrin {

struct WendamirExtensions {
    // The field if it still refers to a live component; else the first T on an active object.
    template <class T>
    static T* FindOrUse(const Engine::Ref<T>& field) {
        if (T* live = field.Get()) return live;
        return Engine::World::Current().FindFirst<T>();
    }

    // Names come from the enumeration's Engine::EnumNames table.
    template <class T>
    static std::optional<std::string> GetName(T value) {
        if (const char* name = Engine::EnumToName(value)) return std::string(name);
        return std::nullopt;
    }

    template <class T>
    static std::vector<std::optional<std::string>> GetNames(const std::vector<T>& values) {
        std::vector<std::optional<std::string>> names;
        names.reserve(values.size());
        for (T value : values) names.push_back(GetName(value));
        return names;
    }

    static float FromMinMax(glm::vec2 minmax) { return Engine::Random::Range(minmax.x, minmax.y); }
};

}  // namespace Tamrin
