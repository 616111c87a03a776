#pragma once
// Building object trees from the JSON of scene and template files, applying serialized fields,
// and copying trees. Engine-internal: this header brings in nlohmann/json.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Fields.h"
#include "engine/SceneObject.h"

namespace Engine {
class Resources;
}

namespace Engine::detail {

// Thrown while reading a file; carries "where: what".
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TreeReader {
public:
    TreeReader(std::string file, Resources& resources) : file_(std::move(file)), resources_(resources) {}
    // Builds one object (and its children) from OBJECT notation; throws ContentError.
    std::unique_ptr<SceneObject> ReadObject(const nlohmann::json& j, const std::string& parentPath);
    // Resolves {"ref": id} values once every object of the file exists; throws ContentError.
    void ResolveReferences();
    // Applies a "fields" object to anything with VisitFields; throws ContentError.
    template <class T>
    void ApplyFields(T& target, const nlohmann::json& fields, const std::string& where) {
        FieldCollector c;
        target.VisitFields(c);
        ApplyFieldList(c.fields, fields, where);
    }
    void ApplyFieldList(const std::vector<FieldRef>& fields, const nlohmann::json& values, const std::string& where);

private:
    void ApplyValue(const FieldRef& field, const nlohmann::json& value, const std::string& where);
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const;

    struct PendingRef {
        FieldRef field;
        std::string id;
        std::string where;
    };
    std::string file_;
    Resources& resources_;
    std::map<std::string, SceneObject*> ids_;
    std::vector<PendingRef> pending_;
};

// Copies a tree. References to objects or components inside the tree point into the copy.
// The copy is not attached to any world.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& original);

// Points a Ref field at `target` (an object or, for component fields, the first fitting
// component on it). False when nothing on the object fits.
bool PointRefAt(const FieldRef& field, SceneObject& target);

}  // namespace Engine::detail
