/*
 * Checks how OBJ and MTL text becomes sub-meshes, triangle counts and bounds, how a model survives
 * being packed and unpacked, and which form is read from disk. The small two-material sample is
 * shared by several tests, so changing it shifts the counts, bounds and byte positions they
 * expect. Failed parses, loads and unpacks return an empty result and explain themselves through
 * the caller's error string, checked here for the file's name. The last two tests go through the
 * shipped Models folder instead of samples.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Material.h"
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
// Red has no "d" line and must come out opaque; blue's 0.5 becomes the alpha of its colour and
// later makes its default material transparent.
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
    // Four corners make two triangles, so six indices point into only four vertices.
    EXPECT_EQ(red.indices.size(), 6u);
    EXPECT_EQ(red.vertices[0].normal, glm::vec3(0, 0, -1));  // the file's normal is kept
    EXPECT_EQ(blue.material, "blue");
    EXPECT_FLOAT_EQ(blue.color.a, 0.5f);
    // Without a normal in the file, the face's own is used: (1,0,0) x (0,0,2) points down -y.
    Testing::ExpectNear(blue.vertices[0].normal, glm::vec3(0, -1, 0));
    EXPECT_EQ(model->TriangleCount(), 3u);
    // The bounds span both sub-meshes: z reaches 2 only through the fifth vertex, which the blue
    // triangle alone uses.
    EXPECT_EQ(model->BoundsMin(), glm::vec3(0, 0, 0));
    EXPECT_EQ(model->BoundsMax(), glm::vec3(1, 1, 2));
}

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
    // Each case gets a fresh error string. In the last one, 1e40 is valid text but beyond the
    // largest float, about 3.4e38, so it turns infinite when stored as one.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Engine::Model::Parse(c.obj, "", "bad.obj", error)) << c.what;
        EXPECT_EQ(error, c.expected) << c.what;
    }
    std::string error;
    // The face asks for vertices 2 and 3 where one exists. Only the file name prefix is required
    // here, not the wording after it.
    EXPECT_FALSE(Engine::Model::Parse("v 0 0 0\nf 1 2 3\n", "", "bad.obj", error));
    EXPECT_NE(error.find("bad.obj: "), std::string::npos) << error;
}

TEST(Model, TheMaterialLibraryMustSitBesideTheModel) {
    Testing::TempDir dir;
    // The stream is a temporary, closed and flushed at the end of this statement, so Load sees the
    // whole file. The library it names is never created: the refusal has to come from its path,
    // not from a failed read.
    std::ofstream(dir.Path() / "m.obj") << "mtllib ../secret.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::string error;
    EXPECT_FALSE(Engine::Model::Load(dir.Path() / "m.obj", error));
    EXPECT_EQ(error, "m.obj: the material library \"../secret.mtl\" must sit beside the model");
    EXPECT_FALSE(Engine::Model::Load(dir.Path() / "missing.obj", error));
    EXPECT_EQ(error, "missing.obj: cannot be read");
}

TEST(Model, AFaceOfTooManyCornersIsRefusedWithItsLine) {
    // Ear clipping a face costs the square of its corners: 200,000 took a minute and a half.
    const size_t many = 5000;
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf";
    // Corners alternate between vertices 3 and 2, which both exist, leaving the corner count as
    // the reason for refusal.
    for (size_t i = 0; i < many; ++i) obj += i % 2 ? " 2" : " 3";
    obj += "\n";
    std::string error;
    EXPECT_FALSE(Engine::Model::Parse(obj, "", "big.obj", error));
    EXPECT_EQ(error, "big.obj:5: a face of 5000 corners; a face may have at most 1024");

    // At the limit the face is read and fanned into triangles.
    std::string ring;
    const size_t corners = Engine::Model::kMostFaceCorners;
    for (size_t i = 0; i < corners; ++i) {
        // Corners are spaced evenly around a unit circle, giving a convex ring. At 1024 corners
        // neighbours are about 0.006 apart, so the six decimals of to_string keep them distinct.
        const double a = 6.283185307179586 * double(i) / double(corners);
        ring += "v " + std::to_string(std::cos(a)) + " " + std::to_string(std::sin(a)) + " 0\n";
    }
    ring += "f";
    // OBJ counts vertices from 1, hence the loop from 1 up to and including the last corner.
    for (size_t i = 1; i <= corners; ++i) ring += " " + std::to_string(i);
    auto model = Engine::Model::Parse(ring + "\n", "", "ring.obj", error);
    ASSERT_TRUE(model) << error;
    // A polygon of n corners splits into n - 2 triangles, so 1024 corners give 1022.
    EXPECT_EQ(model->TriangleCount(), corners - 2);
}

TEST(Model, APackedModelReadsBackAsItsSource) {
    std::string error;
    auto source = Engine::Model::Parse(kObj, kMtl, "two.obj", error);
    ASSERT_TRUE(source) << error;
    auto packed = Engine::Model::Unpack(source->Pack(), "two.mesh", error);
    ASSERT_TRUE(packed) << error;
    ASSERT_EQ(packed->SubMeshes().size(), source->SubMeshes().size());
    for (size_t i = 0; i < source->SubMeshes().size(); ++i) {
        const Engine::SubMesh& a = source->SubMeshes()[i];
        const Engine::SubMesh& b = packed->SubMeshes()[i];
        EXPECT_EQ(a.material, b.material);
        // Floats are compared exactly, here and below: packing must not round anything.
        EXPECT_EQ(a.color, b.color);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        for (size_t v = 0; v < a.vertices.size(); ++v) {
            EXPECT_EQ(a.vertices[v].position, b.vertices[v].position);
            EXPECT_EQ(a.vertices[v].normal, b.vertices[v].normal);
        }
        EXPECT_EQ(a.indices, b.indices);
    }
    EXPECT_EQ(packed->BoundsMin(), source->BoundsMin());
    EXPECT_EQ(packed->BoundsMax(), source->BoundsMax());
    ASSERT_EQ(packed->DefaultMaterials().size(), 2u);
    // Transparency has to be worked out again from the unpacked colour, whose alpha is 0.5 for
    // blue.
    EXPECT_TRUE(packed->DefaultMaterials()[1]->transparent);
}

TEST(Model, DamagedPackedBytesAreAnErrorNamingTheFile) {
    std::string error;
    const std::string good = Engine::Model::Parse(kObj, kMtl, "two.obj", error)->Pack();
    // The blue sub-mesh's last index is the last four bytes.
    std::string badIndex = good;
    // Changes the low byte of a little-endian index. Blue has three vertices, so only 0 to 2 are
    // valid and 9 points past them.
    badIndex[badIndex.size() - 4] = 9;
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"OBJ text", kObj, "two.mesh: not a packed model (tools/pack-models.cpp writes it again from its OBJ)"},
        {"cut short", good.substr(0, good.size() - 1), "two.mesh: the packed model is cut short"},
        {"trailing bytes", good + "x", "two.mesh: the packed model has bytes past its end"},
        {"index past the vertices", badIndex, "two.mesh: a face refers to a vertex that does not exist"},
        {"a huge count", good.substr(0, 8) + std::string("\xff\xff\xff\x7f", 4) + good.substr(12),
         "two.mesh: the packed model is cut short"},
    };
    // The error string is shared by the cases, so the exact match also shows that each failure
    // replaces the previous message.
    for (const Case& c : cases) {
        EXPECT_FALSE(Engine::Model::Unpack(c.bytes, "two.mesh", error)) << c.what;
        EXPECT_EQ(error, c.expected) << c.what;
    }
}

TEST(Model, LoadPrefersThePackedFormBesideTheSource) {
    Testing::TempDir dir;
    std::ofstream(dir.Path() / "m.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::string error;
    auto source = Engine::Model::Load(dir.Path() / "m.obj", error);  // no packed form yet
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->TriangleCount(), 1u);
    const std::string two = Engine::Model::Parse(kObj, kMtl, "two.obj", error)->Pack();
    // The packed file deliberately holds a different shape from m.obj: three triangles against
    // one, so the count below tells which was read. Binary mode keeps newline bytes from being
    // translated on Windows.
    std::ofstream(dir.Path() / "m.mesh", std::ios::binary) << two;
    auto packed = Engine::Model::Load(dir.Path() / "m.obj", error);
    ASSERT_TRUE(packed) << error;
    EXPECT_EQ(packed->TriangleCount(), 3u);
}

// The packed forms are committed beside the models, which stay their source: a model edited
// without running pack-models fails here.
TEST(Model, EveryShippedPackedModelMatchesItsSource) {
    const std::filesystem::path folder = std::filesystem::path(GA_SOURCE_ASSETS) / "Models";
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".obj") continue;
        ++models;
        const std::string name = entry.path().filename().string();
        std::string error;
        // LoadSource rather than Load, which would prefer the packed file and end up comparing it
        // with itself.
        auto source = Engine::Model::LoadSource(entry.path(), error);
        ASSERT_TRUE(source) << error;
        std::ifstream in(Engine::Model::PackedPath(entry.path()), std::ios::binary);
        ASSERT_TRUE(in) << name << " has no packed form: run build/pack-models assets/Models";
        const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Compared inside EXPECT_TRUE so that a mismatch prints the hint and not two binary blobs.
        EXPECT_TRUE(committed == source->Pack()) << name << " and its packed form differ: run build/pack-models assets/Models";
    }
    // Without this, a folder with no models in it would pass, since the loop would check nothing.
    EXPECT_GT(models, 20);
}

// The generator's output: every model loads with its colours, and the bounds it wrote for the
// colliders agree with what the engine reads.
TEST(Model, EveryShippedModelLoadsWithTheBoundsItsGeneratorListed) {
    const std::filesystem::path folder = std::filesystem::path(GA_SOURCE_ASSETS) / "Models";
    nlohmann::json bounds = nlohmann::json::parse(std::ifstream(folder / "bounds.json"));
    ASSERT_FALSE(bounds.empty());
    for (const auto& [name, box] : bounds.items()) {
        std::string error;
        // Load takes the packed form when there is one, so these bounds are checked on what the
        // engine would really use.
        auto model = Engine::Model::Load(folder / (name + ".obj"), error);
        ASSERT_TRUE(model) << error;
        EXPECT_GE(model->SubMeshes().size(), 2u) << name;
        for (const Engine::SubMesh& sub : model->SubMeshes()) EXPECT_FALSE(sub.material.empty()) << name;
        for (int axis = 0; axis < 3; ++axis) {
            // The listed bounds are decimal text, so they may differ from the floats read by up to
            // a thousandth of a unit.
            EXPECT_NEAR(model->BoundsMin()[axis], box["min"][axis].get<float>(), 1e-3f) << name;
            EXPECT_NEAR(model->BoundsMax()[axis], box["max"][axis].get<float>(), 1e-3f) << name;
        }
    }
}

}  // namespace
