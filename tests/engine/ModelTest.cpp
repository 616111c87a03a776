/*
 * Builds models from OBJ and MTL text held in strings, then from files on disk, and checks the
 * sub-meshes, normals, bounds and error texts that come out. Parse takes both texts and a name to
 * put in its messages, while Load takes a path and reports errors under the file name alone.
 * Either way an empty result comes with its reason in the error string, so successful cases assert
 * the model before reading it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Model.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

namespace {

// A red quad and a blue triangle; the quad's two triangles share two corners.
constexpr const char* kObj = R"(mtllib two.mtl
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 2
vn 0 0 -1
usemtl red
f 1//1 4//1 3//1 2//1
usemtl blue
f 1 2 5
)";
// Red has no d line and must come out opaque, with alpha 1, while blue's d 0.5 becomes its alpha.
constexpr const char* kMtl = R"(newmtl red
Kd 1 0 0
newmtl blue
Kd 0 0 1
d 0.5
)";

TEST(Model, OneSubMeshPerMaterialInOrderOfAppearance) {
    std::string error;
    auto model = Engine::Model::Parse(kObj, kMtl, "two.obj", error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->SubMeshes().size(), 2u);
    const Engine::SubMesh& red = model->SubMeshes()[0];
    const Engine::SubMesh& blue = model->SubMeshes()[1];
    EXPECT_EQ(red.material, "red");
    EXPECT_EQ(red.color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(red.vertices.size(), 4u);  // the quad's corners are shared
    // The four-cornered face becomes two triangles, 6 indices over 4 vertices; with the blue
    // triangle that makes the 3 counted below.
    EXPECT_EQ(red.indices.size(), 6u);
    EXPECT_EQ(red.vertices[0].normal, glm::vec3(0, 0, -1));  // the file's normal is kept
    EXPECT_EQ(blue.material, "blue");
    EXPECT_FLOAT_EQ(blue.color.a, 0.5f);
    // Without a normal in the file, the face's own is used: (1,0,0) x (0,0,2) points down -y.
    Testing::ExpectNear(blue.vertices[0].normal, glm::vec3(0, -1, 0));
    EXPECT_EQ(model->TriangleCount(), 3u);
    EXPECT_EQ(model->BoundsMin(), glm::vec3(0, 0, 0));
    // The bounds span all sub-meshes: x and y reach 1 through the quad, z reaches 2 only through
    // the blue triangle's last corner.
    EXPECT_EQ(model->BoundsMax(), glm::vec3(1, 1, 2));
}

// 1e40 is beyond the largest float, about 3.4e38, so that vertex cannot be stored as a finite
// position.
TEST(Model, UnusableTextIsAnErrorNamingTheFile) {
    struct Case {
        const char* what;
        const char* obj;
        const char* expected;
    } cases[] = {
        {"empty", "", "bad.obj: no triangles"},
        {"only vertices", "v 0 0 0\nv 1 0 0\n", "bad.obj: no triangles"},
        {"infinite vertex", "v 0 0 0\nv 1 0 0\nv 1e40 1 0\nf 1 2 3\n", "bad.obj: a vertex position is not a finite number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Engine::Model::Parse(c.obj, "", "bad.obj", error)) << c.what;
        EXPECT_EQ(error, c.expected) << c.what;
    }
    // The face asks for vertices 2 and 3 where only one exists. Only the file name prefix is fixed
    // here, so the rest of the message may change.
    std::string error;
    EXPECT_FALSE(Engine::Model::Parse("v 0 0 0\nf 1 2 3\n", "", "bad.obj", error));
    EXPECT_NE(error.find("bad.obj: "), std::string::npos) << error;
}

TEST(Model, TheMaterialLibraryMustSitBesideTheModel) {
    Testing::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load opens it.
    std::ofstream(dir.Path() / "m.obj") << "mtllib ../secret.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::string error;
    EXPECT_FALSE(Engine::Model::Load(dir.Path() / "m.obj", error));
    EXPECT_EQ(error, "m.obj: the material library \"../secret.mtl\" must sit beside the model");
    EXPECT_FALSE(Engine::Model::Load(dir.Path() / "missing.obj", error));
    EXPECT_EQ(error, "missing.obj: cannot be read");
}

// The generator's output: every model loads with its colours, and the bounds it wrote for the
// colliders agree with what the engine reads.
TEST(Model, EveryShippedModelLoadsWithTheBoundsItsGeneratorListed) {
    const std::filesystem::path folder = std::filesystem::path(GA_SOURCE_ASSETS) / "Models";
    nlohmann::json bounds = nlohmann::json::parse(std::ifstream(folder / "bounds.json"));
    // With no entries the loop below would pass without checking a single model.
    ASSERT_FALSE(bounds.empty());
    for (const auto& [name, box] : bounds.items()) {
        std::string error;
        auto model = Engine::Model::Load(folder / (name + ".obj"), error);
        ASSERT_TRUE(model) << error;
        EXPECT_GE(model->SubMeshes().size(), 2u) << name;
        for (const Engine::SubMesh& sub : model->SubMeshes()) EXPECT_FALSE(sub.material.empty()) << name;
        // Index 0, 1, 2 means x, y, z both in the glm vector and in the JSON arrays.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(model->BoundsMin()[axis], box["min"][axis].get<float>(), 1e-3f) << name;
            EXPECT_NEAR(model->BoundsMax()[axis], box["max"][axis].get<float>(), 1e-3f) << name;
        }
    }
}

}  // namespace
