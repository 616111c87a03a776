/*
 * Turns OBJ and MTL text into sub-meshes grouped by material, with bounds and a default material
 * for each, and keeps loaded models for the life of the process. Shared checks the path and looks
 * it up, Load reads the files on a first request, and Parse builds the model from their text. A
 * failure in one of these steps comes back as null with the reason in `error`. Shared remembers
 * what Load returned, good or bad, in static maps; refused paths are not kept.
 */
#include "engine/Model.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <glm/geometric.hpp>
#include <tiny_obj_loader.h>

#include "engine/Material.h"

namespace Engine {
namespace {

// An empty file is a success with empty text; `out` changes only when the file opens.
bool ReadText(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The material library named by the first "mtllib" line, if any.
std::string MaterialLibraryName(std::string_view objText) {
    std::istringstream lines{std::string(objText)};
    std::string line;
    while (std::getline(lines, line)) {
        // Splitting on white space also drops the '\r' that a CRLF file leaves at the end of a
        // line. An "mtllib" without a name is passed over and the search goes on.
        std::istringstream words(line);
        std::string keyword, name;
        if (words >> keyword && keyword == "mtllib" && words >> name) return name;
    }
    return {};
}

// The cross product points to the side from which a, b, c run counter-clockwise: (0,0,0), (1,0,0),
// (0,1,0) gives (0,0,1). A triangle without area has no direction and gets straight up, which
// avoids a division by zero.
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float length = glm::length(n);
    return length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

size_t Model::TriangleCount() const {
    size_t count = 0;
    for (const SubMesh& s : subMeshes_) count += s.indices.size() / 3;
    return count;
}

std::shared_ptr<const Model> Model::Parse(std::string_view objText, std::string_view mtlText,
                                          std::string_view name, std::string& error) {
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(std::string(objText), std::string(mtlText), config)) {
        error = std::string(name) + ": " + (reader.Error().empty() ? "not an OBJ mesh" : reader.Error());
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
        return nullptr;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const auto& materials = reader.GetMaterials();

    auto model = std::make_shared<Model>();
    std::map<int, size_t> subMeshOf;  // material id -> sub-mesh index, in order of appearance
    // One vertex per (position, normal) pair of each sub-mesh: flat faces share nothing else.
    std::vector<std::map<std::pair<int, int>, uint32_t>> vertexOf;
    bool first = true;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const tinyobj::mesh_t& mesh = shape.mesh;
        size_t corner = 0;
        for (size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
            const size_t count = mesh.num_face_vertices[face];
            if (count != 3) {
                // The skipped face's indices must be passed too, or later faces would read the
                // wrong ones: faces of 3, 2 and 3 corners start at 0, 3 and 5.
                corner += count;
                continue;  // lines and points left over after triangulation
            }
            const int materialId = face < mesh.material_ids.size() ? mesh.material_ids[face] : -1;
            // The new index is the current sub-mesh count, and the map outlives the shape loop, so
            // shapes share sub-meshes: material ids 2, 0, 2 land in sub-meshes 0, 1, 0. Faces
            // without a material use id -1 and keep SubMesh's default white and empty name.
            auto [at, added] = subMeshOf.try_emplace(materialId, model->subMeshes_.size());
            if (added) {
                SubMesh sub;
                if (materialId >= 0 && materialId < static_cast<int>(materials.size())) {
                    const tinyobj::material_t& m = materials[materialId];
                    sub.material = m.name;
                    sub.color = glm::vec4(m.diffuse[0], m.diffuse[1], m.diffuse[2], m.dissolve);
                }
                model->subMeshes_.push_back(std::move(sub));
                vertexOf.emplace_back();
            }
            // Taken after the push_back above, which can move the elements. Both vectors grow
            // together, so one index fits both.
            SubMesh& sub = model->subMeshes_[at->second];
            auto& seen = vertexOf[at->second];

            glm::vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                const int vi = mesh.indices[corner + k].vertex_index;
                // An index counts only if all three coordinates exist: with 12 floats, vi 3
                // reaches 11 and passes, vi 4 reaches 14 and fails.
                if (vi < 0 || static_cast<size_t>(vi) * 3 + 2 >= attrib.vertices.size()) {
                    error = std::string(name) + ": a face refers to a vertex that does not exist";
                    return nullptr;
                }
                p[k] = {attrib.vertices[vi * 3], attrib.vertices[vi * 3 + 1], attrib.vertices[vi * 3 + 2]};
                if (!Finite(p[k])) {
                    error = std::string(name) + ": a vertex position is not a finite number";
                    return nullptr;
                }
            }
            const glm::vec3 faceNormal = FaceNormal(p[0], p[1], p[2]);
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t index = mesh.indices[corner + k];
                glm::vec3 normal = faceNormal;
                const int ni = index.normal_index;
                if (ni >= 0 && static_cast<size_t>(ni) * 3 + 2 < attrib.normals.size()) {
                    glm::vec3 given(attrib.normals[ni * 3], attrib.normals[ni * 3 + 1], attrib.normals[ni * 3 + 2]);
                    float length = glm::length(given);
                    // The file's normals may have any length, so they are scaled to the unit
                    // length ModelVertex promises: (0,0,2) becomes (0,0,1). A zero or non-finite
                    // length cannot be divided by and is passed over.
                    if (std::isfinite(length) && length > 0.0f) normal = given / length;
                }
                auto [v, isNew] = seen.try_emplace({index.vertex_index, ni}, static_cast<uint32_t>(sub.vertices.size()));
                if (isNew) sub.vertices.push_back({p[k], normal});
                sub.indices.push_back(v->second);
                if (first) {
                    // The first corner seeds the bounds. Starting from the default zeros would
                    // stretch the box to the origin, so a mesh from x 5 to 7 would begin at 0.
                    model->min_ = model->max_ = p[k];
                    first = false;
                }
                model->min_ = glm::min(model->min_, p[k]);
                model->max_ = glm::max(model->max_, p[k]);
            }
            corner += count;
        }
    }
    if (model->subMeshes_.empty()) {
        error = std::string(name) + ": no triangles";
        return nullptr;
    }
    model->MakeDefaultMaterials();
    return model;
}

