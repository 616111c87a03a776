/*
 * Builds primitive meshes that fit a unit cube around the origin, and cuts meshes into finer ones.
 * BuildPrimitive lets one generator per shape fill an empty mesh through Builder, which appends
 * vertices and turns triangles to match their normals. Subdivide copies the input vertices, then
 * replaces each triangle that has too long an edge with a grid of smaller ones. OnEdge makes
 * neighbouring triangles agree on the points along a shared edge.
 */
#include "render/Meshes.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace Render {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr int Segments = 32;

class Builder {
public:
    explicit Builder(MeshData& mesh) : mesh_(mesh) {}
    uint16_t Vertex(glm::vec3 position, glm::vec3 normal) {
        // Checked only in builds with asserts on; the highest index it lets through is 65534.
        assert(mesh_.vertices.size() < 65535 && "primitive too fine for 16-bit indices");
        mesh_.vertices.push_back({position, glm::normalize(normal)});
        return static_cast<uint16_t>(mesh_.vertices.size() - 1);
    }
    // Emits the triangle so that it faces the way its vertex normals point; this keeps every
    // generator below free of winding bookkeeping.
    void Triangle(uint16_t a, uint16_t b, uint16_t c) {
        const auto& va = mesh_.vertices[a];
        const auto& vb = mesh_.vertices[b];
        const auto& vc = mesh_.vertices[c];
        // The cross product points to the side from which a, b, c run counter-clockwise. A
        // negative dot product with the summed normals means that side faces away from them, so
        // two corners change places.
        glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    // Splits along the diagonal from a to c, so the corners must follow the outline in order, in
    // either direction.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

private:
    MeshData& mesh_;
};

void Box(Builder& b) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            // For axis 0, u runs along y and v along z, each half a unit, and c is the face's
            // centre. Faces share no vertices, because each needs its own flat normal at the
            // corners.
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            glm::vec3 c = n * 0.5f;
            // The four Vertex calls may run in any order; that changes the numbering of the
            // vertices, not the shape.
            b.Quad(b.Vertex(c - u - v, n), b.Vertex(c + u - v, n), b.Vertex(c + u + v, n),
                   b.Vertex(c - u + v, n));
        }
    }
}

void Plane(Builder& b) {
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // In this order the cross product points down, so Triangle swaps corners to make both halves
    // face up.
    b.Quad(b.Vertex({-0.5f, 0.0f, -0.5f}, up), b.Vertex({0.5f, 0.0f, -0.5f}, up),
           b.Vertex({0.5f, 0.0f, 0.5f}, up), b.Vertex({-0.5f, 0.0f, 0.5f}, up));
}

