#pragma once
// What `validate` checks a scene against. A rule reads the scene as its file makes it, never run
// (nothing wakes, nothing starts), and names each fault the game would only meet at run time.
// Every layer keeps the rules on its own assumptions beside its code, in a table of its own; a
// new rule is one function and one row there.
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace Engine {

class Resources;

enum class ESeverity { Error, Warning };

struct Finding {
    ESeverity severity = ESeverity::Error;
    std::string
        file;  // relative to the assets root: "Scenes/Game.json", "Resources/Garages/Barn.json"
    std::string
        where;  // "States/Loading/Bot Loading System [BotLoadingSystem]._botCount"; may be empty
    std::string message;
};

// The scene and every template below Resources, read and never attached to a world.
struct DormantScene {
    std::string sceneFile;  // as given, relative to the assets root
    Resources* resources = nullptr;
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::map<const SceneObject*, std::string> templatePaths;  // template root -> resource path
    std::set<const Object*>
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
    template <class T>
    T* FindFirst() const {
        std::vector<T*> all = Find<T>();
        return all.empty() ? nullptr : all.front();
    }
    static bool ActiveInFile(const SceneObject& object);
    std::string FileOf(const SceneObject& object) const;  // the scene or a template file
};

// Adds a finding about `component`'s `field` (empty: the component itself; no component: the
// object).
class Findings {
public:
    Findings(const DormantScene& scene, std::vector<Finding>& out) : scene_(scene), out_(out) {}
    void Error(const SceneObject& object, const Component* component, std::string_view field,
               std::string message);
    void Warning(const SceneObject& object, const Component* component, std::string_view field,
                 std::string message);
    void Error(const Component& component, std::string_view field, std::string message) {
        Error(component.Owner(), &component, field, std::move(message));
    }
    void Warning(const Component& component, std::string_view field, std::string message) {
        Warning(component.Owner(), &component, field, std::move(message));
    }
    void Add(Finding finding) { out_.push_back(std::move(finding)); }

private:
    void Add(ESeverity severity, const SceneObject& object, const Component* component,
             std::string_view field, std::string message);
    const DormantScene& scene_;
    std::vector<Finding>& out_;
};

struct SceneRule {
    const char* name;  // what it guards, for readers of the table
    void (*check)(const DormantScene& scene, Findings& findings);
};

std::span<const SceneRule> EngineSceneRules();  // the engine's own: buttons someone listens to

}  // namespace Engine
