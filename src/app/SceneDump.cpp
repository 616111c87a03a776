/*
 * Renders the live scene as one-line JSON, either one object in full or a list of the roots. The
 * overload that takes a path chooses between them: an empty path goes to DumpRoots, a found object
 * to the other DumpObject. A call builds a new document from the world as it stands and keeps
 * nothing for the next.
 */
#include "app/SceneDump.h"

#include <cmath>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "engine/World.h"

namespace App {
namespace {

using JsonValue = nlohmann::ordered_json;

// Floats print in their shortest form (0.1, not 0.10000000149011612), like the field values.
JsonValue Number(float value) {
    // JSON has no way to write NaN or infinity, so such a coordinate becomes null.
    if (!std::isfinite(value)) return nullptr;
    return std::stod(fmt::format("{}", value));
}

JsonValue Fields(Engine::Component& component) {
    Engine::FieldCollector collector;
    component.VisitFields(collector);
    JsonValue fields = JsonValue::object();
    for (const Engine::FieldRef& field : collector.fields) {
        std::string text = Engine::Json::FieldToJson(field);
        // FieldToJson gives text, which is parsed so that it nests as a value. The false turns off
        // exceptions: text that does not parse is kept as a plain string instead of ending the
        // dump.
        JsonValue value = JsonValue::parse(text, nullptr, false);
        fields[field.name] = value.is_discarded() ? JsonValue(text) : std::move(value);
    }
    return fields;
}

JsonValue Summary(const Engine::SceneObject& object) {
    return {{"name", object.Name()},
            {"activeSelf", object.ActiveSelf()},
            {"activeInHierarchy", object.ActiveInHierarchy()},
            {"children", object.ChildCount()}};
}

}  // namespace

std::string DumpObject(Engine::SceneObject& object) {
    glm::vec3 position = object.GetTransform().Position();
    JsonValue children = JsonValue::array();
    for (size_t i = 0; i < object.ChildCount(); ++i) children.push_back(object.Child(i)->Name());
    JsonValue components = JsonValue::array();
    for (const auto& component : object.Components()) {
        if (!component->IsAlive()) continue;
        components.push_back({{"type", component->TypeName()},
                              {"enabled", component->Enabled()},
                              {"fields", Fields(*component)}});
    }
    JsonValue out = {{"name", object.Name()},
                     {"activeSelf", object.ActiveSelf()},
                     {"activeInHierarchy", object.ActiveInHierarchy()},
                     {"position", {Number(position.x), Number(position.y), Number(position.z)}},
                     {"children", std::move(children)},
                     {"components", std::move(components)}};
    // The -1 keeps the output on one line. With the replace handler a name that is not valid UTF-8
    // gets replacement characters, where the default handler would throw.
    return out.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::string DumpRoots(Engine::World& world) {
    JsonValue roots = JsonValue::array();
    for (const auto& root : world.Roots())
        if (root->IsAlive()) roots.push_back(Summary(*root));
    JsonValue out = {{"roots", std::move(roots)}};
    return out.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

bool DumpObject(Engine::World& world, std::string_view path, std::string& json, std::string& error) {
    if (path.empty()) {
        json = DumpRoots(world);
        return true;
    }
    Engine::SceneObject* object = world.Find(path);
    if (!object) {
        // On failure json is left as it was.
        error = fmt::format("no object at '{}'", path);
        return false;
    }
    json = DumpObject(*object);
    return true;
}

}  // namespace App
