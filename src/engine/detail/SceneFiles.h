#pragma once
// Building object trees from the JSON of scene and template files (instances of templates
// included), applying serialized fields, and copying trees. Engine-internal: this header brings
// in nlohmann/json.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/SceneObject.h"
#include "engine/detail/JsonFields.h"

namespace Engine {
class Resources;
class ConfigAsset;
namespace Registry {
struct ComponentMaker;
}
}  // namespace Engine

namespace Engine::detail {

// Thrown while reading a file; carries "file: where: what".
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Input nested too deep. It passes the files on the way unwrapped (each would add its own
// prefix, hundreds of them); the outermost file adds its name.
struct NestingError : ContentError {
    using ContentError::ContentError;
};

// Reads and parses a whole JSON file; throws ContentError naming the file.
JsonValue ReadJsonFile(const std::filesystem::path& file);
// Parses text as if it were that file's content; throws ContentError naming the file.
JsonValue ParseJsonFile(std::string_view text, const std::filesystem::path& file);

// Objects being read and files being loaded, across every file on the way, take the stack that
// outside input can claim; this counts one level of them for as long as it lives and refuses
// more than kMaxLoadNesting (ContentError naming the file and, if given, the place).
constexpr int kMaxLoadNesting = 2 * kMaxNesting;
struct NestingGuard {
    NestingGuard(Resources& resources, std::string_view file, std::string_view where = {});
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    Resources& resources;
};

// The root objects of a scene file, built but attached to no world; throws ContentError.
std::vector<std::unique_ptr<SceneObject>> ReadScene(const std::filesystem::path& file,
                                                    Resources& resources);
// The same from a scene's text; `file` only names it in errors.
std::vector<std::unique_ptr<SceneObject>> ReadSceneText(std::string_view text,
                                                        const std::filesystem::path& file,
                                                        Resources& resources);

// The fields of every component of dormant trees that nobody changes (a cached scene), listed
// once so that each copy reads them without visiting the originals again. Built from the trees
// in the order a copy walks them; a copy checks that each component is still the one listed.
struct ClonePlan {
    struct Entry {
        const Component* original = nullptr;
        const char* base = nullptr;   // start of the whole object the fields' offsets count from
        bool byOffsets = false;       // every field is a member: copies find them by offset
        // Its fields in `fields`; by offsets, only those that are not plain values, which are in
        // `spans` instead.
        size_t first = 0, count = 0;
        size_t firstSpan = 0, spanCount = 0;
        const Registry::ComponentMaker* maker = nullptr;  // of its class; nullptr: unregistered
    };
    // Plain values (flags, numbers, vectors) that lie side by side in the object, copied at once.
    struct Span {
        uint32_t offset = 0, size = 0;
    };
    std::vector<Entry> components;
    std::vector<FieldRef> fields;
    std::vector<Span> spans;
};
ClonePlan MakeClonePlan(const std::vector<std::unique_ptr<SceneObject>>& roots);

// Scene files already built, kept as dormant trees: loading one again copies them instead of
// reading and parsing the file and resolving its names anew, which is most of a reload's cost.
// An entry serves only while its file keeps the size and modification time it was read with.
class SceneCache {
public:
    static SceneCache& Of(Resources& resources);  // the one of these resources' files
    // What ReadScene(file) builds, with the same errors; from the cache when the file is unchanged.
    std::vector<std::unique_ptr<SceneObject>> Read(const std::filesystem::path& file,
                                                   Resources& resources);

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        std::vector<std::unique_ptr<SceneObject>> roots;
        std::optional<ClonePlan> plan;  // made at the first copy
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

// Reads one file's objects, resolving references between them once all exist. `baseDepth` is
// how deep in the tree being built the file's top objects sit, less one: a template read for an
// instance nests below the instance's parents.
class TreeReader {
public:
    TreeReader(std::string file, Resources& resources, int baseDepth = 0);
    ~TreeReader();
    std::unique_ptr<SceneObject> ReadObject(const JsonValue& j, const std::string& parentPath);
    // Resolves {"ref": id} values once every object of the file exists.
    void ResolveReferences();
    // A "fields" object onto anything with VisitFields; `where` names it in errors.
    template <class T>
    void ApplyFields(T& target, const JsonValue& fields, const std::string& where) {
        FieldCollector c;
        target.VisitFields(c);
        ApplyFieldList(c.fields, fields, where);
    }
    void ApplyFieldList(const std::vector<FieldRef>& fields, const JsonValue& values,
                        const std::string& where);
    int Height() const { return height_ - baseDepth_; }  // levels of the deepest object read

    struct PendingRef {
        FieldRef field;
        std::string id, path, component;
        size_t index = SIZE_MAX;
        std::string where;
    };

private:
    class Fields;
    std::unique_ptr<SceneObject> ReadObjectAt(const JsonValue& j, const std::string& parentPath,
                                              int depth);
    void ReadOverride(SceneObject& instance, const JsonValue& entry, const std::string& where);
    void ReadComponents(SceneObject& object, const JsonValue& list, const std::string& path);
    void ReadComponentEntry(Component& component, const JsonValue& entry, const std::string& where);
    void ReadTransform(SceneObject& object, const JsonValue& j, const std::string& path);
    void ReadLayout(SceneObject& object, const JsonValue& j, const std::string& path);
    void Resolve(const PendingRef& ref);
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const;

    std::string file_;
    Resources& resources_;
    int baseDepth_;
    int height_;
    std::unique_ptr<Fields> fields_;
    std::map<std::string, SceneObject*, std::less<>> ids_;
    std::vector<PendingRef> pending_;
};

// Copies a tree. References to objects or components inside the tree point into the copy.
// The copy is not attached to any world.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& original);
// The same for several trees at once: references from one into another point into the copies.
// `plan`, if given, was made from these originals (MakeClonePlan).
std::vector<std::unique_ptr<SceneObject>> CloneTrees(
    const std::vector<std::unique_ptr<SceneObject>>& originals, const ClonePlan* plan = nullptr);

// Points a Ref field at `target` (an object or, for component fields, the first fitting
// component on it). False when nothing on the object fits.
bool PointRefAt(const FieldRef& field, SceneObject& target);

}  // namespace Engine::detail
