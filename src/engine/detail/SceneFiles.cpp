/*
 * Builds trees of SceneObject from scene JSON and copies such trees. A TreeReader turns each JSON
 * object into a SceneObject, with its transform, overrides, components, layout and children, and
 * queues references by id until ResolveReferences runs, since an id may name an object further
 * down the text. Templates and assets come from Resources, which also carries the nesting count
 * that NestingGuard checks across files. Copying takes two passes as well: CloneStructure makes
 * the objects and components, then CopyComponentFields fills their fields, turning references
 * inside the copied trees to the copies. SceneCache joins both halves: it reads a scene once,
 * keeps a private copy, and hands out clones while the file's size and time stay the same.
 */
#include "engine/detail/SceneFiles.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>

#include "engine/Component.h"
#include "engine/ConfigAsset.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/Ui.h"

namespace Engine::detail {
namespace fs = std::filesystem;

namespace {

const std::string kDeeper = "nest deeper than " + std::to_string(kMaxNesting) + " levels";

bool Known(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The layout shorthand of a UI object, in an object or an override: "stretch", or a box of
// "anchor", "size" and "offset" (see ReadLayout).
constexpr std::string_view kStretchKey = "stretch";
constexpr std::string_view kBoxKeys[] = {"anchor", "size", "offset"};

bool IsLayoutKey(std::string_view key) {
    return key == kStretchKey ||
           std::find(std::begin(kBoxKeys), std::end(kBoxKeys), key) != std::end(kBoxKeys);
}

bool HasBox(const JsonValue& j) {
    return std::any_of(std::begin(kBoxKeys), std::end(kBoxKeys),
                       [&j](std::string_view key) { return j.contains(key); });
}

bool HasLayout(const JsonValue& j) { return j.contains(kStretchKey) || HasBox(j); }

// A path hundreds of levels deep makes an unreadable message; its ends say where it is.
std::string ShortPath(const std::string& path) {
    // Shortens from four slashes on: "Canvas/A/B/C/Play" becomes "Canvas/.../Play", while
    // "Canvas/A/B/Play" with its three stays whole. Without a slash `first` is npos and the path
    // returns as it is.
    const size_t first = path.find('/');
    const size_t last = path.rfind('/');
    if (first == std::string::npos || std::count(path.begin(), path.end(), '/') < 4) return path;
    return path.substr(0, first) + "/.../" + path.substr(last + 1);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Components of one registered class on an object, in order.
std::vector<Component*> ComponentsOfType(const SceneObject& object, std::string_view type) {
    // Compares the registered name exactly, so a derived class registered under a name of its own
    // is not listed. Dead components are left out, which means an "index" in the JSON counts live
    // components of that one class, not positions in the object's whole list.
    std::vector<Component*> out;
    for (const auto& c : object.Components())
        if (c->IsAlive() && c->TypeName() == type) out.push_back(c.get());
    return out;
}

}  // namespace

JsonValue ReadJsonFile(const fs::path& file) {
    // Binary mode hands the bytes over without newline translation. The whole text is in memory
    // before parsing starts, so a file and a text given to ReadSceneText go through the same
    // ParseJsonFile.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": file not found");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseJsonFile(buffer.str(), file);
}

// `file` serves only to name the text in the error; nothing is opened here. Callers get a whole
// document or a ContentError, so they need no check of their own for a failed parse.
JsonValue ParseJsonFile(std::string_view text, const fs::path& file) {
    JsonValue doc;
    std::string error;
    if (!ParseJson(text, doc, error)) throw ContentError(file.string() + ": " + error);
    return doc;
}

NestingGuard::NestingGuard(Resources& r, std::string_view file, std::string_view where)
    : resources(r) {
    // The check comes before the increment on purpose: when a constructor throws, the destructor
    // does not run, so a count raised first would stay raised in Resources after the error.
    if (resources.nesting_ >= kMaxLoadNesting)
        throw NestingError(std::string(file) + ": " +
                           (where.empty() ? "" : ShortPath(std::string(where)) + ": ") +
                           "files and objects loading one another nest deeper than " +
                           std::to_string(kMaxLoadNesting) + " levels");
    ++resources.nesting_;
}

NestingGuard::~NestingGuard() {
    --resources.nesting_;
}

namespace {
// Takes the parsed document to finished roots. `file` names the scene in errors, and any failure
// destroys the roots read so far, as the local vector owns them.
std::vector<std::unique_ptr<SceneObject>> BuildScene(const JsonValue& j, const fs::path& file,
                                                     Resources& resources) {
    // operator[] on a const nlohmann value requires the key to exist, so `contains` has to be
    // asked first. The same order of checks recurs throughout the reader.
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw ContentError(file.string() + ": a scene file needs an \"objects\" array");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects")
            throw ContentError(file.string() + ": unknown member " + Quoted(it.key()));
    // One reader serves all roots, so ids are unique across the whole file and a reference may
    // cross from one root to another. That is why the references are resolved after the loop and
    // not per root. Moving a root's unique_ptr into the vector leaves the object where it is, so
    // the reader's pointers to it stay good.
    TreeReader reader(file.string(), resources);
    std::vector<std::unique_ptr<SceneObject>> roots;
    try {
        for (const JsonValue& object : j["objects"]) roots.push_back(reader.ReadObject(object, ""));
        reader.ResolveReferences();
    } catch (const NestingError& e) {
        // A nesting error raised while another file was loading names that file first. The scene's
        // name is put in front then, unless the message begins with it already, so the reader of
        // the error learns which scene led there.
        if (std::string_view(e.what()).starts_with(file.string())) throw;
        throw NestingError(file.string() + ": " + e.what());
    }
    return roots;
}
}  // namespace

std::vector<std::unique_ptr<SceneObject>> ReadScene(const fs::path& file, Resources& resources) {
    return BuildScene(ReadJsonFile(file), file, resources);
}

std::vector<std::unique_ptr<SceneObject>> ReadSceneText(std::string_view text, const fs::path& file,
                                                        Resources& resources) {
    return BuildScene(ParseJsonFile(text, file), file, resources);
}

// Sets a reference field from an object: a field for objects takes the object itself, any other
// takes the first live component that it accepts, in the object's order. On false the field is
// untouched, and the caller words the error.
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

// The field reader with the files' references on top: objects and components of the same file
// (resolved once the whole file is read), templates and configuration assets by resource path.
class TreeReader::Fields final : public FieldReader {
public:
    explicit Fields(TreeReader& reader) : reader_(reader) {}

    // Which of several components: a whole number from 0, written as any integer may be.
    bool Index(const JsonValue& v, const JsonPath& path, size_t& out) {
        // Going through Field with a local int32_t gives the index the same forms as any integer
        // field: 2 and 2.0 both give 2, 2.5 is refused. The sign is checked afterwards, because -1
        // is a valid int32_t but would become a huge size_t.
        int32_t index = 0;
        if (!Field(v, MakeFieldRef("index", index, FieldFlags::None), path)) return false;
        if (index < 0) return Fail(path, "expected a whole number from 0");
        out = static_cast<size_t>(index);
        return true;
    }

protected:
    // null goes to the base reader, which empties the field for both kinds. Anything else splits
    // by kind: Ref fields name scene objects or templates, Shared fields name configuration
    // assets.
    bool Reference(const JsonValue& v, const FieldRef& f, const JsonPath& path) override {
        if (v.is_null()) return FieldReader::Reference(v, f, path);
        return f.kind == FieldKind::Ref ? ObjectReference(v, f, path) : AssetReference(v, f, path);
    }

private:
    // Handles both written forms. A template is loaded and the field set at once, whereas an id is
    // only queued, since its object may not have been read yet. Unknown members are refused first,
    // so a misspelt "component" gives an error instead of a silently wider match.
    bool ObjectReference(const JsonValue& v, const FieldRef& f, const JsonPath& path) {
        const char* expected =
            "expected null, {\"ref\": id} (with \"path\", \"component\", \"index\") or "
            "{\"template\": path}";
        if (!v.is_object()) return Fail(path, expected);
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!Known(it.key(), {"ref", "path", "component", "index", "template"}))
                return Fail(path, expected);
        if (v.contains("template")) {
            if (v.size() != 1 || !v["template"].is_string()) return Fail(path, expected);
            const std::string target = v["template"].get<std::string>();
            try {
                // The field is pointed at the template's own root or one of its components, not at
                // a copy, unlike "instance", which clones.
                SceneObject& root = *reader_.resources_.RequireTemplate(target, 0).root;
                if (!PointRefAt(f, root))
                    return Fail(path, "template " + Quoted(target) +
                                          " has no component of the field's type");
            } catch (const NestingError&) {
                // Goes up with its type intact, so that BuildScene can still catch it as a
                // NestingError. Passed to Fail, it would turn into an ordinary field error, with
                // one more prefix for each file on the way.
                throw;
            } catch (const ContentError& e) {
                return Fail(path, "template " + Quoted(target) + ": " + e.what());
            }
            return true;
        }
        if (!v.contains("ref") || !v["ref"].is_string()) return Fail(path, expected);
        // SIZE_MAX marks an index that was not given, which Resolve treats differently from 0. The
        // path is spelled out now, because a JsonPath points at parents on the call stack that are
        // gone by the time the reference is resolved. The FieldRef is kept with its raw pointer,
        // so the field's storage has to stay in place until then.
        PendingRef ref{f, v["ref"].get<std::string>(), {}, {}, SIZE_MAX, path.ToString()};
        if (v.contains("path")) {
            if (!v["path"].is_string())
                return Fail(path, "\"path\" must be a string such as \"Child/Grandchild\"");
            ref.path = v["path"].get<std::string>();
        }
        if (v.contains("component")) {
            if (!v["component"].is_string())
                return Fail(path, "\"component\" must be a component class name");
            // Refused here, while the field is at hand, since a "component" on an object field
            // could not be honoured: such a field holds the object itself.
            if (f.ops->refersToSceneObject)
                return Fail(path, "the field refers to an object, not a component");
            ref.component = v["component"].get<std::string>();
        }
        if (v.contains("index")) {
            // An index counts among the components of one named class, so it means nothing without
            // the name. An empty "component" string counts as none given, here and in Resolve.
            if (ref.component.empty()) return Fail(path, "\"index\" needs a \"component\"");
            if (!Index(v["index"], {&path, "index"}, ref.index)) return false;
        }
        reader_.pending_.push_back(std::move(ref));
        return true;
    }

    // Accepts exactly one member, "asset". The asset is loaded during reading, so a missing or
    // broken one is reported at the field that names it, and its type is checked before the field
    // is set.
    bool AssetReference(const JsonValue& v, const FieldRef& f, const JsonPath& path) {
        if (!v.is_object() || v.size() != 1 || !v.contains("asset") || !v["asset"].is_string())
            return Fail(path, "expected null or {\"asset\": path}");
        const std::string target = v["asset"].get<std::string>();
        try {
            std::shared_ptr<ConfigAsset> asset = reader_.resources_.RequireAsset(target);
            if (!f.ops->accepts(asset.get()))
                return Fail(path, "asset " + Quoted(target) + " is not of the field's type");
            f.ops->setShared(f.ptr, asset);
        } catch (const NestingError&) {
            throw;
        } catch (const ContentError& e) {
            return Fail(path, "asset " + Quoted(target) + ": " + e.what());
        }
        return true;
    }

    TreeReader& reader_;
};

// `baseDepth` is the number of object levels already above this tree, and ReadObject starts at one
// more. height_ begins there too and rises to the deepest level reached, including levels that
// come in with instances.
TreeReader::TreeReader(std::string file, Resources& resources, int baseDepth)
    : file_(std::move(file)),
      resources_(resources),
      baseDepth_(baseDepth),
      height_(baseDepth),
      fields_(std::make_unique<Fields>(*this)) {}

// Defined here and not in the class because fields_ is a unique_ptr to Fields, and deleting that
// needs the complete type, which this file alone defines.
TreeReader::~TreeReader() = default;

// Always throws. Callers depend on that: after a failed check they go straight on to use the
// value, as with the pointer from CreateComponent.
void TreeReader::Fail(const std::string& where, const std::string& what) const {
    throw ContentError(file_ + ": " + where + ": " + what);
}

// The final `true` makes a member that the field list lacks an error, so a misspelt field name
// does not pass unnoticed. `where` is the root of the path, and the JsonPath merely views that
// string, which outlives the call.
void TreeReader::ApplyFieldList(const std::vector<FieldRef>& fields, const JsonValue& values,
                                const std::string& where) {
    if (!values.is_object()) Fail(where, "\"fields\" must be an object");
    const JsonPath root{nullptr, where};
    if (!fields_->Members(values, fields, root, true))
        throw ContentError(file_ + ": " + fields_->Error());
}

std::unique_ptr<SceneObject> TreeReader::ReadObject(const JsonValue& j,
                                                    const std::string& parentPath) {
    return ReadObjectAt(j, parentPath, baseDepth_ + 1);
}

// Reads one entry and, through "children", everything below it. The order matters: the object is
// made or cloned first, overrides come before the entry's own components and children, and the
// layout comes after the components.
std::unique_ptr<SceneObject> TreeReader::ReadObjectAt(const JsonValue& j,
                                                      const std::string& parentPath, int depth) {
    // Until the object has a name, errors point to its parent, or to "objects" for a root.
    auto place = [&] { return parentPath.empty() ? std::string("objects") : parentPath; };
    if (depth > kMaxNesting)
        throw NestingError(file_ + ": " + ShortPath(place()) + ": objects " + kDeeper);
    // `depth` limits how deep the objects lie in one tree, while this guard counts what is in
    // progress across all readers that share the Resources. It lives until the method returns, so
    // it also covers the template load and the children read below.
    const NestingGuard nesting(resources_, file_, parentPath);
    if (!j.is_object()) Fail(place(), "an object entry must be a JSON object");
    const bool isInstance = j.contains("instance");
    const auto name = j.find("name");
    if (name != j.end() && !name->is_string()) Fail(place(), "\"name\" must be a string");
    if (name == j.end() && !isInstance) Fail(place(), "an object needs a \"name\" string");

    std::unique_ptr<SceneObject> object;
    if (isInstance) {
        const std::string label =
            name != j.end() ? name->get<std::string>() : std::string("(instance)");
        // With parent "Canvas" and no name of its own, the entry is reported as
        // "Canvas/(instance).instance"; the template's name is not known yet.
        const std::string where =
            ShortPath((parentPath.empty() ? "" : parentPath + "/") + label) + ".instance";
        if (!j["instance"].is_string()) Fail(where, "expected a template's resource path");
        const std::string templatePath = j["instance"].get<std::string>();
        try {
            // The template's root takes the place of this object, so it has depth - 1 levels above
            // it. An instance at depth 3 of a template two levels high reaches 3 - 1 + 2 = 4,
            // which is what height_ records.
            const Resources::Template& source = resources_.RequireTemplate(templatePath, depth - 1);
            // A clone, because the overrides, components and children that follow change the
            // object, and the template has to stay as it is for the next instance.
            object = CloneTree(*source.root);
            height_ = std::max(height_, depth - 1 + source.height);
        } catch (const NestingError&) {
            throw;
        } catch (const ContentError& e) {
            Fail(where, "template " + Quoted(templatePath) + ": " + e.what());
        }
        if (name != j.end()) object->SetName(name->get<std::string>());
    } else {
        object = std::make_unique<SceneObject>(name->get<std::string>());
        height_ = std::max(height_, depth);
    }
    // Taken after the object exists, so an instance without a "name" is reported under the name it
    // got from the template's root.
    const std::string path =
        parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // "instance" and "overrides" are known only on an instance, so a plain object with
        // "overrides" stops here, and the override step further down can count on a cloned tree.
        // Checking all keys before applying any reports a misspelt member ahead of errors in the
        // values.
        const bool known = Known(key, {"name", "id", "active", "position", "rotation", "scale",
                                       "components", "children"}) ||
                           IsLayoutKey(key) ||
                           (isInstance && Known(key, {"instance", "overrides"}));
        if (!known) Fail(path, "unknown member " + Quoted(key));
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) Fail(path, "\"active\" must be a boolean");
        object->SetActive(j["active"].get<bool>());
    }
    ReadTransform(*object, j, path);
    if (j.contains("id")) {
        if (!j["id"].is_string()) Fail(path, "\"id\" must be a string");
        const std::string id = j["id"].get<std::string>();
        // emplace leaves an existing entry alone and says so in `second`, which is how a repeated
        // id is caught. The map holds plain pointers; they stay valid while ownership moves to the
        // parent or the root list. Objects that came with a template are not entered, so they are
        // reached by the instance's id together with a "path".
        if (!ids_.emplace(id, object.get()).second)
            Fail(path, "id " + Quoted(id) + " is used twice");
    }
    if (j.contains("overrides")) {
        const JsonValue& overrides = j["overrides"];
        if (!overrides.is_array()) Fail(path, "\"overrides\" must be an array");
        // Runs before this entry's "components" and "children" are added, so override paths and
        // indices see the template's content alone. Adding a second component of a class here does
        // not make an override of the first ambiguous.
        for (size_t i = 0; i < overrides.size(); ++i)
            ReadOverride(*object, overrides[i], path + ".overrides[" + std::to_string(i) + "]");
    }
    const bool hasLayout = HasLayout(j);
    if (hasLayout && !object->GetComponent<UiRect>()) {
        // The shorthand's rectangle comes ahead of the entries, unless one of them is the
        // rectangle.
        bool listed = false;
        // Only looks ahead for a listed rectangle. Malformed entries are passed over without an
        // error, because ReadComponents, which runs next, reports them with a proper message.
        if (j.contains("components") && j["components"].is_array())
            for (const JsonValue& c : j["components"])
                listed = listed || (c.is_object() && c.contains("type") && c["type"] == "UiRect");
        if (!listed) object->AddComponent<UiRect>();
    }
    if (j.contains("components")) ReadComponents(*object, j["components"], path);
    // Comes after the components so that a UiRect listed among them exists by now. Where both set
    // the rectangle, the shorthand has the last word over the component's "fields".
    if (hasLayout) ReadLayout(*object, j, path);
    if (j.contains("children")) {
        const JsonValue& children = j["children"];
        if (!children.is_array()) Fail(path, "\"children\" must be an array");
        // Each child gets the full path of this object for its messages and one level more of
        // depth. AttachChild takes over the finished subtree.
        for (const JsonValue& child : children)
            object->AttachChild(ReadObjectAt(child, path, depth + 1));
    }
    return object;
}

