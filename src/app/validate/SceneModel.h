#pragma once
// The dormant scene that the validation rules read, and the few lookups they share.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/validate/Validate.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/SceneObject.h"
#include "records/EGamestate.h"

namespace Engine {
class Resources;
}
namespace Tamrin {
class GameStateSetuper;
class GameSystem;
}  // namespace Tamrin

namespace App::Validation {

// One state of the scene as the installer would build it.
struct StateModel {
    Tamrin::GameStateSetuper* setuper = nullptr;
    std::vector<Tamrin::GameSystem*>
        systems;  // the first system of each active child, in child order
};

struct SceneModel {
    std::string sceneFile;  // as given, relative to the assets root
    Engine::Resources* resources = nullptr;
    std::vector<std::unique_ptr<Engine::SceneObject>> roots;  // never attached to a world
    std::map<const Engine::SceneObject*, std::string>
        templatePaths;  // template root -> resource path
    std::vector<StateModel> states;
    std::set<const Engine::Object*>
        referenced;  // whatever some Ref field of the scene or a template points at

    // Components of class T on the objects the file makes active, in scene order. (A tree that
    // never joins a world keeps "active in hierarchy" off, so it is worked out from the own flags.)
    // `evenInactive`: also those on objects a panel shows only while it is open.
    template <class T>
    std::vector<T*> Find(bool evenInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots)
            for (T* c : root->GetComponentsInChildren<T>(true))
                if (evenInactive || ActiveInFile(c->Owner())) out.push_back(c);
        return out;
    }
    static bool ActiveInFile(const Engine::SceneObject& object) {
        for (const Engine::SceneObject* o = &object; o; o = o->Parent())
            if (!o->ActiveSelf()) return false;
        return true;
    }
    template <class T>
    T* FindFirst() const {
        std::vector<T*> all = Find<T>();
        return all.empty() ? nullptr : all.front();
    }
    const StateModel* StateOf(const Engine::Component& system) const;
    const StateModel* State(Tamrin::EGamestate type) const;       // the first setuper of that type
    std::string FileOf(const Engine::SceneObject& object) const;  // the scene or a template file
};

// Adds a finding about `component`'s `field` (empty: the component itself; no component: the
// object).
class Findings {
public:
    explicit Findings(const SceneModel& model, std::vector<Finding>& out)
        : model_(model), out_(out) {}
    void Error(const Engine::SceneObject& object, const Engine::Component* component,
               std::string_view field, std::string message);
    void Warning(const Engine::SceneObject& object, const Engine::Component* component,
                 std::string_view field, std::string message);
    void Error(const Engine::Component& component, std::string_view field, std::string message) {
        Error(component.Owner(), &component, field, std::move(message));
    }
    void Warning(const Engine::Component& component, std::string_view field, std::string message) {
        Warning(component.Owner(), &component, field, std::move(message));
    }
    void Add(Finding finding) { out_.push_back(std::move(finding)); }

private:
    void Add(ESeverity severity, const Engine::SceneObject& object,
             const Engine::Component* component, std::string_view field, std::string message);
    const SceneModel& model_;
    std::vector<Finding>& out_;
};

// A serialized field by name, typed; nullptr when the class has no such field of that type.
template <class V, class T>
V* FieldOf(T& object, std::string_view name) {
    Engine::FieldCollector fields;
    object.VisitFields(fields);
    for (const Engine::FieldRef& field : fields.fields) {
        if (field.name != name) continue;
        Engine::FieldRef expected = Engine::MakeFieldRef("", *static_cast<V*>(field.ptr), 0);
        if (expected.kind == field.kind && expected.ops == field.ops)
            return static_cast<V*>(field.ptr);
    }
    return nullptr;
}

// Every object a Ref field points at, through records and lists.
void ForEachReference(const Engine::FieldRef& field,
                      const std::function<void(const Engine::Object&)>& visit);

struct Rule {
    const char* name;  // what it guards, for readers of the table
    void (*check)(const SceneModel& model, Findings& findings);
};
std::span<const Rule> Rules();

}  // namespace App::Validation
