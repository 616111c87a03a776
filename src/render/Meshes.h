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

struct FineMesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// The same surface with every edge longer than `maxEdge` cut into equal parts (at most
// `maxSplits`) and its triangles filled with a grid of smaller ones, winding and normals kept.
// Light worked out at the corners then follows a broad highlight across a large flat face. Two
// triangles that share an edge cut it at bit-for-bit the same points, so nothing cracks open.
template <class Index>
FineMesh Subdivide(const MeshVertex* vertices, size_t vertexCount, const Index* indices, size_t indexCount,
                   float maxEdge, int maxSplits);

}  // namespace Render