// Serves both new objects and overrides. Members that are absent keep the present value, which for
// an instance is the template's.
void TreeReader::ReadTransform(SceneObject& object, const JsonValue& j, const std::string& path) {
    Transform& t = object.GetTransform();
    const JsonPath root{nullptr, path};
    auto read = [&](const char* key, auto& value) {
        const auto it = j.find(key);
        if (it == j.end()) return;
        if (!fields_->Field(*it, MakeFieldRef(key, value, FieldFlags::None), {&root, key}))
            throw ContentError(file_ + ": " + fields_->Error());
    };
    // Works on local copies and sets the transform after all three have been read, so a bad
    // "scale" does not leave a new position behind.
    glm::vec3 position = t.LocalPosition(), scale = t.LocalScale();
    glm::quat rotation = t.LocalRotation();
    read("position", position);
    read("rotation", rotation);
    read("scale", scale);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
}

// Creates the components in the text's order, which is the order that "index" and the search for
// the first accepted component go by.
void TreeReader::ReadComponents(SceneObject& object, const JsonValue& list,
                                const std::string& path) {
    if (!list.is_array()) Fail(path, "\"components\" must be an array");
    for (const JsonValue& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            Fail(path, "a component needs a \"type\" string");
        const std::string type = entry["type"].get<std::string>();
        const std::string where = path + " [" + type + "]";
        auto component = Registry::CreateComponent(type);
        if (!component) Fail(where, "unknown component type " + Quoted(type));
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!Known(it.key(), {"type", "fields", "enabled"}))
                Fail(where, "unknown member " + Quoted(it.key()));
        ReadComponentEntry(*component, entry, where);
        // The fields are read before the object takes the component. References queued meanwhile
        // point into the component's memory, and handing over the unique_ptr does not move that
        // memory.
        object.AddComponent(std::move(component));
    }
}

