/*
 * Turns model files into Model objects and keeps them for the life of the process. Shared is the
 * caching entry: it resolves a path below the assets root and calls Load once per resolved file.
 * Load prefers the packed bytes, read by Unpack, and otherwise has LoadSource gather the OBJ and
 * MTL texts for Parse. Both ways end in MakeDefaultMaterials, which needs the finished sub-mesh
 * list. Pack and Unpack must agree field by field on order and size, and failures travel as a null
 * model with a text in `error`.
 */
#include "engine/Model.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <glm/geometric.hpp>
// The reader is compiled here, from the library's header (see CMakeLists.txt).
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include "engine/Material.h"

namespace Engine {
namespace {

// The C library's stream: a start reads every model through here, and an ifstream's set-up cost
// more than the read.
bool ReadText(const std::filesystem::path& file, std::string& out) {
    // Binary mode keeps the size found by seeking equal to the number of bytes fread returns. An
    // empty file counts as read: 0 bytes wanted, 0 received. After a short read `out` is already
    // resized, so its contents mean something only when the result is true.
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    bool ok = std::fseek(in, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(in) : -1;
    ok = size >= 0 && std::fseek(in, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(size));
        ok = std::fread(out.data(), 1, out.size(), in) == out.size();
    }
    std::fclose(in);
    return ok;
}

// tinyobjloader's ear clipping costs the square of a face's corners (a face of 200,000 took a
// minute and a half), so a face past the limit is refused before it gets there.
bool FacesWithinLimit(std::string_view objText, std::string_view name, std::string& error) {
    size_t line = 0;
    for (size_t start = 0; start < objText.size();) {
        size_t end = objText.find('\n', start);
        if (end == std::string_view::npos) end = objText.size();
        ++line;
        std::string_view text = objText.substr(start, end - start);
        start = end + 1;
        // A face line is an "f" followed by a blank, after optional indentation. The length test
        // comes first so that text[first + 1] exists.
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos || text.size() < first + 2 || text[first] != 'f' ||
            (text[first + 1] != ' ' && text[first + 1] != '\t'))
            continue;
        // Corners are counted as words after the "f": "f 1//1 2//1 3//1" gives 3. A carriage
        // return counts as a blank, so a Windows line ending after a trailing space does not add a
        // corner.
        size_t corners = 0;
        bool inWord = false;
        for (size_t i = first + 1; i < text.size(); ++i) {
            const bool space = text[i] == ' ' || text[i] == '\t' || text[i] == '\r';
            if (!space && !inWord) ++corners;
            inWord = !space;
        }
        if (corners > Model::kMostFaceCorners) {
            error = std::string(name) + ":" + std::to_string(line) + ": a face of " + std::to_string(corners) +
                    " corners; a face may have at most " + std::to_string(Model::kMostFaceCorners);
            return false;
        }
    }
    return true;
}

// The material library named by the first "mtllib" line, if any.
std::string MaterialLibraryName(std::string_view objText) {
    std::istringstream lines{std::string(objText)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, name;
        // Only the first word after the keyword is taken, so a second library on the line is
        // ignored. An "mtllib" without a name is passed over and the search goes on.
        if (words >> keyword && keyword == "mtllib" && words >> name) return name;
    }
    return {};
}

// The cross product points to the side from which a, b, c run counter-clockwise: (0,0,0), (1,0,0),
// (0,1,0) give (0,0,1). A triangle without area has a product of length 0 and gets the up vector
// instead of a division by zero.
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

// Splits the triangles of all shapes by material id. Each triangle finds or creates its sub-mesh,
// has its three positions checked, and then adds its corners, reusing vertices already seen in
// that sub-mesh. The bounds grow with each corner used, so positions that no triangle refers to do
// not count.
std::shared_ptr<const Model> Model::Parse(std::string_view objText, std::string_view mtlText,
                                          std::string_view name, std::string& error) {
    // This has to come before the reader, which triangulates while it parses.
    if (!FacesWithinLimit(objText, name, error)) return nullptr;
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(std::string(objText), std::string(mtlText), config)) {
        // The reader's text may end in line breaks; they are trimmed so that the error stays a
        // single message without a blank tail.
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
                // `corner` indexes the flat list of corners, so a skipped face must still advance
                // it or every later face would read the wrong ones.
                corner += count;
                continue;  // lines and points left over after triangulation
            }
            const int materialId = face < mesh.material_ids.size() ? mesh.material_ids[face] : -1;
            // The index offered is the one the next sub-mesh will get, and it is kept only if the
            // id is new. Materials met as 2, 0, 2 give sub-mesh 0 for id 2 and sub-mesh 1 for id
            // 0, and the third triangle goes back to sub-mesh 0, even from another shape.
            auto [at, added] = subMeshOf.try_emplace(materialId, model->subMeshes_.size());
            if (added) {
                SubMesh sub;
                // An id outside the material list, such as -1 for a face without a material,
                // leaves the defaults: an empty name and opaque white.
                if (materialId >= 0 && materialId < static_cast<int>(materials.size())) {
                    const tinyobj::material_t& m = materials[materialId];
                    sub.material = m.name;
                    sub.color = glm::vec4(m.diffuse[0], m.diffuse[1], m.diffuse[2], m.dissolve);
                }
                model->subMeshes_.push_back(std::move(sub));
                vertexOf.emplace_back();
            }
            // These references are taken only after the push above, which may move the elements of
            // both vectors.
            SubMesh& sub = model->subMeshes_[at->second];
            auto& seen = vertexOf[at->second];

