#include "render/Meshes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using Engine::EPrimitive;

struct PrimitiveCase {
    EPrimitive primitive;
    const char* name;
    glm::vec3 min, max;
    bool convex;  // every face looks away from the centre
};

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
            glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(face) < 1e-9f) continue;  // the sphere's poles
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++against;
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