// Changes one object of a cloned template: the instance's root, or the object at "path". Active
// flag, transform and layout apply to the object; "enabled" and "fields" apply to one component
// picked by "type" and, if needed, "index".
void TreeReader::ReadOverride(SceneObject& instance, const JsonValue& entry,
                              const std::string& where) {
    if (!entry.is_object()) Fail(where, "an override must be a JSON object");
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!Known(it.key(), {"path", "active", "position", "rotation", "scale", "type", "index", "enabled",
                              "fields"}) &&
            !IsLayoutKey(it.key()))
            Fail(where, "unknown member " + Quoted(it.key()));
    SceneObject* target = &instance;
    // Recovers the object's path from the override's: "Canvas/Shop.overrides[2]" gives
    // "Canvas/Shop". rfind takes the last match, so an object name that itself contains
    // ".overrides[" does not cut the path short.
    std::string targetPath = where.substr(0, where.rfind(".overrides["));
    if (entry.contains("path")) {
        if (!entry["path"].is_string())
            Fail(where + ".path", "expected a path such as \"Child/Grandchild\"");
        const std::string relative = entry["path"].get<std::string>();
        target = instance.FindPath(relative);
        if (!target) Fail(where + ".path", "the instance has no object " + Quoted(relative));
        targetPath += "/" + relative;
    }
    if (entry.contains("active")) {
        if (!entry["active"].is_boolean()) Fail(where, "\"active\" must be a boolean");
        target->SetActive(entry["active"].get<bool>());
    }
    ReadTransform(*target, entry, targetPath);
    if (HasLayout(entry)) {
        // An object entry gets a missing UiRect added for its layout; an override does not, and
        // the absence is an error.
        if (!target->GetComponent<UiRect>())
            Fail(targetPath, "a layout needs a UiRect on the object");
        ReadLayout(*target, entry, targetPath);
    }
    if (!entry.contains("type")) {
        // Without a "type" there is no component to apply these to. Refusing them keeps the values
        // from being dropped without a word.
        if (entry.contains("index") || entry.contains("enabled") || entry.contains("fields"))
            Fail(where, "\"fields\", \"enabled\" and \"index\" need the component's \"type\"");
        return;
    }
    if (!entry["type"].is_string()) Fail(where, "\"type\" must be a component class name");
    const std::string type = entry["type"].get<std::string>();
    const std::vector<Component*> candidates = ComponentsOfType(*target, type);
    if (candidates.empty())
        Fail(where, Quoted(targetPath) + " has no " + Quoted(type) + " component");
    size_t index = 0;
    // With two components of the class, "index" may be 0 or 1, and leaving it out is an error
    // instead of a silent choice of the first. With a single one it may be left out, and 0 is
    // used.
    if (entry.contains("index")) {
        const JsonPath root{nullptr, where};
        if (!fields_->Index(entry["index"], {&root, "index"}, index))
            throw ContentError(file_ + ": " + fields_->Error());
        if (index >= candidates.size())
            Fail(where + ".index", Quoted(targetPath) + " has " +
                                       std::to_string(candidates.size()) + " " + Quoted(type) +
                                       " components");
    } else if (candidates.size() > 1) {
        Fail(where, Quoted(targetPath) + " has " + std::to_string(candidates.size()) + " " +
                        Quoted(type) + " components: say which with \"index\"");
    }
    ReadComponentEntry(*candidates[index], entry, targetPath + " [" + type + "]");
}

