#pragma once
// A mesh read from a Wavefront OBJ file with its MTL colours: one sub-mesh per material, in the
// order the materials first appear, so a mesh renderer's material slot i can stand in for
// sub-mesh i. Faces keep the normals the file gives them (our models are flat-shaded).
//
// The OBJ and MTL are the source; beside each shipped model lies its packed form ("Safe.obj" ->
// "Safe.mesh", written by tools/pack-models.cpp from the parsed source), which a start reads
// without parsing any text. A test fails when a packed form no longer matches its source.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

class Material;

struct ModelVertex {
    glm::vec3 position;
    glm::vec3 normal;  // unit length
};

struct SubMesh {
    std::string material;  // the MTL name; "" for faces without one
    glm::vec4 color{1.0f};  // the material's diffuse colour and opacity
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise about their normal
};

class Model {
public:
    const std::vector<SubMesh>& SubMeshes() const { return subMeshes_; }
    glm::vec3 BoundsMin() const { return min_; }  // in the model's own space
    glm::vec3 BoundsMax() const { return max_; }
    size_t TriangleCount() const;

    // Parses OBJ text with the text of its material library. Null, with the reason in `error`
    // (prefixed by `name`), when the text is not a usable mesh. A face of more than
    // kMostFaceCorners corners is refused with its line: its triangulation costs the square of
    // its corners.
    static std::shared_ptr<const Model> Parse(std::string_view objText, std::string_view mtlText,
                                              std::string_view name, std::string& error);
    static constexpr size_t kMostFaceCorners = 1024;
    // The packed form of `file` when it has one, else the source (LoadSource).
    static std::shared_ptr<const Model> Load(const std::filesystem::path& file, std::string& error);
    // Reads the OBJ `file` and the material library it names from the same folder (only a plain
    // file name is accepted there, so a model cannot reach outside its folder).
    static std::shared_ptr<const Model> LoadSource(const std::filesystem::path& file, std::string& error);

    static std::filesystem::path PackedPath(const std::filesystem::path& file);  // "X.obj" -> "X.mesh"
    std::string Pack() const;  // the packed form's bytes
    // Null, with the reason in `error` (prefixed by `name`), for bytes that are not a packed model.
    static std::shared_ptr<const Model> Unpack(std::string_view bytes, std::string_view name, std::string& error);
    // The model at `path` below `assetsRoot`, read on first use and then shared for the rest of
    // the process (a failure too is remembered, so it is reported once per caller, not re-read).
    // A path that would leave the assets root is refused. `spelling`, if given, receives the
    // cache's own copy of `path`, kept for the rest of the process: a caller may compare its next
    // path with that instead of keeping a copy of its own.
    static std::shared_ptr<const Model> Shared(const std::filesystem::path& assetsRoot, std::string_view path,
                                               std::string& error, const std::string** spelling = nullptr);

    // One material per sub-mesh with its MTL colour (transparent below full opacity), shared by
    // every renderer that shows the model with its own colours.
    const std::vector<std::shared_ptr<Material>>& DefaultMaterials() const { return materials_; }

private:
    void MakeDefaultMaterials();
    std::vector<SubMesh> subMeshes_;
    std::vector<std::shared_ptr<Material>> materials_;
    glm::vec3 min_{0.0f};
    glm::vec3 max_{0.0f};
};

}  // namespace Engine
