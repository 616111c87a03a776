#include "engine/detail/SceneFiles.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/ConfigAsset.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Transform.h"

namespace Engine::detail {
using nlohmann::json;

namespace {
const char* KindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "a boolean";
        case FieldKind::Int: return "an integer";
        case FieldKind::Int64: return "an integer";
        case FieldKind::Float:
        case FieldKind::Double: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Vec2: return "an array of 2 numbers";
        case FieldKind::Vec3: return "an array of 3 numbers";
        case FieldKind::Vec4: return "an array of 4 numbers";
        case FieldKind::Quat: return "an array of 3 Euler angles";
        case FieldKind::Enum: return "an integer (enum)";
        case FieldKind::Ref: return "null, {\"ref\": id} or {\"template\": path}";
        case FieldKind::Shared: return "null or {\"asset\": path}";
        case FieldKind::Struct: return "an object";
        case FieldKind::List: return "an array";
    }
    return "a value";
}

bool ReadFloats(const json& v, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}
}  // namespace

void TreeReader::Fail(const std::string& where, const std::string& what) const {
    throw ContentError(file_ + ": " + where + ": " + what);
}

bool PointRefAt(const FieldRef& field, SceneObject& target) {
    if (field.ops->refersToSceneObject) {
        field.ops->setRef(field.ptr, &target);
        return true;
    }
    for (const auto& c : target.Components())
        if (c->IsAlive() && field.ops->accepts(c.get())) {
            field.ops->setRef(field.ptr, c.get());
            return true;
        }
    return false;
}

void TreeReader::ApplyValue(const FieldRef& f, const json& v, const std::string& where) {
    auto expect = [&](bool ok) {
        if (!ok) Fail(where, std::string("expected ") + KindName(f.kind));
    };
    switch (f.kind) {
        case FieldKind::Bool:
            expect(v.is_boolean());
            *static_cast<bool*>(f.ptr) = v.get<bool>();
            break;
        case FieldKind::Int:
        case FieldKind::Enum: {
            expect(v.is_number_integer());
            const auto n = v.get<int64_t>();
            if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
                Fail(where, "number out of range");
            if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
                Fail(where, "number out of range for a 32-bit integer");
            *static_cast<int32_t*>(f.ptr) = static_cast<int32_t>(n);
            break;
        }
        case FieldKind::Int64:
            expect(v.is_number_integer());
            *static_cast<int64_t*>(f.ptr) = v.get<int64_t>();
            break;
        case FieldKind::Float:
            expect(v.is_number());
            *static_cast<float*>(f.ptr) = v.get<float>();
            break;
        case FieldKind::Double:
            expect(v.is_number());
            *static_cast<double*>(f.ptr) = v.get<double>();
            break;
        case FieldKind::String:
            expect(v.is_string());
            *static_cast<std::string*>(f.ptr) = v.get<std::string>();
            break;
        case FieldKind::Vec2: expect(ReadFloats(v, &(*static_cast<glm::vec2*>(f.ptr))[0], 2)); break;
        case FieldKind::Vec3: expect(ReadFloats(v, &(*static_cast<glm::vec3*>(f.ptr))[0], 3)); break;
        case FieldKind::Vec4: expect(ReadFloats(v, &(*static_cast<glm::vec4*>(f.ptr))[0], 4)); break;
        case FieldKind::Quat: {
            glm::vec3 e;
            expect(ReadFloats(v, &e[0], 3));
            *static_cast<glm::quat*>(f.ptr) = EulerToQuat(e);
            break;
        }
        case FieldKind::Ref: {
            if (v.is_null()) {
                f.ops->setRef(f.ptr, nullptr);
                break;
            }
            expect(v.is_object());
            if (v.contains("ref")) {
                expect(v["ref"].is_string());
                pending_.push_back({f, v["ref"].get<std::string>(), where});
            } else if (v.contains("template")) {
                expect(v["template"].is_string());
                const std::string path = v["template"].get<std::string>();
                SceneObject* root = resources_.LoadTemplate(path);
                if (!root) Fail(where, "template \"" + path + "\" could not be loaded");
                if (!PointRefAt(f, *root)) Fail(where, "template \"" + path + "\" has no component of the field's type");
            } else {
                expect(false);
            }
            break;
        }
        case FieldKind::Shared: {
            if (v.is_null()) {
                f.ops->setShared(f.ptr, nullptr);
                break;
            }
            expect(v.is_object() && v.contains("asset") && v["asset"].is_string());
            const std::string path = v["asset"].get<std::string>();
            auto asset = resources_.LoadAsset(path);
            if (!asset) Fail(where, "asset \"" + path + "\" could not be loaded");
            if (!f.ops->accepts(asset.get())) Fail(where, "asset \"" + path + "\" is not of the field's type");
            f.ops->setShared(f.ptr, asset);
            break;
        }
        case FieldKind::Struct: {
            expect(v.is_object());
            FieldCollector c;
            f.ops->visit(f.ptr, c);
            ApplyFieldList(c.fields, v, where);
            break;
        }
        case FieldKind::List: {
            expect(v.is_array());
            f.ops->resize(f.ptr, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                ApplyValue(f.ops->element(f.ptr, i), v[i], where + "[" + std::to_string(i) + "]");
            break;
        }
    }
}

void TreeReader::ApplyFieldList(const std::vector<FieldRef>& fields, const json& values, const std::string& where) {
    if (!values.is_object()) Fail(where, "\"fields\" must be an object");
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldRef* field = nullptr;
        for (const auto& f : fields)
            if (it.key() == f.name) field = &f;
        if (!field) Fail(where, "unknown field \"" + it.key() + "\"");
        ApplyValue(*field, it.value(), where + "." + it.key());
    }
}