// What a component entry and an override of one both set.
void TreeReader::ReadComponentEntry(Component& component, const JsonValue& entry, const std::string& where) {
    // Members that are absent leave the component as it is: a new one keeps its constructor's
    // values, an overridden one the template's.
    if (entry.contains("enabled")) {
        if (!entry["enabled"].is_boolean()) Fail(where, "\"enabled\" must be a boolean");
        component.SetEnabled(entry["enabled"].get<bool>());
    }
    if (entry.contains("fields")) ApplyFields(component, entry["fields"], where);
}

// Writes the rectangle from either shorthand. "stretch" sets anchors and offsets outright; the box
// form starts from the present rectangle, so an override with just "size" keeps anchor and offset.
void TreeReader::ReadLayout(SceneObject& object, const JsonValue& j, const std::string& path) {
    UiRect* rect = object.GetComponent<UiRect>();
    if (!rect) Fail(path, "a layout needs a UiRect on the object");
    const JsonPath root{nullptr, path};
    auto vec2 = [&](const char* key, glm::vec2& out) {
        if (!fields_->Field(j[key], MakeFieldRef(key, out, FieldFlags::None), {&root, key}))
            throw ContentError(file_ + ": " + fields_->Error());
    };
    const bool box = HasBox(j);
    if (j.contains(kStretchKey)) {
        if (box) Fail(path, "\"stretch\" and \"anchor\", \"size\", \"offset\" exclude each other");
        const JsonValue& stretch = j["stretch"];
        glm::vec4 margins{0.0f};
        // `true` skips this block and leaves the margins at zero. `false` enters it and fails, as
        // it is no array, so leaving "stretch" out is the way not to stretch.
        if (!stretch.is_boolean() || !stretch.get<bool>()) {
            const FieldRef field = MakeFieldRef("stretch", margins, FieldFlags::None);
            if (!stretch.is_array() || !fields_->Field(stretch, field, {&root, "stretch"}))
                Fail(path + ".stretch", "expected true or margins [left, top, right, bottom]");
        }
        // The anchors span the whole parent and the margins count inwards: [10, 20, 30, 40] gives
        // offsetMin (10, 20) and offsetMax (-30, -40).
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 1.0f};
        rect->offsetMin = {margins.x, margins.y};
        rect->offsetMax = glm::vec2(0.0f) - glm::vec2(margins.z, margins.w);  // never -0 in dumps
        return;
    }
    // Recovers the box from the stored offsets. With offsetMin (-50, -20) and offsetMax (70, 20)
    // the size is (120, 40) and the offset, the middle of the two, is (10, 0).
    glm::vec2 anchor = rect->anchorMin;
    glm::vec2 size = rect->offsetMax - rect->offsetMin;
    glm::vec2 offset = (rect->offsetMin + rect->offsetMax) * 0.5f;
    if (j.contains("anchor")) {
        if (j["anchor"].is_string()) {
            const std::string preset = j["anchor"].get<std::string>();
            const std::optional<EAlign> align = EnumFromName<EAlign>(preset);
            if (!align)
                Fail(path + ".anchor",
                     "no anchor preset " + Quoted(preset) +
                         " (TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, "
                         "BottomRight)");
            // Needs the presets numbered row by row from the top, three to a row: value 5 has
            // column 2 and row 1, which gives the anchor (1, 0.5). A change in the order of EAlign
            // would move every preset.
            const int n = static_cast<int>(*align);
            anchor = {0.5f * static_cast<float>(n % 3), 0.5f * static_cast<float>(n / 3)};
        } else {
            vec2("anchor", anchor);
        }
    } else if (rect->anchorMin != rect->anchorMax) {
        // A stretched rectangle has two different anchors, so there is no single point for a size
        // and offset to refer to. Giving an "anchor" in the same entry supplies one.
        Fail(path, "\"size\" and \"offset\" need an \"anchor\" on a stretched rectangle");
    }
    if (j.contains("size")) vec2("size", size);
    if (j.contains("offset")) vec2("offset", offset);
    // Place takes the offset before the size. Both are vec2, so swapped arguments would still
    // compile.
    rect->Place(anchor, offset, size);
}

