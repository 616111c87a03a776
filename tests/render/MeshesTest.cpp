/*
 * Checks the generated primitive meshes and the subdivision of triangles. Each primitive is built
 * and measured against expected bounds, the engine's own bounds, its normals and its winding.
 * Subdivision is tested for triangle count, area, direction and matching points on a shared edge.
 * The test shapes lie around the origin or in the horizontal plane, which lets simple dot and
 * cross products tell inside from outside and up from down.
 */
#include "render/Meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

namespace {

using Engine::EPrimitive;

// The corners min and max are the expected bounds of the built mesh, compared axis by axis.
struct PrimitiveCase {
    EPrimitive primitive;
    const char* name;
    glm::vec3 min, max;
    bool convex;  // every face looks away from the centre
};

// The plane and the torus are not marked convex. The plane passes through the centre, so its faces
// look neither towards nor away from it, and the inner side of the torus faces the centre.
const PrimitiveCase Cases[] = {
    {EPrimitive::Box, "box", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    {EPrimitive::Cylinder, "cylinder", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    {EPrimitive::Sphere, "sphere", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    {EPrimitive::Cone, "cone", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    {EPrimitive::Plane, "plane", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, false},
    {EPrimitive::Torus, "torus", {-0.5f, -0.15f, -0.5f}, {0.5f, 0.15f, 0.5f}, false},
};

TEST(Meshes, PrimitivesHaveUnitSizeAroundTheOrigin) {
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        Render::MeshData mesh = Render::BuildPrimitive(c.primitive);
        ASSERT_FALSE(mesh.indices.empty());
        // The limits start inverted, so the first vertex replaces both.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        // The engine's bounds of a renderer (headless, without these meshes) box what is drawn.
        const Engine::Bounds engine = Engine::PrimitiveBounds(c.primitive);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], c.min[axis], 1e-3f) << "axis " << axis;
            EXPECT_NEAR(hi[axis], c.max[axis], 1e-3f) << "axis " << axis;
            // Two separate sources must agree: the bounds the engine computes and the extent of
            // the vertices. Changing a primitive's size in only one of them fails here.
            EXPECT_NEAR(engine.min()[axis], lo[axis], 1e-3f) << "axis " << axis;
            EXPECT_NEAR(engine.max()[axis], hi[axis], 1e-3f) << "axis " << axis;
        }
    }
}

// Back faces are culled, so a triangle wound the wrong way is a hole in the drawn shape.
TEST(Meshes, TrianglesWindCounterClockwiseSeenFromOutside) {
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        Render::MeshData mesh = Render::BuildPrimitive(c.primitive);
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        int inward = 0, against = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
            const auto& a = mesh.vertices[mesh.indices[i]];
            const auto& b = mesh.vertices[mesh.indices[i + 1]];
            const auto& d = mesh.vertices[mesh.indices[i + 2]];
            // The cross product points to the side from which the corners run counterclockwise,
            // and its length is twice the triangle's area. A triangle without area gives no usable
            // direction.
            glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(face) < 1e-9f) continue;  // the sphere's poles
            // The summed vertex normals stand for the intended outside, which works for every
            // shape, the torus included.
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++against;
            // With the shape centred on the origin, the centroid itself is an outward direction,
            // but only if the shape is convex.
            glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
            if (c.convex && glm::dot(face, centroid) <= 0.0f) ++inward;
        }
        EXPECT_EQ(against, 0) << "triangles wound against their normals";
        EXPECT_EQ(inward, 0) << "triangles facing into the shape";
    }
}

