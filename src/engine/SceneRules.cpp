/*
 * Holds the engine's own table of scene rules and the helpers that turn a rule's complaint into a
 * Finding. A rule receives the scene and a Findings; its Error and Warning calls meet in Add,
 * which words the place and asks the scene for the file. Nothing here changes the scene.
 */
#include "engine/SceneRules.h"

#include <fmt/core.h>

#include "engine/Ui.h"

namespace Engine {
namespace {

void CheckButtons(const DormantScene& scene, Findings& findings) {
    // Inactive buttons count too, and a reference to either the button or its object is enough to
    // pass.
    for (Button* button : scene.Find<Button>(true))
        if (!scene.referenced.count(button) && !scene.referenced.count(&button->Owner()))
            findings.Warning(
                *button, "",
                "no component refers to this button, so nothing listens to its clicks");
}

constexpr SceneRule kRules[] = {
    {"buttons someone listens to", CheckButtons},
};

}  // namespace

std::span<const SceneRule> EngineSceneRules() {
    return kRules;
}

bool DormantScene::ActiveInFile(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (!o->ActiveSelf()) return false;
    return true;
}

std::string DormantScene::FileOf(const SceneObject& object) const {
    const SceneObject* root = &object;
    while (root->Parent()) root = root->Parent();
    // Only template roots are keys, hence the climb first: a root stored as "Garages/Barn" gives
    // "Resources/Garages/Barn.json".
    if (auto it = templatePaths.find(root); it != templatePaths.end())
        return "Resources/" + it->second + ".json";
    return sceneFile;
}

void Findings::Error(const SceneObject& object, const Component* component, std::string_view field,
                     std::string message) {
    Add(ESeverity::Error, object, component, field, std::move(message));
}

void Findings::Warning(const SceneObject& object, const Component* component,
                       std::string_view field, std::string message) {
    Add(ESeverity::Warning, object, component, field, std::move(message));
}

void Findings::Add(ESeverity severity, const SceneObject& object, const Component* component,
                   std::string_view field, std::string message) {
    // Builds up "Menu/Play [Button]._label" piece by piece, leaving out the brackets without a
    // component and the dot without a field.
    std::string where = object.Path();
    if (component) where += " [" + component->TypeName() + "]";
    if (!field.empty()) where += fmt::format(".{}", field);
    out_.push_back({severity, scene_.FileOf(object), std::move(where), std::move(message)});
}

}  // namespace Engine