// Turns a queued reference into a set field: id, then path inside that object, then component. It
// needs all objects of the file to exist with their components, or it would report ones that were
// merely still to come.
void TreeReader::Resolve(const PendingRef& ref) {
    const auto it = ids_.find(ref.id);
    if (it == ids_.end()) Fail(ref.where, "no object with id " + Quoted(ref.id) + " in this file");
    SceneObject* target = it->second;
    if (!ref.path.empty()) {
        target = target->FindPath(ref.path);
        if (!target) Fail(ref.where, "no object " + Quoted(ref.path) + " inside " + Quoted(ref.id));
    }
    const std::string named = ref.path.empty() ? Quoted(ref.id) : Quoted(ref.id + "/" + ref.path);
    // Without a class name the field's own type decides, and the first live component that fits is
    // taken. With a name the choice must be unique or given by "index".
    if (ref.component.empty()) {
        if (!PointRefAt(ref.field, *target))
            Fail(ref.where, "object " + named + " has no component of the field's type");
        return;
    }
    const std::vector<Component*> candidates = ComponentsOfType(*target, ref.component);
    if (candidates.empty())
        Fail(ref.where, "object " + named + " has no " + Quoted(ref.component) + " component");
    // SIZE_MAX means the text gave no index. That is accepted for a single candidate and read as 0
    // below; an index written out is checked against the count instead, so an explicit 0 is fine
    // with several candidates.
    if (ref.index == SIZE_MAX && candidates.size() > 1)
        Fail(ref.where, "object " + named + " has " + std::to_string(candidates.size()) + " " +
                            Quoted(ref.component) + " components: say which with \"index\"");
    const size_t index = ref.index == SIZE_MAX ? 0 : ref.index;
    if (index >= candidates.size())
        Fail(ref.where, "object " + named + " has " + std::to_string(candidates.size()) + " " +
                            Quoted(ref.component) + " components");
    // The class name came from the text and may belong to a real component of the wrong type, so
    // the field is asked before the pointer is stored.
    if (!ref.field.ops->accepts(candidates[index]))
        Fail(ref.where, "component " + Quoted(ref.component) + " is not of the field's type");
    ref.field.ops->setRef(ref.field.ptr, candidates[index]);
}

void TreeReader::ResolveReferences() {
    // Clearing the queue afterwards drops the pointers into field storage, so a further call does
    // not resolve them again.
    for (const PendingRef& ref : pending_) Resolve(ref);
    pending_.clear();
}

// ---- copies ----

namespace {
// What one copy of trees keeps while it runs: the originals' copies by the originals' handle
// slots (a reference into the copied trees finds its copy with one lookup), and the pairs of
// components whose fields are copied once every object exists. Slots are process-wide, so one
// table serves every copy; each copy stamps its entries instead of clearing the table. A copy
// made while another one runs (a constructor that copies a tree) takes buffers of its own.
struct CopyBuffers {
    struct Slot {
        // 0 marks a slot no copy has used: Remap raises the counter before taking its stamp, so
        // real stamps start at 1.
        uint64_t stamp = 0;
        HandleTable::Id copy;
    };
    struct Pair {
        Component* from;
        Component* to;
        size_t size;  // the class's size; 0: unknown
    };
    std::vector<Slot> slots;
    std::vector<Pair> pairs;
};

class Remap {
public:
    // Members are initialised in the order of their declaration, so nested_ has to stay declared
    // ahead of buffers_, which is chosen by it. busy_ is read before the body sets it. This shared
    // state has no lock, so copies must not run on several threads at once.
    Remap() : nested_(busy_), buffers_(nested_ ? own_ : shared_), stamp_(++stamps_) {
        busy_ = true;
        buffers_.pairs.clear();
    }
    ~Remap() {
        // Only the outermost copy clears the flag; a nested one doing so would let a third copy
        // take the shared buffers while the first still uses them. Being in the destructor, it
        // also happens when a copy ends with an exception.
        if (!nested_) busy_ = false;
    }
    Remap(const Remap&) = delete;
    Remap& operator=(const Remap&) = delete;