std::unique_ptr<SceneObject> TreeReader::ReadObject(const json& j, const std::string& parentPath) {
    if (!j.is_object()) Fail(parentPath.empty() ? "objects" : parentPath, "an object entry must be a JSON object");
    if (!j.contains("name") || !j["name"].is_string())
        Fail(parentPath.empty() ? "objects" : parentPath, "an object needs a \"name\" string");
    const std::string name = j["name"].get<std::string>();
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    auto object = std::make_unique<SceneObject>(name);

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        static const char* known[] = {"name", "id", "active", "position", "rotation", "scale", "components", "children"};
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) Fail(path, "unknown member \"" + key + "\"");
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) Fail(path, "\"active\" must be a boolean");
        object->SetActive(j["active"].get<bool>());
    }
    Transform& t = object->GetTransform();
    if (j.contains("position") && !ReadFloats(j["position"], &t.localPosition[0], 3))
        Fail(path, "\"position\" must be an array of 3 numbers");
    if (j.contains("rotation")) {
        glm::vec3 e;
        if (!ReadFloats(j["rotation"], &e[0], 3)) Fail(path, "\"rotation\" must be an array of 3 Euler angles");
        t.localRotation = EulerToQuat(e);
    }
    if (j.contains("scale") && !ReadFloats(j["scale"], &t.localScale[0], 3))
        Fail(path, "\"scale\" must be an array of 3 numbers");
    if (j.contains("id")) {
        if (!j["id"].is_string()) Fail(path, "\"id\" must be a string");
        const std::string id = j["id"].get<std::string>();
        if (!ids_.emplace(id, object.get()).second) Fail(path, "id \"" + id + "\" is used twice");
    }
    if (j.contains("components")) {
        const json& comps = j["components"];
        if (!comps.is_array()) Fail(path, "\"components\" must be an array");
        for (const json& cj : comps) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                Fail(path, "a component needs a \"type\" string");
            const std::string type = cj["type"].get<std::string>();
            const std::string where = path + " [" + type + "]";
            auto component = Registry::CreateComponent(type);
            if (!component) Fail(where, "unknown component type \"" + type + "\"");
            for (auto it = cj.begin(); it != cj.end(); ++it)
                if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled")
                    Fail(where, "unknown member \"" + it.key() + "\"");
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean()) Fail(where, "\"enabled\" must be a boolean");
                component->SetEnabled(cj["enabled"].get<bool>());
            }
            if (cj.contains("fields")) ApplyFields(*component, cj["fields"], where);
            object->AddComponent(std::move(component));
        }
    }
    if (j.contains("children")) {
        const json& children = j["children"];
        if (!children.is_array()) Fail(path, "\"children\" must be an array");
        for (const json& cj : children) {
            object->AttachChild(ReadObject(cj, path));
        }
    }
    return object;
}

void TreeReader::ResolveReferences() {
    for (const auto& p : pending_) {
        auto it = ids_.find(p.id);
        if (it == ids_.end()) Fail(p.where, "no object with id \"" + p.id + "\" in this file");
        if (!PointRefAt(p.field, *it->second))
            Fail(p.where, "object \"" + p.id + "\" has no component of the field's type");
    }
    pending_.clear();
}

// ---- copies ----

