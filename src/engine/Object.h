#pragma once
#include <cstdint>

namespace Engine {

// Common root of everything a serialized field or the injection list can point at: scene objects,
// components, configuration assets and plain shared records. Matching by type is a dynamic_cast.
class Object {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;
};

}  // namespace Engine