    // Files the copy under the original's slot index. The table grows to the highest index seen
    // and keeps that size, so later copies seldom have to allocate.
    void Add(const Handled& original, const Handled& copy) {
        const uint32_t index = original.HandleId().index;
        if (index >= buffers_.slots.size()) buffers_.slots.resize(index + 1);
        buffers_.slots[index] = {stamp_, copy.HandleId()};
    }
    // The copy of a live original inside the copied trees, or the original itself.
    HandleTable::Id CopyOf(HandleTable::Id original) const {
        // An entry with another stamp is left over from an earlier copy and is ignored. The lookup
        // goes by the slot index alone, so the caller must have made sure that the handle still
        // resolves.
        if (original.index < buffers_.slots.size()) {
            const CopyBuffers::Slot& slot = buffers_.slots[original.index];
            if (slot.stamp == stamp_) return slot.copy;
        }
        return original;
    }
    std::vector<CopyBuffers::Pair>& Pairs() { return buffers_.pairs; }

private:
    static inline CopyBuffers shared_;
    static inline bool busy_ = false;
    static inline uint64_t stamps_ = 0;
    bool nested_;
    CopyBuffers own_;
    CopyBuffers& buffers_;
    uint64_t stamp_;
};

// The field lists of the original and the copy at each depth of nested records, for the copies
// that cannot go by offsets (see OffsetCopy); kept for the whole copy so that listing the fields
// allocates only while the lists grow.
struct FieldLists {
    FieldCollector from, to;
};
using FieldScratch = std::vector<std::unique_ptr<FieldLists>>;

FieldLists& ListsAt(FieldScratch& scratch, size_t depth) {
    while (scratch.size() <= depth) scratch.push_back(std::make_unique<FieldLists>());
    // The lists are held through unique_ptr, so this reference stays valid when a nested record
    // makes `scratch` grow while the outer lists are still being walked. clear() empties them but
    // keeps their capacity.
    FieldLists& lists = *scratch[depth];
    lists.from.fields.clear();
    lists.to.fields.clear();
    return lists;
}

void CopyValue(const FieldRef& from, const FieldRef& to, const Remap& remap, FieldScratch& scratch, size_t depth);

// Plain values copy as they are; only references, shared assets and nested fields need care.
template <class T>
void Assign(const void* from, void* to) {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}

// Out of line: inlined, a string's copy makes every other case of CopyAt pay for its registers.
[[gnu::noinline]] void AssignString(const void* from, void* to) {
    Assign<std::string>(from, to);
}

// One field into the same member of another object of the same class.
void CopyAt(const FieldRef& from, void* to, const Remap& remap, FieldScratch& scratch,
            size_t depth) {
    switch (from.kind) {
        case FieldKind::Bool:
            return Assign<bool>(from.ptr, to);
        case FieldKind::Int:
        // Enums are copied as int32_t, so an enum used as a field must be stored in four bytes.
        case FieldKind::Enum:
            return Assign<int32_t>(from.ptr, to);
        case FieldKind::Int64:
            return Assign<int64_t>(from.ptr, to);
        case FieldKind::Float:
            return Assign<float>(from.ptr, to);
        case FieldKind::Double:
            return Assign<double>(from.ptr, to);
        case FieldKind::String:
            return AssignString(from.ptr, to);
        case FieldKind::Vec2:
            return Assign<glm::vec2>(from.ptr, to);
        case FieldKind::Vec3:
            return Assign<glm::vec3>(from.ptr, to);
        case FieldKind::Vec4:
            return Assign<glm::vec4>(from.ptr, to);
        case FieldKind::Quat:
            return Assign<glm::quat>(from.ptr, to);
        // Ref, Shared, Struct and List fields end up here. The target's FieldRef is the original's
        // with another pointer, since the same member of the same class has the same kind and
        // operations.
        default: {
            FieldRef field = from;
            field.ptr = to;
            CopyValue(from, field, remap, scratch, depth);
        }
    }
}

// Copies the fields of one object into another of the same class visiting the original alone:
// a member lies at the same offset in both. A visitor may also list what is no member (another
// object's field); such a field stops it, and the caller copies by both objects' field lists.
class OffsetCopy final : public FieldVisitor {
public:
    OffsetCopy(const void* from, void* to, size_t size, const Remap& remap, FieldScratch& scratch,
               size_t depth)
        : from_(static_cast<const char*>(from)),
          to_(static_cast<char*>(to)),
          size_(size),
          remap_(remap),
          scratch_(scratch),
          depth_(depth) {}
    bool Missed() const { return missed_; }
    void Visit(const FieldRef& field) override {
        const char* at = static_cast<const char*>(field.ptr);
        // A miss is final: later fields are skipped too, as the caller then copies the whole
        // object again by lists. Fields copied before the miss are simply written a second time. A
        // field 24 bytes into the original goes 24 bytes into the copy.
        if (missed_ || at < from_ || at >= from_ + size_) {
            missed_ = true;
            return;
        }
        CopyAt(field, to_ + (at - from_), remap_, scratch_, depth_);
    }

private:
    const char* from_;
    char* to_;
    size_t size_;
    const Remap& remap_;
    FieldScratch& scratch_;
    size_t depth_;
    bool missed_ = false;
};

void CopyFieldLists(const std::vector<FieldRef>& from, const std::vector<FieldRef>& to,
                    const Remap& remap, FieldScratch& scratch, size_t depth) {
    // Fields are paired by position, so VisitFields has to list them in the same order for both
    // objects. If the lists differ in length, the surplus is left uncopied.
    const size_t n = std::min(from.size(), to.size());
    for (size_t i = 0; i < n; ++i) CopyValue(from[i], to[i], remap, scratch, depth);
}

// Anything with fields, by offsets where that works, else by listing both sides' fields.
template <class VisitFrom, class VisitTo>
void CopyFields(const void* from, void* to, size_t size, VisitFrom&& visitFrom, VisitTo&& visitTo,
                const Remap& remap, FieldScratch& scratch, size_t depth) {
    // A size of 0 means the class's size is unknown, so there is no range to test fields against
    // and the lists are used from the start.
    if (size > 0) {
        OffsetCopy copy(from, to, size, remap, scratch, depth + 1);
        visitFrom(copy);
        if (!copy.Missed()) return;
    }
    // These lists are in use until CopyFieldLists returns. Nested records therefore work at depth
    // + 1; at the same depth, ListsAt would clear the lists under the loop.
    FieldLists& lists = ListsAt(scratch, depth);
    visitFrom(lists.from);
    visitTo(lists.to);
    CopyFieldLists(lists.from.fields, lists.to.fields, remap, scratch, depth + 1);
}

void CopyValue(const FieldRef& from, const FieldRef& to, const Remap& remap, FieldScratch& scratch, size_t depth) {
    switch (from.kind) {
        case FieldKind::Bool:
        case FieldKind::Int:
        case FieldKind::Enum:
        case FieldKind::Int64:
        case FieldKind::Float:
        case FieldKind::Double:
        case FieldKind::String:
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
        case FieldKind::Quat:
            return CopyAt(from, to.ptr, remap, scratch, depth);
        case FieldKind::Ref: {
            // Both fields are the same member of the same class, so the handle goes over as it is.
            const HandleTable::Id target = from.ops->refId(from.ptr);
            // Three cases: a dead target gives an empty handle, a live one inside the copied trees
            // gives its copy, and a live one outside them is kept. Resolve must come first, since
            // CopyOf expects a live original.
            to.ops->setRefId(
                to.ptr, HandleTable::Resolve(target) ? remap.CopyOf(target) : HandleTable::Id{});
            break;
        }
        case FieldKind::Shared:
            to.ops->assign(to.ptr, from.ptr);
            break;
        case FieldKind::Struct:
            CopyFields(
                from.ptr, to.ptr, from.ops->recordSize,
                [&](FieldVisitor& v) { from.ops->visit(from.ptr, v); },
                [&](FieldVisitor& v) { to.ops->visit(to.ptr, v); }, remap, scratch, depth);
            break;
        case FieldKind::List: {
            const size_t n = from.ops->size(from.ptr);
            // The target is resized before any element is taken, because resizing may move the
            // elements. Each goes through CopyValue, so lists of references or records are handled
            // like single fields.
            to.ops->resize(to.ptr, n);
            for (size_t i = 0; i < n; ++i)
                CopyValue(from.ops->element(from.ptr, i), to.ops->element(to.ptr, i), remap, scratch, depth);
            break;
        }
    }
}

// `plan`, if given, lists the components in the order met here, each with its class's maker.
std::unique_ptr<SceneObject> CloneStructure(const SceneObject& src, Remap& remap, const ClonePlan* plan) {
    // Makes the objects and components but copies no component fields: a field may refer to
    // something not cloned yet. Original and copy go into `remap`, and each pair of components is
    // queued for CopyComponentFields. Dead components and children are left out.
    auto copy = std::make_unique<SceneObject>(src.Name());
    copy->Reserve(src.Components().size(), src.ChildCount());
    remap.Add(src, *copy);
    copy->SetActive(src.ActiveSelf());
    const Transform& from = src.GetTransform();
    copy->GetTransform().SetLocalPose(from.LocalPosition(), from.LocalRotation(), from.LocalScale());
    for (const auto& c : src.Components()) {
        if (!c->IsAlive()) continue;
        // The number of pairs so far is this component's position in the plan: the third one met
        // finds two pairs and looks at entry 2. The pointer is compared as well, so if the
        // originals no longer match the plan, the maker comes from the registry instead.
        const size_t at = remap.Pairs().size();
        const Registry::ComponentMaker* maker =
            plan && at < plan->components.size() && plan->components[at].original == c.get()
                ? plan->components[at].maker
                : Registry::MakerOf(typeid(*c));
        // A class without a maker cannot be created, so the copy fails as a whole with the
        // object's path; the part built so far is freed on the way out.
        if (!maker)
            throw ContentError("cannot copy " + src.Path() + ": component class " +
                               typeid(*c).name() + " is not registered");
        auto made = maker->factory();
        made->SetEnabled(c->Enabled());
        Component* raw = copy->AddComponent(std::move(made));
        // Components are entered as well as objects, since reference fields may point at either.
        remap.Add(*c, *raw);
        remap.Pairs().push_back({c.get(), raw, maker->size});
    }
    for (size_t i = 0; i < src.ChildCount(); ++i) {
        const SceneObject* child = src.Child(i);
        if (!child->IsAlive()) continue;
        copy->AttachChild(CloneStructure(*child, remap, plan));
    }
    return copy;
}

void CopyComponentFields(Remap& remap, const ClonePlan* plan) {
    FieldScratch scratch;
    const std::vector<CopyBuffers::Pair>& pairs = remap.Pairs();
    // A differing count means the plan was made for other trees or for an earlier state, so it is
    // dropped altogether. Each entry is still matched with its original below.
    if (plan && plan->components.size() != pairs.size()) plan = nullptr;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const CopyBuffers::Pair& pair = pairs[i];
        Component* from = pair.from;
        Component* to = pair.to;
        if (plan && plan->components[i].original == from && plan->components[i].byOffsets) {
            const ClonePlan::Entry& entry = plan->components[i];
            // dynamic_cast to void* gives the start of the complete object, which is what the
            // plan's offsets count from. Component may lie further in when a class has several
            // bases.
            char* base = static_cast<char*>(dynamic_cast<void*>(to));
            // The spans name places, not values: the bytes are read from the original now, so the
            // copy gets its present state. What cannot be copied as bytes, such as strings and
            // references, follows field by field.
            for (size_t k = entry.firstSpan; k < entry.firstSpan + entry.spanCount; ++k) {
                const ClonePlan::Span& span = plan->spans[k];
                std::memcpy(base + span.offset, entry.base + span.offset, span.size);
            }
            for (size_t f = entry.first; f < entry.first + entry.count; ++f) {
                const FieldRef& field = plan->fields[f];
                CopyAt(field, base + (static_cast<const char*>(field.ptr) - entry.base), remap,
                       scratch, 0);
            }
            continue;
        }
        // Offsets count from the start of the whole object, wherever Component sits in it.
        CopyFields(
            dynamic_cast<const void*>(from), dynamic_cast<void*>(to), pair.size,
            [from](FieldVisitor& v) { from->VisitFields(v); },
            [to](FieldVisitor& v) { to->VisitFields(v); }, remap, scratch, 0);
    }
}
}  // namespace