            glm::vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                const int vi = mesh.indices[corner + k].vertex_index;
                // The last of the vertex's three floats must exist. With 4 vertices there are 12
                // floats: index 3 ends at 11 and passes, index 4 would end at 14 and is refused.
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
            // All three positions are needed for this, which is why the corners are walked twice.
            const glm::vec3 faceNormal = FaceNormal(p[0], p[1], p[2]);
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t index = mesh.indices[corner + k];
                glm::vec3 normal = faceNormal;
                const int ni = index.normal_index;
                // The file's normal is scaled to unit length. If it is absent, out of range, zero
                // or not finite, the normal computed from the triangle stays; unlike a bad
                // position, this is not an error.
                if (ni >= 0 && static_cast<size_t>(ni) * 3 + 2 < attrib.normals.size()) {
                    glm::vec3 given(attrib.normals[ni * 3], attrib.normals[ni * 3 + 1], attrib.normals[ni * 3 + 2]);
                    float length = glm::length(given);
                    if (std::isfinite(length) && length > 0.0f) normal = given / length;
                }
                // The number offered is the next free vertex. A pair seen before keeps its old
                // number, so every corner adds an index but only a new pair adds a vertex: a flat
                // quad with one normal ends as 4 vertices and 6 indices.
                auto [v, isNew] = seen.try_emplace({index.vertex_index, ni}, static_cast<uint32_t>(sub.vertices.size()));
                if (isNew) sub.vertices.push_back({p[k], normal});
                sub.indices.push_back(v->second);
                // The box starts at the first real corner. Starting from the zero defaults would
                // stretch it to the origin for a model that lies wholly to one side.
                if (first) {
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

// Appends in sub-mesh order, so materials_[i] belongs to subMeshes_[i]. It does not clear the list
// first and must run once per model.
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
// The paths tell requests apart within a character or two; the root, the same for nearly all,
// is compared only where the paths are equal.
struct RequestLess {
    using is_transparent = void;
    using View = std::pair<std::string_view, std::string_view>;
    static View Of(const Request& r) { return {r.root, r.path}; }
    static View Of(const View& v) { return v; }
    // Works on views, so a lookup with a View builds no strings. The comparison must stay the same
    // for stored and looked-up keys, or the map would miss entries it holds.
    bool operator()(const auto& a, const auto& b) const {
        const View x = Of(a), y = Of(b);
        if (const int byPath = x.second.compare(y.second)) return byPath < 0;
        return x.first < y.first;
    }
};
}  // namespace

// Looks up in two steps. `requests` maps the exact root and spelling to an entry; on a miss the
// path is normalized and looked up in `cache`, so "Models/a.obj" and "Models/./a.obj" are two
// requests that share one loaded model. The maps have no lock, so calls must not overlap on
// different threads.
std::shared_ptr<const Model> Model::Shared(const std::filesystem::path& assetsRoot, std::string_view path,
                                           std::string& error, const std::string** spelling) {
    struct Entry {
        std::shared_ptr<const Model> model;
        std::string error;
    };
    // Every MeshRenderer of every scene load asks; the path arithmetic below costs more than the
    // rest of its Awake, so a request seen before goes straight to its entry.
    static std::map<Request, const Entry*, RequestLess> requests;
    const RequestLess::View request{assetsRoot.native(), path};
    auto seen = requests.find(request);
    if (seen == requests.end()) {
        static std::map<std::string, Entry, std::less<>> cache;
        // `requests` keeps plain pointers to entries. A deque does not move its elements when it
        // grows at the end, and neither does a map, so those pointers stay valid.
        static std::deque<Entry> refusals;  // one per refused spelling, so it is remembered too
        const Entry* entry = nullptr;
        // Normalizing folds inner steps first: "Models/../a.obj" becomes "a.obj" and is accepted,
        // while "Models/../../a.obj" becomes "../a.obj" and is refused for its leading "..". The
        // test works on the text of the path alone.
        const std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
        if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
            entry = &refusals.emplace_back(Entry{nullptr, "the model path \"" + std::string(path) +
                                                              "\" leaves the assets folder"});
        } else {
            const std::string key = (assetsRoot / relative).lexically_normal().string();
            auto found = cache.find(key);
            if (found == cache.end()) {
                Entry loaded;
                // A failed load is stored as well, a null model with its error, so later requests
                // repeat the answer without touching the disk.
                loaded.model = Load(key, loaded.error);
                found = cache.emplace(key, std::move(loaded)).first;
            }
            entry = &found->second;
        }
        seen = requests.emplace(Request{assetsRoot.native(), std::string(path)}, entry).first;
    }
    // The key lives in a map node that is never erased, so its address can be handed out.
    if (spelling) *spelling = &seen->first.path;
    // On success the stored text is empty, so this also clears whatever the caller's `error` held.
    error = seen->second->error;
    return seen->second->model;
}