namespace {
using Remap = std::unordered_map<const Object*, Object*>;

void CopyValue(const FieldRef& from, const FieldRef& to, const Remap& remap);

void CopyFieldLists(const std::vector<FieldRef>& from, const std::vector<FieldRef>& to, const Remap& remap) {
    const size_t n = std::min(from.size(), to.size());
    for (size_t i = 0; i < n; ++i) CopyValue(from[i], to[i], remap);
}

void CopyValue(const FieldRef& from, const FieldRef& to, const Remap& remap) {
    switch (from.kind) {
        case FieldKind::Bool: *static_cast<bool*>(to.ptr) = *static_cast<bool*>(from.ptr); break;
        case FieldKind::Int:
        case FieldKind::Enum: *static_cast<int32_t*>(to.ptr) = *static_cast<int32_t*>(from.ptr); break;
        case FieldKind::Int64: *static_cast<int64_t*>(to.ptr) = *static_cast<int64_t*>(from.ptr); break;
        case FieldKind::Float: *static_cast<float*>(to.ptr) = *static_cast<float*>(from.ptr); break;
        case FieldKind::Double: *static_cast<double*>(to.ptr) = *static_cast<double*>(from.ptr); break;
        case FieldKind::String: *static_cast<std::string*>(to.ptr) = *static_cast<std::string*>(from.ptr); break;
        case FieldKind::Vec2: *static_cast<glm::vec2*>(to.ptr) = *static_cast<glm::vec2*>(from.ptr); break;
        case FieldKind::Vec3: *static_cast<glm::vec3*>(to.ptr) = *static_cast<glm::vec3*>(from.ptr); break;
        case FieldKind::Vec4: *static_cast<glm::vec4*>(to.ptr) = *static_cast<glm::vec4*>(from.ptr); break;
        case FieldKind::Quat: *static_cast<glm::quat*>(to.ptr) = *static_cast<glm::quat*>(from.ptr); break;
        case FieldKind::Ref: {
            Object* target = from.ops->get(from.ptr);
            auto it = target ? remap.find(target) : remap.end();
            to.ops->setRef(to.ptr, it != remap.end() ? it->second : target);
            break;
        }
        case FieldKind::Shared: to.ops->setShared(to.ptr, from.ops->getShared(from.ptr)); break;
        case FieldKind::Struct: {
            FieldCollector a, b;
            from.ops->visit(from.ptr, a);
            to.ops->visit(to.ptr, b);
            CopyFieldLists(a.fields, b.fields, remap);
            break;
        }
        case FieldKind::List: {
            const size_t n = from.ops->size(from.ptr);
            to.ops->resize(to.ptr, n);
            for (size_t i = 0; i < n; ++i)
                CopyValue(from.ops->element(from.ptr, i), to.ops->element(to.ptr, i), remap);
            break;
        }
    }
}

std::unique_ptr<SceneObject> CloneStructure(const SceneObject& src, Remap& remap,
                                            std::vector<std::pair<Component*, Component*>>& pairs) {
    auto copy = std::make_unique<SceneObject>(src.Name());
    remap[&src] = copy.get();
    copy->SetActive(src.ActiveSelf());
    Transform& t = copy->GetTransform();
    t.localPosition = src.GetTransform().localPosition;
    t.localRotation = src.GetTransform().localRotation;
    t.localScale = src.GetTransform().localScale;
    for (const auto& c : src.Components()) {
        if (!c->IsAlive()) continue;
        auto made = Registry::CreateComponent(c->TypeName());
        if (!made) throw ContentError("cannot copy " + src.Path() + ": component class " + typeid(*c).name() + " is not registered");
        made->SetEnabled(c->Enabled());
        Component* raw = copy->AddComponent(std::move(made));
        remap[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    for (size_t i = 0; i < src.ChildCount(); ++i) {
        const SceneObject* child = src.Child(i);
        if (!child->IsAlive()) continue;
        copy->AttachChild(CloneStructure(*child, remap, pairs));
    }
    return copy;
}
}  // namespace

std::unique_ptr<SceneObject> CloneTree(const SceneObject& original) {
    Remap remap;
    std::vector<std::pair<Component*, Component*>> pairs;
    auto copy = CloneStructure(original, remap, pairs);
    for (auto& [from, to] : pairs) {
        FieldCollector a, b;
        from->VisitFields(a);
        to->VisitFields(b);
        CopyFieldLists(a.fields, b.fields, remap);
    }
    return copy;
}

}  // namespace Engine::detail