// The remap table covers this one tree. A reference to anything outside it, even to a tree cloned
// just before, keeps pointing at the original.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& original) {
    Remap remap;
    auto copy = CloneStructure(original, remap, nullptr);
    CopyComponentFields(remap, nullptr);
    return copy;
}

std::vector<std::unique_ptr<SceneObject>> CloneTrees(
    const std::vector<std::unique_ptr<SceneObject>>& originals, const ClonePlan* plan) {
    // One table for all roots, and fields copied after the last root is cloned, so that a
    // reference from the first root into the last finds its copy.
    Remap remap;
    std::vector<std::unique_ptr<SceneObject>> copies;
    copies.reserve(originals.size());
    for (const auto& original : originals) copies.push_back(CloneStructure(*original, remap, plan));
    CopyComponentFields(remap, plan);
    return copies;
}

namespace {
// The bytes of a field that is a plain value, copied as they are; 0 for the rest.
size_t PlainSize(FieldKind kind) {
    static_assert(sizeof(glm::vec3) == 12 && sizeof(glm::quat) == 16, "glm's types are packed floats");
    // Strings, references, shared assets, records and lists give 0, because they own or refer to
    // something that a byte copy would duplicate wrongly. The sizes must agree with the types that
    // CopyAt assigns.
    switch (kind) {
        case FieldKind::Bool:
            return sizeof(bool);
        case FieldKind::Int:
        case FieldKind::Enum:
        case FieldKind::Float:
            return 4;
        case FieldKind::Int64:
        case FieldKind::Double:
        case FieldKind::Vec2:
            return 8;
        case FieldKind::Vec3:
            return 12;
        case FieldKind::Vec4:
        case FieldKind::Quat:
            return 16;
        default:
            return 0;
    }
}

// In the order CloneStructure meets them.
void PlanComponents(const SceneObject& object, ClonePlan& plan, FieldCollector& collector) {
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) continue;
        collector.fields.clear();
        c->VisitFields(collector);
        ClonePlan::Entry entry;
        entry.original = c.get();
        entry.base = static_cast<const char*>(dynamic_cast<const void*>(c.get()));
        entry.maker = Registry::MakerOf(typeid(*c));
        // An unregistered class has no maker and so no size, which rules out offsets. The plan is
        // still made, and the copy then fails in CloneStructure, which reports the class.
        const size_t size = entry.maker ? entry.maker->size : 0;
        // One field outside the object's own bytes is enough to send the whole component to
        // CopyFields, as its place in the copy could not be worked out from an offset.
        entry.byOffsets =
            size > 0 &&
            std::all_of(collector.fields.begin(), collector.fields.end(), [&](const FieldRef& f) {
                const char* at = static_cast<const char*>(f.ptr);
                return at >= entry.base && at < entry.base + size;
            });
        entry.first = plan.fields.size();
        entry.firstSpan = plan.spans.size();
        for (const FieldRef& field : collector.fields) {
            const size_t bytes = entry.byOffsets ? PlainSize(field.kind) : 0;
            if (bytes == 0) {
                plan.fields.push_back(field);
                continue;
            }
            const auto offset = uint32_t(static_cast<const char*>(field.ptr) - entry.base);
            // Joins neighbours into one memcpy: a float at offset 40 and a vec3 at 44 become a
            // span of 16 bytes at 40. A gap, be it padding or a string, starts a new span. The
            // first condition keeps a component from extending the last span of the one before it.
            if (plan.spans.size() > entry.firstSpan &&
                plan.spans.back().offset + plan.spans.back().size == offset)
                plan.spans.back().size += uint32_t(bytes);
            else
                plan.spans.push_back({offset, uint32_t(bytes)});
        }
        entry.count = plan.fields.size() - entry.first;
        entry.spanCount = plan.spans.size() - entry.firstSpan;
        plan.components.push_back(entry);
    }
    // Children follow the object's own components and dead ones are skipped, as in CloneStructure.
    // A different walk would shift the positions, and entries would no longer match their
    // originals.
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (object.Child(i)->IsAlive()) PlanComponents(*object.Child(i), plan, collector);
}
}  // namespace