std::shared_ptr<const Model> Model::Load(const std::filesystem::path& file, std::string& error) {
    const std::filesystem::path packed = PackedPath(file);
    std::string bytes;
    // Once the packed file can be read, its result is final: if Unpack refuses it, that error is
    // returned and the source is not tried. Only an unreadable packed file leads on to the source.
    if (packed != file && ReadText(packed, bytes)) return Unpack(bytes, packed.filename().string(), error);
    return LoadSource(file, error);
}

std::shared_ptr<const Model> Model::LoadSource(const std::filesystem::path& file, std::string& error) {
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
        // "colours/a.mtl" has a parent path and is refused; ".." has none, so it needs its own
        // test.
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

// The packed form, in little-endian numbers throughout:
//   "GAMESH1\n", u32 sub-mesh count, f32 bounds min[3] max[3], then per sub-mesh:
//   u32 name length, the name's bytes, f32 colour[4], u32 vertex count, u32 index count,
//   f32 vertices[count][position 3, normal 3], u32 indices[count].
// Every platform the game ships on (x86-64, arm64, wasm32) is little-endian, so the numbers are
// copied as they lie.
static_assert(std::endian::native == std::endian::little, "the packed model form is little-endian");
// Pack and Unpack copy whole vertex arrays as bytes, which matches the layout above only while a
// vertex is six floats, 24 bytes, without padding.
static_assert(sizeof(ModelVertex) == 6 * sizeof(float) && std::is_trivially_copyable_v<ModelVertex>);

namespace {

constexpr std::string_view kPackedMagic{"GAMESH1\n"};

class PackWriter {
public:
    explicit PackWriter(std::string& out) : out_(out) {}
    void Bytes(const void* data, size_t size) { out_.append(static_cast<const char*>(data), size); }
    // Sizes are stored in 32 bits, so a count passed here must fit in them.
    void U32(size_t value) {
        const auto v = static_cast<uint32_t>(value);
        Bytes(&v, sizeof v);
    }
    void Vec(const float* values, int count) { Bytes(values, sizeof(float) * size_t(count)); }

private:
    std::string& out_;
};

// Reads values in sequence from bytes it does not own. at_ never passes the end, because Bytes
// moves it only after checking the room left; that keeps the subtractions here from wrapping below
// zero. A failed read leaves the position where it was.
class PackReader {
public:
    explicit PackReader(std::string_view bytes) : bytes_(bytes) {}
    bool Bytes(void* out, size_t size) {
        if (size > bytes_.size() - at_) return false;
        // An empty vector's data() may be null, which memcpy must not be given even for 0 bytes.
        if (size) std::memcpy(out, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }
    bool U32(uint32_t& value) { return Bytes(&value, sizeof value); }
    // A count of `each`-byte items that the rest of the bytes can hold.
    bool Count(uint32_t& count, size_t each) { return U32(count) && count <= (bytes_.size() - at_) / each; }
    bool Vec(float* values, int count) { return Bytes(values, sizeof(float) * size_t(count)); }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

std::filesystem::path Model::PackedPath(const std::filesystem::path& file) {
    std::filesystem::path packed = file;
    return packed.replace_extension(".mesh");
}

// Writes the fields in the order Unpack reads them, so a change here needs the same change there.
// The default materials are left out, as they follow from the colours.
std::string Model::Pack() const {
    std::string out;
    PackWriter w(out);
    w.Bytes(kPackedMagic.data(), kPackedMagic.size());
    w.U32(subMeshes_.size());
    w.Vec(&min_.x, 3);
    w.Vec(&max_.x, 3);
    for (const SubMesh& sub : subMeshes_) {
        w.U32(sub.material.size());
        w.Bytes(sub.material.data(), sub.material.size());
        w.Vec(&sub.color.x, 4);
        w.U32(sub.vertices.size());
        w.U32(sub.indices.size());
        w.Bytes(sub.vertices.data(), sub.vertices.size() * sizeof(ModelVertex));
        w.Bytes(sub.indices.data(), sub.indices.size() * sizeof(uint32_t));
    }
    return out;
}

// Checks each count against the bytes that remain before resizing anything, so a damaged count
// ends in an error and not in a huge allocation. Indices and floats are checked too, since the
// rest of the engine gets the arrays as they are.
std::shared_ptr<const Model> Model::Unpack(std::string_view bytes, std::string_view name, std::string& error) {
    auto fail = [&](const char* why) {
        error = std::string(name) + ": " + why;
        return nullptr;
    };
    PackReader r(bytes);
    char magic[kPackedMagic.size()];
    if (!r.Bytes(magic, sizeof magic) || std::string_view(magic, sizeof magic) != kPackedMagic)
        return fail("not a packed model (tools/pack-models.cpp writes it again from its OBJ)");
    auto model = std::make_shared<Model>();
    uint32_t subMeshes = 0;
    // A sub-mesh takes at least 28 bytes even when empty: name length 4, colour 16 and two counts
    // of 4 each. A header that claims 1000 sub-meshes therefore needs at least 28,000 bytes after
    // it.
    if (!r.Count(subMeshes, 7 * sizeof(uint32_t)) || !r.Vec(&model->min_.x, 3) || !r.Vec(&model->max_.x, 3))
        return fail("the packed model is cut short");
    if (subMeshes == 0) return fail("no triangles");
    model->subMeshes_.resize(subMeshes);
    for (SubMesh& sub : model->subMeshes_) {
        uint32_t nameSize = 0, vertices = 0, indices = 0;
        if (!r.Count(nameSize, 1)) return fail("the packed model is cut short");
        sub.material.resize(nameSize);
        if (!r.Bytes(sub.material.data(), nameSize) || !r.Vec(&sub.color.x, 4) ||
            !r.Count(vertices, sizeof(ModelVertex)) || !r.Count(indices, sizeof(uint32_t)))
            return fail("the packed model is cut short");
        sub.vertices.resize(vertices);
        sub.indices.resize(indices);
        if (!r.Bytes(sub.vertices.data(), vertices * sizeof(ModelVertex)) ||
            !r.Bytes(sub.indices.data(), indices * sizeof(uint32_t)))
            return fail("the packed model is cut short");
        if (indices % 3 != 0) return fail("a sub-mesh's indices are not whole triangles");
        // Indices are local to their sub-mesh, so the limit is this sub-mesh's own vertex count.
        for (uint32_t index : sub.indices)
            if (index >= vertices) return fail("a face refers to a vertex that does not exist");
        for (const ModelVertex& v : sub.vertices)
            if (!Finite(v.position) || !Finite(v.normal)) return fail("a vertex is not a finite number");
    }
    // Leftover bytes mean that the counts and the data disagree, so the model is refused even
    // though all its fields were read.
    if (!r.AtEnd()) return fail("the packed model has bytes past its end");
    model->MakeDefaultMaterials();
    return model;
}

}  // namespace Engine