// Appends in sub-mesh order, so materials_[i] belongs to subMeshes_[i]. Parse calls it once, after
// the last sub-mesh; a second call would double the list.
void Model::MakeDefaultMaterials() {
    for (const SubMesh& sub : subMeshes_) {
        auto material = std::make_shared<Material>();
        material->color = sub.color;
        material->transparent = sub.color.a < 1.0f;
        materials_.push_back(std::move(material));
    }
}

namespace {
// A model asked for as before, by the same root and the same spelling of its path.
struct Request {
    std::string root, path;
};
// is_transparent lets find take a pair of string_views, so looking up a known request copies no
// strings. The order is by root, then path.
struct RequestLess {
    using is_transparent = void;
    using View = std::pair<std::string_view, std::string_view>;
    static View Of(const Request& r) { return {r.root, r.path}; }
    static View Of(const View& v) { return v; }
    bool operator()(const auto& a, const auto& b) const { return Of(a) < Of(b); }
};
}  // namespace

std::shared_ptr<const Model> Model::Shared(const std::filesystem::path& assetsRoot, std::string_view path,
                                           std::string& error) {
    struct Entry {
        std::shared_ptr<const Model> model;
        std::string error;
    };
    // Every MeshRenderer of every scene load asks; the path arithmetic below costs more than the
    // rest of its Awake, so a request seen before goes straight to its entry.
    static std::map<Request, const Entry*, RequestLess> requests;
    const RequestLess::View request{assetsRoot.native(), path};
    if (auto seen = requests.find(request); seen != requests.end()) {
        error = seen->second->error;
        return seen->second->model;
    }
    // Normalising first brings an escaping ".." to the front: "a/../../b.obj" becomes "../b.obj"
    // and is refused, while "a/../b.obj" becomes "b.obj" and passes.
    const std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
        error = "the model path \"" + std::string(path) + "\" leaves the assets folder";
        return nullptr;
    }
    static std::map<std::string, Entry, std::less<>> cache;
    const std::string key = (assetsRoot / relative).lexically_normal().string();
    auto found = cache.find(key);
    if (found == cache.end()) {
        Entry entry;
        entry.model = Load(key, entry.error);
        found = cache.emplace(key, std::move(entry)).first;
    }
    // The pointer stays valid because std::map does not move its nodes and nothing is erased from
    // cache. The spellings "m/a.obj" and "m/./a.obj" make two requests that point to one entry.
    requests.emplace(Request{assetsRoot.native(), std::string(path)}, &found->second);
    error = found->second.error;
    return found->second.model;
}

std::shared_ptr<const Model> Model::Load(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.filename().string();
    std::string obj;
    if (!ReadText(file, obj)) {
        error = name + ": cannot be read";
        return nullptr;
    }
    std::string mtl;
    const std::string library = MaterialLibraryName(obj);
    if (!library.empty()) {
        const std::filesystem::path libraryPath(library);
        // has_parent_path catches "x/a.mtl" and "../a.mtl"; a lone ".." has no parent path, so it
        // is compared by itself.
        if (libraryPath.has_parent_path() || libraryPath.is_absolute() || library == "..") {
            error = name + ": the material library \"" + library + "\" must sit beside the model";
            return nullptr;
        }
        if (!ReadText(file.parent_path() / libraryPath, mtl)) {
            error = name + ": its material library \"" + library + "\" cannot be read";
            return nullptr;
        }
    }
    return Parse(obj, mtl, name, error);
}

}  // namespace Engine
