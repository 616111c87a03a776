#pragma once
// The unit primitives every MeshRenderer draws, as plain triangle lists. Built once on the CPU so
// their shape can be checked without a GPU.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Camera.h"

namespace Render {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;  // unit length, outward
};

// Triangles wind counter-clockwise seen from outside, so back faces can be culled.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

// Box 1x1x1, sphere/cylinder/cone diameter 1 and height 1, plane 1x1 in XZ facing +Y, torus of
// outer diameter 1 lying in XZ; all centred on the origin.
MeshData BuildPrimitive(Engine::EPrimitive primitive);
inline constexpr int PrimitiveCount = 6;

}  // namespace Render