// The plan holds pointers into `roots`, to components and to their fields, so the originals must
// outlive it and keep their components. Changed field values are no problem, as values are read at
// copy time.
ClonePlan MakeClonePlan(const std::vector<std::unique_ptr<SceneObject>>& roots) {
    ClonePlan plan;
    FieldCollector collector;
    for (const auto& root : roots) PlanComponents(*root, plan, collector);
    return plan;
}

SceneCache& SceneCache::Of(Resources& resources) {
    // Created at the first request and owned by the Resources, so cached scenes end with the
    // resources they were read through.
    if (!resources.scenes_) resources.scenes_ = std::make_unique<SceneCache>();
    return *resources.scenes_;
}

std::vector<std::unique_ptr<SceneObject>> SceneCache::Read(const fs::path& file,
                                                           Resources& resources) {
    std::error_code ec;
    // The normal absolute form makes different spellings share an entry:
    // "scenes/../scenes/shop.json" and "scenes/shop.json" give the same key. A failure here or in
    // the two queries below sets `ec`, which bypasses the cache and leaves ReadScene to report the
    // file's trouble.
    const std::string key = fs::absolute(file, ec).lexically_normal().generic_string();
    // Size and time come before the read: a write during it leaves the entry stale, not wrong.
    const std::uintmax_t size = ec ? 0 : fs::file_size(file, ec);
    const fs::file_time_type written = ec ? fs::file_time_type() : fs::last_write_time(file, ec);
    auto found = entries_.find(key);
    if (!ec && found != entries_.end() && found->second.size == size &&
        found->second.written == written) {
        // Planned at the first copy, not at the first read: a run that never reloads pays nothing.
        Entry& entry = found->second;
        if (!entry.plan) entry.plan = MakeClonePlan(entry.roots);
        // The cached roots themselves are not handed out. The caller will change the objects it
        // receives, and the entry has to stay as the file describes it.
        return CloneTrees(entry.roots, &*entry.plan);
    }
    // Size or time differ, or could not be read. The entry goes before the new read, so if that
    // throws, no outdated scene remains.
    if (found != entries_.end()) entries_.erase(found);

    std::vector<std::unique_ptr<SceneObject>> roots = ReadScene(file, resources);
    // A file written within the file system's timestamp granularity of now could change again
    // without its time changing; such a file is read again next time instead.
    const auto settled = fs::file_time_type::clock::now() - std::chrono::seconds(2);
    // A file written one second ago is returned but not stored; one written three seconds ago is.
    // The entry gets a clone because the caller takes `roots`, and its plan stays empty until the
    // scene is asked for again.
    if (!ec && written < settled)
        entries_[key] = Entry{size, written, CloneTrees(roots), std::nullopt};
    return roots;
}

}  // namespace Engine::detail