glm::vec3 Around(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A flat disc at height y facing `normalY` (+1 up, -1 down).
void Cap(Builder& b, float y, float normalY) {
    glm::vec3 n(0.0f, normalY, 0.0f);
    // The centre is shared by the whole fan, while each slice adds its own two rim vertices: 1 + 2
    // * 32 = 65.
    uint16_t centre = b.Vertex({0.0f, y, 0.0f}, n);
    for (int i = 0; i < Segments; ++i) {
        float a0 = 2.0f * Pi * i / Segments, a1 = 2.0f * Pi * (i + 1) / Segments;
        b.Triangle(centre, b.Vertex(Around(a0, 0.5f, y), n), b.Vertex(Around(a1, 0.5f, y), n));
    }
}

void Cylinder(Builder& b) {
    for (int i = 0; i < Segments; ++i) {
        float a0 = 2.0f * Pi * i / Segments, a1 = 2.0f * Pi * (i + 1) / Segments;
        // With radius 1 and height 0, Around yields the unit normal that points straight out of
        // the side.
        glm::vec3 n0 = Around(a0, 1.0f, 0.0f), n1 = Around(a1, 1.0f, 0.0f);
        b.Quad(b.Vertex(Around(a0, 0.5f, -0.5f), n0), b.Vertex(Around(a1, 0.5f, -0.5f), n1),
               b.Vertex(Around(a1, 0.5f, 0.5f), n1), b.Vertex(Around(a0, 0.5f, 0.5f), n0));
    }
    Cap(b, 0.5f, 1.0f);
    Cap(b, -0.5f, -1.0f);
}

void Cone(Builder& b) {
    // The side leans in by radius/height, so its normal tilts up by the same ratio.
    const float radius = 0.5f, height = 1.0f;
    for (int i = 0; i < Segments; ++i) {
        float a0 = 2.0f * Pi * i / Segments, a1 = 2.0f * Pi * (i + 1) / Segments;
        float mid = 0.5f * (a0 + a1);
        // Gives (cos a, 0.5, sin a), which is longer than one unit; Vertex normalizes it.
        auto slope = [&](float a) { return Around(a, height, 0.0f) + glm::vec3(0.0f, radius, 0.0f); };
        // The tip gets a separate vertex per slice, with the normal of the slice's middle, as no
        // single normal suits all sides.
        b.Triangle(b.Vertex(Around(a0, radius, -0.5f), slope(a0)),
                   b.Vertex(Around(a1, radius, -0.5f), slope(a1)),
                   b.Vertex({0.0f, 0.5f, 0.0f}, slope(mid)));
    }
    Cap(b, -0.5f, -1.0f);
}

void Sphere(Builder& b) {
    const int rings = Segments / 2;
    std::vector<uint16_t> grid;
    for (int r = 0; r <= rings; ++r) {
        float polar = Pi * r / rings;
        // Runs to Segments inclusive, so the last column repeats the first and s + 1 needs no
        // wrapping. The grid has 17 * 33 = 561 points.
        for (int s = 0; s <= Segments; ++s) {
            float a = 2.0f * Pi * s / Segments;
            glm::vec3 n(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
            grid.push_back(b.Vertex(n * 0.5f, n));
        }
    }
    auto at = [&](int r, int s) { return grid[r * (Segments + 1) + s]; };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < Segments; ++s) {
            // The first and last rings each shrink to a pole, so the triangle with two corners on
            // a pole would have no area and is left out.
            if (r > 0) b.Triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
            if (r < rings - 1) b.Triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
}

void Torus(Builder& b) {
    // The outer radius is 0.35 + 0.15 = 0.5 and the hole's is 0.2.
    const float major = 0.35f, minor = 0.15f;
    const int tube = 16;
    std::vector<uint16_t> grid;
    for (int i = 0; i <= Segments; ++i) {
        float u = 2.0f * Pi * i / Segments;
        for (int j = 0; j <= tube; ++j) {
            float v = 2.0f * Pi * j / tube;
            glm::vec3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
            glm::vec3 ring(std::cos(u) * major, 0.0f, std::sin(u) * major);
            grid.push_back(b.Vertex(ring + n * minor, n));
        }
    }
    // Each row holds tube + 1 = 17 points, the last one repeating the first.
    auto at = [&](int i, int j) { return grid[i * (tube + 1) + j]; };
    for (int i = 0; i < Segments; ++i)
        for (int j = 0; j < tube; ++j) b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
}

}  // namespace

MeshData BuildPrimitive(Engine::EPrimitive primitive) {
    MeshData mesh;
    Builder b(mesh);
    // A value that matches no case returns an empty mesh.
    switch (primitive) {
        case Engine::EPrimitive::Box: Box(b); break;
        case Engine::EPrimitive::Cylinder: Cylinder(b); break;
        case Engine::EPrimitive::Sphere: Sphere(b); break;
        case Engine::EPrimitive::Cone: Cone(b); break;
        case Engine::EPrimitive::Plane: Plane(b); break;
        case Engine::EPrimitive::Torus: Torus(b); break;
    }
    return mesh;
}

namespace {

// A strict order by x, then y, then z, so OnEdge swaps its ends at most once.
bool Before(const glm::vec3& a, const glm::vec3& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// k/n of the way from p to q, computed from whichever end sorts first so that the triangle on the
// other side of the edge, which walks it the other way, gets the very same point.
MeshVertex OnEdge(const MeshVertex& p, const MeshVertex& q, int k, int n) {
    if (k == 0) return p;
    if (k == n) return q;
    // One quarter from the later end becomes three quarters from the earlier one, which avoids
    // differences in rounding.
    if (Before(q.position, p.position)) return OnEdge(q, p, n - k, n);
    const float t = float(k) / float(n);
    return {p.position + (q.position - p.position) * t, glm::normalize(glm::mix(p.normal, q.normal, t))};
}

}  // namespace

// maxEdge must be above zero, since lengths are divided by it. The input vertices stay at the
// front of the result, so triangles that need no cut keep their indices.
template <class Index>
FineMesh Subdivide(const MeshVertex* vertices, size_t vertexCount, const Index* indices, size_t indexCount,
                   float maxEdge, int maxSplits) {
    FineMesh out;
    out.vertices.assign(vertices, vertices + vertexCount);
    out.indices.reserve(indexCount);
    // One or two indices left over at the end are ignored, and a triangle with an index out of
    // range is dropped.
    for (size_t t = 0; t + 2 < indexCount; t += 3) {
        const Index ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
        const MeshVertex &a = vertices[ia], &b = vertices[ib], &c = vertices[ic];
        // Each edge is cut by its own length alone, so the triangle on its other side cuts it the
        // same way; the grid inside follows the most finely cut edge, and its points along a
        // coarser edge close up onto that edge's cuts (leaving empty slivers, never cracks).
        auto cuts = [&](const MeshVertex& p, const MeshVertex& q) {
            // An edge of 2.5 with maxEdge 1 gets 3 cuts. The limit maxSplits goes first, so pieces
            // may stay longer than maxEdge.
            return std::clamp(int(std::ceil(glm::distance(p.position, q.position) / maxEdge)), 1,
                              std::max(maxSplits, 1));
        };
        const int nab = cuts(a, b), nbc = cuts(b, c), nca = cuts(c, a);
        const int n = std::max({nab, nbc, nca});
        if (n == 1) {
            out.indices.insert(out.indices.end(), {uint32_t(ia), uint32_t(ib), uint32_t(ic)});
            continue;
        }
        // Rounds to the nearest cut of the edge: with n = 4 and 2 cuts, k = 0 to 4 gives 0, 1, 1,
        // 2, 2.
        auto snap = [n](int k, int edgeCuts) { return (k * edgeCuts * 2 + n) / (2 * n); };
        // Grid point (i, j) sits i/n of the way along a->b and j/n along a->c.
        const uint32_t first = uint32_t(out.vertices.size());
        // Row j has n + 1 - j points, so for n = 3 the rows start at 0, 4, 7 and 9.
        auto at = [&](int i, int j) {
            const uint32_t row = uint32_t(j * (n + 1) - j * (j - 1) / 2);  // points in the rows before j
            return first + row + uint32_t(i);
        };
        // Points must be added in the order that at() counts them, row by row. The corners fall to
        // the edge cases: a and b to the first, c to the second.
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i + j <= n; ++i) {
                if (j == 0) out.vertices.push_back(OnEdge(a, b, snap(i, nab), nab));
                else if (i == 0) out.vertices.push_back(OnEdge(c, a, snap(n - j, nca), nca));
                else if (i + j == n) out.vertices.push_back(OnEdge(b, c, snap(j, nbc), nbc));
                else {
                    // The weights of a, b and c are 1 - u - v, u and v, which blend both position
                    // and normal.
                    const float u = float(i) / float(n), v = float(j) / float(n);
                    const glm::vec3 normal = a.normal * (1.0f - u - v) + b.normal * u + c.normal * v;
                    out.vertices.push_back({a.position + (b.position - a.position) * u + (c.position - a.position) * v,
                                            glm::normalize(normal)});
                }
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i + j < n; ++i) {
                // Each cell gives one triangle, and a second one unless it touches the edge from b
                // to c: n * n in all, wound like the input.
                out.indices.insert(out.indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
                if (i + j + 1 < n) out.indices.insert(out.indices.end(), {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
    }
    return out;
}

// The template's body is in this source file, so other files can link only against these two index
// types.
template FineMesh Subdivide<uint16_t>(const MeshVertex*, size_t, const uint16_t*, size_t, float, int);
template FineMesh Subdivide<uint32_t>(const MeshVertex*, size_t, const uint32_t*, size_t, float, int);

}  // namespace Render