TEST(Meshes, PlaneFacesUp) {
    Render::MeshData plane = Render::BuildPrimitive(EPrimitive::Plane);
    for (const auto& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

namespace {

// Adds up half the cross product's length per triangle. Slivers add nothing, while an overlap
// would make the sum too large and a hole too small.
float Area(const Render::FineMesh& mesh) {
    float area = 0.0f;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[t]].position;
        const glm::vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
        const glm::vec3 c = mesh.vertices[mesh.indices[t + 2]].position;
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    return area;
}

TEST(Meshes, SubdividedFacesKeepTheirShapeAndWinding) {
    // A triangle cut n times along each side gives n * n pieces. The unit plane's diagonal, 1.41,
    // is below 2, so its two triangles stay whole. At scale 40 the diagonal is about 56.6 and
    // would need 57 cuts, but the cap of 3 leaves 9 pieces per triangle.
    const struct {
        const char* name;
        float scale, maxEdge;
        int maxSplits;
        size_t triangles;
    } cases[] = {
        {"small enough already", 1.0f, 2.0f, 8, 2},
        {"cut to the edge length", 4.0f, 1.0f, 8, 2 * 36},  // the diagonal, 5.66 long, needs 6 cuts
        {"capped", 40.0f, 1.0f, 3, 2 * 9},
    };
    const Render::MeshData plane = Render::BuildPrimitive(EPrimitive::Plane);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Render::MeshVertex> vertices = plane.vertices;
        // Only positions are scaled; the normals keep unit length.
        for (auto& v : vertices) v.position *= c.scale;
        Render::FineMesh fine = Render::Subdivide(vertices.data(), vertices.size(), plane.indices.data(),
                                                  plane.indices.size(), c.maxEdge, c.maxSplits);
        EXPECT_EQ(fine.indices.size(), c.triangles * 3);
        // The tolerance grows with the area: 1.6 for the 1600 of the largest case.
        EXPECT_NEAR(Area(fine), c.scale * c.scale, 1e-3f * c.scale * c.scale);
        for (size_t t = 0; t < fine.indices.size(); t += 3) {
            const glm::vec3 a = fine.vertices[fine.indices[t]].position;
            const glm::vec3 b = fine.vertices[fine.indices[t + 1]].position;
            const glm::vec3 d = fine.vertices[fine.indices[t + 2]].position;
            // Slivers of no area close a coarsely cut edge; none may face the other way.
            ASSERT_GE(glm::cross(b - a, d - a).y, 0.0f) << "triangle " << t / 3 << " turned over";
            EXPECT_FLOAT_EQ(fine.vertices[fine.indices[t]].normal.y, 1.0f);
        }
    }
}

// Two triangles of different sizes sharing one short edge: the big one is cut finely inside, but
// the points it puts on the shared edge must be the small one's, or the edge shows a crack.
TEST(Meshes, SubdivisionLeavesNoCrackAlongASharedEdge) {
    // All points lie at y = 0, so the cross products below have only a y part. The longest sides,
    // about 9.11 and 1.79, call for 19 and 4 cuts at 0.5, both under the cap of 32.
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const std::vector<Render::MeshVertex> vertices = {
        {{0.0f, 0.0f, 0.0f}, up}, {{0.3f, 0.0f, 1.7f}, up}, {{9.1f, 0.0f, 0.4f}, up}, {{-1.3f, 0.0f, 0.9f}, up}};
    const std::vector<uint32_t> indices = {0, 1, 2, 1, 0, 3};  // edge 0-1 shared, walked both ways
    Render::FineMesh fine = Render::Subdivide(vertices.data(), vertices.size(), indices.data(), indices.size(), 0.5f, 32);
    const glm::vec3 a = vertices[0].position, b = vertices[1].position;
    // Zero on the line through the shared edge, with opposite signs for the two triangles.
    auto side = [&](glm::vec3 p) { return glm::cross(b - a, p - a).y; };
    std::vector<glm::vec3> left, right;
    for (size_t t = 0; t < fine.indices.size(); t += 3) {
        glm::vec3 corners[3];
        for (int k = 0; k < 3; ++k) corners[k] = fine.vertices[fine.indices[t + k]].position;
        // The centroid decides which triangle a piece came from, since its corners may lie on the
        // edge itself, where the sign says nothing.
        const float s = side((corners[0] + corners[1] + corners[2]) / 3.0f);
        if (std::abs(s) < 1e-4f) continue;  // a sliver along the edge
        for (const glm::vec3& p : corners)
            if (std::abs(side(p)) < 1e-5f) (s > 0.0f ? right : left).push_back(p);
    }
    // Along the edge z rises from 0 to 1.7, so sorting by z puts the points in edge order. It must
    // come before unique, which drops only neighbouring duplicates.
    auto sorted = [](std::vector<glm::vec3> points) {
        std::sort(points.begin(), points.end(), [](const glm::vec3& a, const glm::vec3& b) { return a.z < b.z; });
        points.erase(std::unique(points.begin(), points.end()), points.end());
        return points;
    };
    // Compared exactly, without tolerance: points computed from either direction of the edge must
    // be identical floats.
    EXPECT_EQ(sorted(left), sorted(right));
    // Two points would be just the edge's ends, and the comparison above would pass without any
    // cut.
    EXPECT_GT(sorted(left).size(), 2u) << "the shared edge is cut too";
}

}  // namespace
