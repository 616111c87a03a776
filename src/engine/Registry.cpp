#include "engine/Registry.h"

#include <map>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/ConfigAsset.h"

namespace Engine::Registry {
namespace {
struct Tables {
    std::map<std::string, ComponentFactory, std::less<>> components;
    std::map<std::string, AssetFactory, std::less<>> assets;
    std::unordered_map<std::type_index, std::string> names;
    std::unordered_map<std::type_index, ComponentMaker> componentsByType;
    // The same factories by the address of the class's type_info, which copies of trees ask for
    // once per component: that costs no hash of the class name.
    std::unordered_map<const std::type_info*, const ComponentMaker*> factoryAt;
};
Tables& Get() {
    static Tables tables;
    return tables;
}
}  // namespace

void AddComponent(const std::string& name, std::type_index type, ComponentFactory factory,
                  size_t size) {
    Get().components[name] = factory;
    Get().componentsByType[type] = {factory, size};
    Get().names[type] = name;
}

void AddAsset(const std::string& name, std::type_index type, AssetFactory factory) {
    Get().assets[name] = std::move(factory);
    Get().names[type] = name;
}

std::unique_ptr<Engine::Component> CreateComponent(const std::string& name) {
    auto it = Get().components.find(name);
    return it == Get().components.end() ? nullptr : it->second();
}

const ComponentMaker* MakerOf(const std::type_info& type) {
    Tables& t = Get();
    if (auto seen = t.factoryAt.find(&type); seen != t.factoryAt.end()) return seen->second;
    const auto it = t.componentsByType.find(type);
    if (it == t.componentsByType.end()) return nullptr;
    t.factoryAt.emplace(&type, &it->second);  // map nodes stay put; a new registration assigns in place
    return &it->second;
}

std::shared_ptr<ConfigAsset> CreateAsset(const std::string& name) {
    auto it = Get().assets.find(name);
    return it == Get().assets.end() ? nullptr : it->second();
}

const std::string& NameOf(std::type_index type) {
    // Static, so the returned reference stays valid for an unregistered type.
    static const std::string unknown;
    auto it = Get().names.find(type);
    return it == Get().names.end() ? unknown : it->second;
}

}  // namespace Engine::Registry

